// The letter on every note of the fixture scores, as the plug-in chose it
// inside the simulated host, against the score's own spelling of the note:
// English names are the <step> with the sharp or flat of <alter>; Northern
// European names call B natural H and B flat B, and have no B sharp. The
// written duration picks the glyph class; notes outside the region keep
// their heads.
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "tool_support.h"

namespace {

using cantilexia::GlyphClass;
using cantilexia::NamingStyle;
using tooltest::NoteheadText;

// What a note's head must say; nothing when it shows no letter.
NoteheadText ExpectedText(char step, int alter, NamingStyle style) {
    NoteheadText text;
    if (alter < -1 || alter > 1) return text;
    text.present = true;
    text.display = std::string(1, step);
    text.accidental = alter > 0 ? "sharp" : alter < 0 ? "flat" : "";
    if (style == NamingStyle::kNorthern && step == 'B') {
        if (alter > 0) return {};
        text.display = alter == 0 ? "H" : "B";
        text.accidental.clear();
    }
    return text;
}

GlyphClass ExpectedClass(const pugi::xml_node& note) {
    static const std::map<std::string_view, int> kUnits = {
        {"128th", 32},     {"64th", 64},   {"32nd", 128},   {"16th", 256},   {"eighth", 512},
        {"quarter", 1024}, {"half", 2048}, {"whole", 4096}, {"breve", 8192}, {"long", 16384}};
    int units = kUnits.at(note.child_value("type"));
    int dot = units;
    for ([[maybe_unused]] const pugi::xml_node& d : note.children("dot")) units += (dot /= 2);
    return units >= 4096   ? GlyphClass::kWhole
           : units >= 2048 ? GlyphClass::kHalf
                           : GlyphClass::kShort;
}

struct Counts {
    int lettered = 0;
    int withoutLetter = 0;
    int outside = 0;
};

Counts CheckScore(const std::string& fixture, NamingStyle style,
                  const cantilexia::Selection& selection = {}) {
    const cantilexia::ProcessedScore processed = tooltest::Process(fixture, style, selection);
    pugi::xml_document input;
    pugi::xml_document output;
    tooltest::Parse(input, tooltest::ReadBytes(tooltest::FixturePath(fixture)));
    tooltest::Parse(output, processed.output);
    const auto before = tooltest::NotesOf(input);
    const auto after = tooltest::NotesOf(output);
    EXPECT_EQ(before.size(), after.size());
    EXPECT_EQ(before.size(), processed.results.size());
    const EREGION& region = processed.region;
    Counts counts;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const pugi::xml_node in = before[i].element;
        const NoteheadText text = tooltest::NoteheadTextOf(after[i].element);
        const std::string where = fixture + " note " + std::to_string(i) + " in measure " +
                                  std::to_string(before[i].measure) + ", staff " +
                                  std::to_string(before[i].staff);
        const bool inside =
            before[i].staff >= region.startSlot && before[i].staff <= region.endSlot &&
            before[i].measure >= region.startMeasure && before[i].measure <= region.endMeasure;
        if (!in.child("pitch") || !inside) {
            EXPECT_FALSE(text.present) << where;
            counts.outside += in.child("pitch") ? 1 : 0;
            continue;
        }
        const pugi::xml_node pitch = in.child("pitch");
        const NoteheadText expected = ExpectedText(pitch.child_value("step")[0],
                                                   pitch.child("alter").text().as_int(0), style);
        EXPECT_EQ(text.present, expected.present) << where;
        EXPECT_EQ(text.display, expected.display) << where;
        EXPECT_EQ(text.accidental, expected.accidental) << where;
        (expected.present ? counts.lettered : counts.withoutLetter)++;
        const auto& glyph = processed.results[i].glyph;
        EXPECT_TRUE(glyph.has_value()) << where;
        if (glyph) {
            EXPECT_EQ(glyph->glyphClass, ExpectedClass(in)) << where;
            EXPECT_EQ(glyph->fallback, !expected.present) << where;
        }
    }
    return counts;
}

class OracleTest : public testing::TestWithParam<std::tuple<const char*, NamingStyle>> {};

TEST_P(OracleTest, EveryNoteNamedAsTheScoreSpellsIt) {
    const auto [fixture, style] = GetParam();
    const Counts counts = CheckScore(fixture, style);
    EXPECT_GT(counts.lettered, 0);
    EXPECT_GT(counts.withoutLetter, 0);  // the fixtures hold double sharps and flats
    EXPECT_EQ(counts.outside, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, OracleTest,
    testing::Combine(testing::Values("all_keys.musicxml", "accidentals_durations.musicxml"),
                     testing::Values(NamingStyle::kEnglish, NamingStyle::kNorthern)));

TEST(OracleRegion, NotesOutsideTheChosenMeasuresAndStavesKeepTheirHeads) {
    cantilexia::Selection selection;
    selection.measures = {{"4", "9"}};
    selection.staves = {{2, 3}};
    const Counts counts = CheckScore("all_keys.musicxml", NamingStyle::kEnglish, selection);
    EXPECT_GT(counts.lettered, 0);
    EXPECT_GT(counts.outside, counts.lettered);
}

TEST(OracleRegion, PositionsBoundTheFirstAndLastMeasure) {
    // The scale of measure 2 is eight eighths: the region takes the notes
    // from the second beat of measure 2 to the third beat of measure 3.
    cantilexia::Selection selection;
    selection.measures = {{"2", "3"}};
    selection.staves = {{1, 1}};
    selection.startPosition = 1024;
    selection.endPosition = 2048;
    const cantilexia::ProcessedScore processed =
        tooltest::Process("all_keys.musicxml", NamingStyle::kEnglish, selection);
    int changed = 0;
    for (const cantilexia::NoteResult& result : processed.results) {
        const cantilexia::ImportedNote& note = processed.score.notes[result.note];
        const bool inside = note.staff == 1 && ((note.measure == 2 && note.position >= 1024) ||
                                                (note.measure == 3 && note.position <= 2048));
        EXPECT_EQ(result.outcome == cantilexia::NoteOutcome::kLettered, inside)
            << "measure " << note.measure << " staff " << note.staff << " position "
            << note.position;
        changed += inside ? 1 : 0;
    }
    EXPECT_EQ(changed, 6 + 5);
}

}  // namespace
