// The LilyPond file of a processed document: which measures, staves and
// layers it holds, and that every processed note is drawn with the head its
// notehead modification names, in reading order.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "demo_document.h"
#include "engraving_support.h"
#include "letter_heads.h"
#include "lilypond_writer.h"
#include "score_reading.h"
#include "zvcantilexia.h"

namespace {

using namespace engraving_test;

class EngravingTest : public testing::Test {
  protected:
    // Every test reaches the same host through Host(), so each starts from a reset one and sees no
    // records left by another.
    void SetUp() override { simhost::Host().Reset(); }
};

// The heads of the LilyPond file in reading order, from their data-head names.
std::vector<std::string> WrittenHeads(const std::string& lily) {
    std::vector<std::pair<int, std::string>> found;
    const std::regex head(R"re(\(id \. "cantilexia-note-(\d+)"\) \(data-head \. "([^"]*)"\))re");
    for (auto match = std::sregex_iterator(lily.begin(), lily.end(), head);
         match != std::sregex_iterator(); ++match) {
        found.emplace_back(std::stoi((*match)[1].str()), (*match)[2].str());
    }
    // Sorting the pairs orders the heads by serial, the reading order, whatever order the file
    // writes them in.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (std::size_t k = 0; k < found.size(); ++k) {
        // Serials 1, 2, 4 would fail at the third head, as would a serial written twice.
        EXPECT_EQ(found[k].first, static_cast<int>(k) + 1) << "serials run from 1 without a gap";
        names.push_back(found[k].second);
    }
    return names;
}

// For each duration class, letter, alteration from double flat to double sharp and naming style,
// the glyph code the plug-in picks must decode to the class's head shape and to the name that
// style expects: 105 codes per style.
TEST(LetterHeadTest, EveryGlyphThePlugInChoosesReadsBackAsItsLetter) {
    const struct {
        std::int16_t duration;
        engraving::HeadShape shape;
    } classes[] = {{1024, engraving::HeadShape::kFilled},
                   {3072, engraving::HeadShape::kHalf},
                   {4096, engraving::HeadShape::kWhole}};
    for (const auto& c : classes) {
        for (char letter = 'A'; letter <= 'G'; ++letter) {
            for (std::int16_t alteration = -2; alteration <= 2; ++alteration) {
                for (bool northern : {false, true}) {
                    const std::int16_t code =
                        MapCantilexiaGlyph(c.duration, letter, alteration, northern);
                    const auto head = engraving::DecodeLetterHead(static_cast<std::uint8_t>(code));
                    ASSERT_TRUE(head.has_value()) << code;
                    EXPECT_EQ(head->shape, c.shape) << code;
                    const harness::SpelledPitch pitch{letter, alteration};
                    EXPECT_EQ(engraving::HeadName(*head), ExpectedHead(pitch, northern))
                        << letter << alteration << (northern ? " northern" : " english");
                }
            }
        }
    }
    // Characters that are no letter-name head decode to nothing.
    EXPECT_FALSE(engraving::DecodeLetterHead('x').has_value());
    EXPECT_FALSE(engraving::DecodeLetterHead(0).has_value());
}

TEST(LilyPondTextTest, DurationsAndPitches) {
    const struct {
        std::int32_t units;
        const char* text;
    } durations[] = {{4096, "1"},       {2048, "2"},  {1024, "4"},         {512, "8"},
                     {32, "128"},       {3072, "2."}, {3584, "2.."},       {1536, "4."},
                     {8192, "\\breve"}, {6144, "1."}, {341, "16*341/256"}, {1365, "4*1365/1024"}};
    // Durations without a plain note value are scaled: 341 units is a sixteenth's 256 times
    // 341/256, 1365 a quarter's 1024 times 1365/1024; 3584 is a half with two dots, 2048 + 1024 +
    // 512.
    for (const auto& d : durations) EXPECT_EQ(engraving::LilyPondDuration(d.units), d.text);

    const struct {
        char step;
        int alter;
        int octave;
        const char* text;
    } pitches[] = {{'C', 0, 4, "c'"}, {'B', -1, 4, "bes'"},   {'F', 1, 5, "fis''"},
                   {'A', 0, 3, "a"},  {'E', -2, 2, "eeses,"}, {'G', 2, 1, "gisis,,"}};
    // Octave 4 gets one apostrophe, octave 3 none, each octave below 3 a comma; each flat adds
    // "es" and each sharp "is".
    for (const auto& p : pitches) {
        engraving::EngravedNote note;
        note.step = p.step;
        note.alter = p.alter;
        note.octave = p.octave;
        EXPECT_EQ(engraving::LilyPondPitch(note), p.text);
    }
}

TEST_F(EngravingTest, ChordScoreHeadsFollowTheRecordsInReadingOrder) {
    for (std::uint32_t command : {kEnglish, kNorthernEuropean}) {
        // SetUp resets only once per test, so the loop resets again before the second command.
        simhost::Host().Reset();
        BuildChordScore();
        const EREGION region = Region(1, 3, 1, 2);
        ASSERT_EQ(Invoke(command, region), 1u);
        const std::string lily = engraving::WriteLilyPond(
            engraving::ReadEngravedScore(simhost::Host().Document(), region));
        EXPECT_EQ(WrittenHeads(lily), ExpectedHeads(1, 3, command == kNorthernEuropean));
        // Keys, times, voices and ties as the document holds them.
        EXPECT_NE(lily.find("\\key c \\major \\time 4/4"), std::string::npos);
        EXPECT_NE(lily.find("\\key bes \\major"), std::string::npos);
        EXPECT_NE(lily.find("\\key d \\major"), std::string::npos);
        EXPECT_NE(lily.find("\\voiceTwo"), std::string::npos);
        EXPECT_NE(lily.find("~ >4"), std::string::npos);
        EXPECT_NE(lily.find(" r4 "), std::string::npos);
    }
}

TEST_F(EngravingTest, PitchesFollowTheKeyOfTheirMeasure) {
    simhost::DocumentBuilder score;
    // Displacement 0 is the tonic in the octave of middle C; E minor's tonic is E.
    score.Staves({1}).Measures({0x0000, 0x00FE, 0x0101});
    // Measure 1 is C major: {7, 1} is the C an octave up raised to C-sharp, and {-8} the B an
    // octave below displacement -1.
    score.At(1, 1).Chord(kWhole, {{0}, {-1}, {7, 1}, {-8}});
    // 0x00FE is -2 fifths, B-flat major: displacement 0 is B-flat, 3 lands on E-flat and its raise
    // of 1 makes E, 6 is A natural.
    score.At(1, 2).Chord(kWhole, {{0}, {3, 1}, {6}});
    // 0x0101 is minor with one sharp, E minor: -1 is D, and 5 lands on C, lowered to C-flat.
    score.At(1, 3).Chord(kWhole, {{0}, {-1}, {5, -1}});
    const std::string lily = engraving::WriteLilyPond(
        engraving::ReadEngravedScore(simhost::Host().Document(), Region(1, 3, 1, 1)));
    EXPECT_NE(lily.find("< c' b cis'' b, >1"), std::string::npos) << lily;
    EXPECT_NE(lily.find("< bes' e'' a'' >1"), std::string::npos) << lily;
    EXPECT_NE(lily.find("< e' d' ces'' >1"), std::string::npos) << lily;
}

TEST_F(EngravingTest, RegionKeepsItsMeasuresStavesAndShownLayers) {
    BuildChordScore();
    // Layer 1 is hidden before the command runs, and the same hidden layers are handed to the
    // reader.
    simhost::Host().hiddenLayers = {1};
    ASSERT_EQ(Invoke(kEnglish, Region(1, 3, 1, 2)), 1u);
    // Only measures 2 to 3 of staff 2 are read; the excerpt keeps its own first bar number.
    const engraving::EngravedScore score = engraving::ReadEngravedScore(
        simhost::Host().Document(), Region(2, 3, 2, 2), simhost::Host().hiddenLayers);
    ASSERT_EQ(score.measures.size(), 2u);
    EXPECT_EQ(score.measures.front().number, 2);
    ASSERT_EQ(score.staves.size(), 1u);
    EXPECT_EQ(score.staves.front().staff, 2);
    const std::string lily = engraving::WriteLilyPond(score);
    EXPECT_NE(lily.find("\\set Score.currentBarNumber = #2"), std::string::npos);
    // Staff 2 of measures 2 and 3: 2 + 3 + 2 notes.
    EXPECT_EQ(WrittenHeads(lily).size(), 7u);

    // Layer 1 of staff 1 is hidden: the voice is left out of the picture.
    const engraving::EngravedScore top = engraving::ReadEngravedScore(
        simhost::Host().Document(), Region(1, 1, 1, 1), simhost::Host().hiddenLayers);
    ASSERT_EQ(top.staves.size(), 1u);
    EXPECT_EQ(top.staves.front().layers.size(), 1u);
}

TEST_F(EngravingTest, NotesWithoutTheirLetterRecordKeepOrdinaryHeads) {
    // The demo: the selection starts on beat 2 of measure 1, a hidden layer,
    // and a notehead in another font that the command replaces.
    const EREGION selection = simhost::BuildDemoDocument();
    // Before the command no letter-name heads exist, so no head carries a data-head name.
    const std::string before = engraving::WriteLilyPond(engraving::ReadEngravedScore(
        simhost::Host().Document(), selection, simhost::Host().hiddenLayers));
    EXPECT_TRUE(WrittenHeads(before).empty());
    ASSERT_EQ(Invoke(kEnglish, selection), 1u);
    const std::string after = engraving::WriteLilyPond(engraving::ReadEngravedScore(
        simhost::Host().Document(), selection, simhost::Host().hiddenLayers));
    // The selection's start and end positions bound which notes are expected to carry heads.
    EXPECT_EQ(WrittenHeads(after),
              ExpectedHeads(1, 4, false, selection.startPosition, selection.endPosition));
    // The first note, before the selection, is drawn as LilyPond draws it.
    EXPECT_NE(after.find("\\clef treble < c' >4 <"), std::string::npos) << after;
}

TEST_F(EngravingTest, MeasureLengthFromTheTimeSignatureOrTheLongestLayer) {
    simhost::DocumentBuilder score;
    score.Staves({1, 2}).Measures({0, 0});
    // Staff 1 lasts 1024 + 1536 = 2560 units, 2.5 quarters; staff 2's eighth at 2048 ends there
    // too, so the bar is written as 5/8.
    score.At(1, 1).Note(kQuarter, {{0}}).Note(kQuarter + 512, {{1}});
    score.At(2, 1).Note(kQuarter, {{0}}).Entry(simhost::EntrySpec(512).Position(2048).Notes({{2}}));
    // Measure 2 stores 6 beats of an eighth.
    EDataID id{};
    id.other.cmper = 2;
    auto& records = simhost::Host().Document().Records();
    const auto key = records.KeyOf(simhost::tags::kMeasure, id);
    simhost::RecordBytes bytes = *records.Find(key);
    // Beats go in one byte; the two duration bytes, low byte first, make 0x0200 = 512, an eighth,
    // so the bar is 6/8.
    bytes[simhost::tags::kMeasureBeatsOffset] = 6;
    bytes[simhost::tags::kMeasureBeatDurationOffset] = 0x00;
    bytes[simhost::tags::kMeasureBeatDurationOffset + 1] = 0x02;
    records.Put(key, bytes);
    score.At(1, 2).Note(3072, {{0}});
    const std::string lily = engraving::WriteLilyPond(
        engraving::ReadEngravedScore(simhost::Host().Document(), Region(1, 2, 1, 2)));
    // Measure 1 holds 2.5 quarters on its longest staff: 5/8, the rest spacers.
    EXPECT_NE(lily.find("\\time 5/8 s1*5/8"), std::string::npos) << lily;
    // Staff 2's gap from 1024 to 2048 is filled by a spacer of a quarter.
    EXPECT_NE(lily.find("< c' >4 s1*1/4 < e' >8 |"), std::string::npos) << lily;
    // 6/8 lasts 3072 units, 3/4 of a whole, the length of the note placed in it.
    EXPECT_NE(lily.find("\\time 6/8 s1*3/4"), std::string::npos) << lily;
}

}  // namespace
