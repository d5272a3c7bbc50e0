// The import parses a score a part at a time, finding its parts by their
// tags, and parses it whole where those tags mislead. Either way it must read
// the same score: the same host document, the same notes and places in the
// text, the same output, the same message for a score it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "musicxml_export.h"
#include "musicxml_import.h"
#include "simhost.h"
#include "tool_error.h"
#include "tool_support.h"

namespace {

using cantilexia::Parsing;

struct Reading {
    std::string error;
    std::vector<std::uint8_t> document;
    cantilexia::ImportedScore score;
};

Reading Read(const std::string& text, Parsing parsing) {
    Reading reading;
    simhost::SimDocument document;
    try {
        reading.score = cantilexia::ImportScore({"score.musicxml", text}, document, 4, parsing);
        reading.document = document.Snapshot();
    } catch (const cantilexia::ToolError& error) {
        reading.error = error.what();
    }
    return reading;
}

auto Fields(const cantilexia::ImportedNote& n) {
    return std::tuple(n.textAt, n.textIndent, n.endTagAt, n.kind, n.grace, n.ownText, n.pitch.step,
                      n.pitch.alter, n.pitch.octave, n.voice, n.staff, n.measure, n.layer,
                      n.position, n.duration, n.entryNumber, n.noteID);
}

// Every note lettered, as the export writes it.
std::string LetteredOutput(const cantilexia::ImportedScore& score) {
    std::vector<cantilexia::NoteResult> results(score.notes.size());
    for (std::size_t k = 0; k < results.size(); ++k) {
        results[k].note = k;
        if (score.notes[k].kind != cantilexia::NoteKind::kPitched) continue;
        results[k].outcome = cantilexia::NoteOutcome::kLettered;
        results[k].glyph = cantilexia::NoteheadGlyph{};
        results[k].glyph->letter = "X";
    }
    return cantilexia::SerializeScore(score, results);
}

void ExpectTheSameReading(const std::string& text) {
    const Reading byParts = Read(text, Parsing::kPartByPart);
    const Reading whole = Read(text, Parsing::kWhole);
    EXPECT_EQ(byParts.error, whole.error);
    if (!byParts.error.empty() || !whole.error.empty()) return;
    EXPECT_EQ(byParts.document, whole.document);
    ASSERT_EQ(byParts.score.notes.size(), whole.score.notes.size());
    for (std::size_t k = 0; k < whole.score.notes.size(); ++k) {
        EXPECT_EQ(Fields(byParts.score.notes[k]), Fields(whole.score.notes[k])) << "note " << k;
    }
    EXPECT_EQ(byParts.score.indents, whole.score.indents);
    ASSERT_EQ(byParts.score.ownTexts.size(), whole.score.ownTexts.size());
    for (std::size_t k = 0; k < whole.score.ownTexts.size(); ++k) {
        EXPECT_EQ(byParts.score.ownTexts[k].span.begin, whole.score.ownTexts[k].span.begin);
        EXPECT_EQ(byParts.score.ownTexts[k].span.end, whole.score.ownTexts[k].span.end);
    }
    ASSERT_EQ(byParts.score.partElements.size(), whole.score.partElements.size());
    for (std::size_t k = 0; k < whole.score.partElements.size(); ++k) {
        const auto& a = byParts.score.partElements[k];
        const auto& b = whole.score.partElements[k];
        EXPECT_EQ(std::tie(a.id, a.span.begin, a.span.end),
                  std::tie(b.id, b.span.begin, b.span.end));
    }
    EXPECT_EQ(LetteredOutput(byParts.score), LetteredOutput(whole.score));
}

TEST(PartParsing, EveryFixtureIsReadTheSameEitherWay) {
    for (const auto& entry : std::filesystem::directory_iterator(tooltest::FixturePath(""))) {
        if (entry.path().extension() != ".musicxml") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ExpectTheSameReading(tooltest::ReadBytes(entry.path().string()));
    }
}

// Scores whose part tags mislead a search for them, and scores the import
// refuses inside a part.
TEST(PartParsing, MisleadingTagsAndRefusedScoresAreReadTheSameEitherWay) {
    const auto score = [](const std::string& between, const std::string& inFirst,
                          const std::string& second) {
        return "<?xml version=\"1.0\"?>\n<score-partwise version=\"4.0\">\n  <part-list>\n"
               "    <score-part id=\"P1\"><part-name>Flute</part-name></score-part>\n"
               "    <score-part id=\"P2\"><part-name>Oboe</part-name></score-part>\n"
               "  </part-list>\n  <part id=\"P1\">\n    <measure number=\"1\">\n"
               "      <attributes><divisions>1</divisions></attributes>\n" +
               inFirst +
               "      <note>\n        <pitch><step>D</step><octave>5</octave></pitch>\n"
               "        <duration>1</duration>\n        <notehead-text><display-text>re"
               "</display-text></notehead-text>\n        <staff>1</staff>\n      </note>\n"
               "    </measure>\n  </part>\n" +
               between + second + "</score-partwise>\n";
    };
    const std::string second =
        "  <part id=\"P2\">\n    <measure number=\"1\">\n"
        "      <note><pitch><step>E</step><alter>-1</alter><octave>4</octave></pitch>"
        "<duration>4</duration></note>\n    </measure>\n  </part>\n";
    const std::string cases[] = {
        score("", "", second),
        score("  <!-- <part id=\"P3\"> -->\n", "", second),
        score("", "      <!-- an end tag </part> in a comment -->\n", second),
        score("", "      <![CDATA[ </part> ]]>\n", second),
        score("", "", "  <part id=\"P2\"/>\n"),
        score("", "", "  <part id=\"P2\"></part >\n"),
        score("  <credit><part id=\"P9\"></part></credit>\n", "", second),
        // Refused: malformed inside the second part, a note on a staff the
        // part lacks, a pitch without a step.
        score("", "", "  <part id=\"P2\"><measure><note></measure></part>\n"),
        score("", "      <note><staff>2</staff><rest/><duration>1</duration></note>\n", second),
        score("", "", "  <part id=\"P2\">\n<measure>\n<note><pitch/></note></measure></part>\n"),
        // A fault in the first part, and the second malformed: the
        // malformation is named, as when the score is parsed whole.
        score("", "      <note><staff>2</staff><rest/><duration>1</duration></note>\n",
              "  <part id=\"P2\"><measure><note></measure></part>\n"),
    };
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        ExpectTheSameReading(cases[k]);
    }
    // NULs in a part's end tag: the parser takes the first for the end of
    // the text, which on its own the part would seem to have reached.
    std::string nuls = cases[0];
    nuls.replace(nuls.find("</part>"), 7, std::string("</part\0\0>", 10));
    ExpectTheSameReading(nuls);
    EXPECT_NE(Read(nuls, Parsing::kPartByPart).error, "");
    // Read a part at a time, the score's parts are found and kept.
    const Reading plain = Read(cases[0], Parsing::kPartByPart);
    ASSERT_EQ(plain.error, "");
    EXPECT_EQ(plain.score.notes.size(), 2u);
    EXPECT_EQ(plain.score.partElements.size(), 4u);
}

}  // namespace
