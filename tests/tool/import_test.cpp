// The import of MusicXML into the simulated host's document: staves in score
// order, voices to layers, positions and written durations in host units,
// chords as one entry, and pitches stored so that the host's own naming of
// the note gives the score's spelling back under every key.
#include <gtest/gtest.h>

#include <set>

#include "musicxml_import.h"
#include "pitch_encoding.h"
#include "simhost.h"
#include "spelled_pitch.h"
#include "tool_error.h"
#include "tool_error_of.h"
#include "tool_support.h"

namespace {

using cantilexia::ImportedNote;
using cantilexia::NoteKind;

TEST(PitchEncoding, TheHostNamesEveryStoredPitchAsWrittenUnderEveryKey) {
    for (int fifths = -7; fifths <= 7; ++fifths) {
        for (const bool minor : {false, true}) {
            const std::uint16_t key = cantilexia::KeyValue(fifths, minor);
            for (char step = 'A'; step <= 'G'; ++step) {
                for (int alter = -2; alter <= 2; ++alter) {
                    for (const int octave : {0, 3, 4, 5, 9}) {
                        const auto stored = cantilexia::EncodePitch(key, {step, alter, octave});
                        EXNOTE note{};
                        note.displacement = stored.displacement;
                        note.raiseLower = stored.raiseLower;
                        const simhost::SpelledPitch named = simhost::SpellPitch(key, note);
                        ASSERT_EQ(named.letter, step) << fifths << minor << step << alter << octave;
                        ASSERT_EQ(named.alteration, alter) << fifths << minor << step << alter;
                    }
                }
            }
        }
    }
    // The tonic in the octave of middle C is displacement 0, a step up is 1.
    EXPECT_EQ(cantilexia::EncodePitch(cantilexia::KeyValue(2, false), {'D', 0, 4}).displacement, 0);
    EXPECT_EQ(cantilexia::EncodePitch(cantilexia::KeyValue(0, true), {'B', 0, 4}).displacement, 1);
    EXPECT_EQ(cantilexia::EncodePitch(cantilexia::KeyValue(2, false), {'F', 0, 4}).raiseLower, -1);
}

cantilexia::ImportedScore Import(const std::string& text, simhost::SimDocument& document) {
    return cantilexia::ImportScore({"test.musicxml", text}, document, 4);
}

const char* const kTwoStaffScore = R"(<?xml version="1.0"?>
<score-partwise version="4.0">
  <part-list>
    <score-part id="A"><part-name>Voice</part-name></score-part>
    <score-part id="B"><part-name>Piano</part-name></score-part>
  </part-list>
  <part id="A">
    <measure><attributes><divisions>3</divisions><key><fifths>2</fifths></key></attributes>
      <note><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch><duration>3</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration><voice>1</voice><type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification></note>
      <note><rest/><duration>8</duration><voice>1</voice></note>
    </measure>
    <measure>
      <note><unpitched><display-step>C</display-step><display-octave>5</display-octave></unpitched><duration>3</duration><voice>1</voice><type>quarter</type></note>
      <note><pitch><step>C</step><alter>0.5</alter><octave>5</octave></pitch><duration>3</duration><voice>1</voice><type>quarter</type></note>
    </measure>
  </part>
  <part id="B">
    <measure><attributes><divisions>2</divisions><staves>2</staves><key number="2"><fifths>-3</fifths><mode>minor</mode></key></attributes>
      <note><pitch><step>D</step><octave>4</octave></pitch><duration>4</duration><voice>3</voice><type>half</type></note>
      <note><chord/><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch><duration>4</duration><voice>3</voice><type>half</type></note>
      <backup><duration>4</duration></backup>
      <forward><duration>2</duration></forward>
      <note><grace/><pitch><step>A</step><octave>3</octave></pitch><voice>1</voice><type>16th</type></note>
      <note><pitch><step>B</step><octave>3</octave></pitch><duration>2</duration><voice>1</voice><type>quarter</type><dot/></note>
      <backup><duration>4</duration></backup>
      <note><pitch><step>E</step><alter>-1</alter><octave>3</octave></pitch><duration>8</duration><tie type="start"/><voice>5</voice><type>whole</type><staff>2</staff></note>
    </measure>
  </part>
</score-partwise>
)";

TEST(Import, StavesVoicesPositionsAndChords) {
    simhost::Host().Reset();
    simhost::SimDocument& document = simhost::Host().Document();
    const cantilexia::ImportedScore score = Import(kTwoStaffScore, document);

    ASSERT_EQ(score.staves.size(), 3u);
    EXPECT_EQ(score.StaffLabel(3), "staff 3 (Piano, staff 2)");
    EXPECT_EQ(score.measureCount, 2);
    EXPECT_EQ(document.StaffAtSlot(3, 0), 3);
    EXPECT_EQ(document.MeasureCount(), 2);
    // The measures carry the top staff's key, D major.
    ASSERT_EQ(score.measureKeys.size(), 2u);
    EXPECT_EQ(score.measureKeys[0], 0x0002);
    EXPECT_EQ(score.measureKeys[1], 0x0002);

    ASSERT_EQ(score.notes.size(), 10u);
    const auto& n = score.notes;
    // Positions from divisions, written durations from the note's type.
    EXPECT_EQ(n[1].position, 1024);
    EXPECT_EQ(n[1].duration, 512);  // a triplet eighth is written as an eighth
    EXPECT_EQ(n[2].kind, NoteKind::kRest);
    EXPECT_EQ(n[2].position, 1365);  // 4/3 quarters, to the nearest unit
    EXPECT_EQ(n[2].duration, 2731);  // without a type: from its duration
    EXPECT_EQ(n[3].kind, NoteKind::kUnpitched);
    EXPECT_EQ(n[4].kind, NoteKind::kMicrotonal);
    EXPECT_EQ(n[3].entryNumber, 0);
    EXPECT_EQ(n[4].entryNumber, 0);

    // The chord is one entry with two notes; voice 3 comes first in part B,
    // so it takes layer 0 and voice 1 layer 1.
    EXPECT_EQ(n[5].entryNumber, n[6].entryNumber);
    EXPECT_EQ(n[5].noteID, 1);
    EXPECT_EQ(n[6].noteID, 2);
    EXPECT_EQ(n[5].layer, 0);
    EXPECT_EQ(n[7].layer, 1);
    EXPECT_TRUE(n[7].grace);
    EXPECT_EQ(n[7].position, 1024);  // after the forward
    EXPECT_EQ(n[8].position, 1024);
    EXPECT_EQ(n[8].duration, 1536);
    EXPECT_EQ(n[9].staff, 3);
    EXPECT_EQ(n[9].layer, 0);  // the only voice on its staff

    const std::vector<EXENTRY>& layer0 = document.Entries({2, 1, 0});
    ASSERT_EQ(layer0.size(), 1u);
    EXPECT_EQ(+layer0[0].noteCount, 2);
    const std::vector<EXENTRY>& layer1 = document.Entries({2, 1, 1});
    ASSERT_EQ(layer1.size(), 2u);  // the grace note, then the note it leads to
    EXPECT_EQ(+layer1[0].duration, 256);
    const std::vector<EXENTRY>& lower = document.Entries({3, 1, 0});
    ASSERT_EQ(lower.size(), 1u);
    EXPECT_EQ(+lower[0].duration, 4096);
    EXPECT_NE(lower[0].notes[0].flags & noteflags::kTie, 0u);
    // E flat stored against D major, the measure's key: the host names it
    // E flat although the staff's own key (C minor) differs.
    const simhost::SpelledPitch named = simhost::SpellPitch(0x0002, lower[0].notes[0]);
    EXPECT_EQ(named.letter, 'E');
    EXPECT_EQ(named.alteration, -1);
}

TEST(Import, LayersAreTakenPerStaffAndMeasure) {
    // Four voices in each of two measures, six voices in all: every measure
    // fits the host's four layers.
    std::string text = R"(<score-partwise><part-list/><part id="P">)";
    for (const char* voices : {"1234", "5612"}) {
        text += "<measure><attributes><divisions>1</divisions></attributes>";
        for (const char* v = voices; *v != 0; ++v) {
            text += std::string(
                        "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</"
                        "duration><voice>") +
                    *v + "</voice></note><backup><duration>1</duration></backup>";
        }
        text += "</measure>";
    }
    text += "</part></score-partwise>";
    simhost::Host().Reset();
    const cantilexia::ImportedScore score = Import(text, simhost::Host().Document());
    std::set<std::int16_t> layers;
    for (const ImportedNote& note : score.notes) {
        if (note.measure == 2) layers.insert(note.layer);
    }
    EXPECT_EQ(layers, (std::set<std::int16_t>{0, 1, 2, 3}));
    EXPECT_EQ(score.notes[4].layer, 2);  // voice 5 follows voices 1 and 2 of the part
    EXPECT_EQ(score.notes[6].layer, 0);
}

// A voice that goes back within its measure has its entries stored by
// position, those at one position in the order they came; a chord's note
// joins the entry made just before it, never a rest nor an entry before a
// note left out of the document.
TEST(Import, EntriesOfAVoiceFollowTheirPositionsAndChordsJoinTheEntryBefore) {
    const auto note = [](char step, const char* extra = "") {
        return std::string("<note>") + extra + "<pitch><step>" + step +
               "</step><octave>4</octave></pitch><duration>1</duration><voice>1</voice></note>";
    };
    const std::string back = "<backup><duration>2</duration></backup>";
    const std::string text =
        R"(<score-partwise><part-list/><part id="P"><measure><attributes><divisions>1</divisions></attributes>)" +
        note('C') + note('D') + back + note('E') + note('F', "<chord/>") + back +
        R"(<note><rest/><duration>1</duration><voice>1</voice></note>)" + note('G', "<chord/>") +
        R"(<note><unpitched><display-step>C</display-step><display-octave>5</display-octave></unpitched><duration>1</duration><voice>1</voice></note>)" +
        note('A', "<chord/>") + "</measure></part></score-partwise>";
    simhost::Host().Reset();
    simhost::SimDocument& document = simhost::Host().Document();
    const cantilexia::ImportedScore score = Import(text, document);

    ASSERT_EQ(score.notes.size(), 8u);
    const auto& n = score.notes;
    EXPECT_EQ(n[2].entryNumber, n[3].entryNumber);  // E and F, a chord
    EXPECT_NE(n[4].entryNumber, n[5].entryNumber);  // a rest takes no chord note
    EXPECT_EQ(n[6].entryNumber, 0);                 // the unpitched note
    EXPECT_NE(n[7].entryNumber, n[5].entryNumber);  // not joined across it

    // By position: C, the E-F chord, the rest and G at 0 in the order they
    // came, then D and A at 1.
    const std::vector<EXENTRY>& entries = document.Entries({1, 1, 0});
    const std::vector<std::int32_t> expected = {n[0].entryNumber, n[2].entryNumber,
                                                n[4].entryNumber, n[5].entryNumber,
                                                n[1].entryNumber, n[7].entryNumber};
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t k = 0; k < entries.size(); ++k) {
        EXPECT_EQ(+entries[k].entryNumber, expected[k]) << k;
        EXPECT_EQ(+entries[k].position, k < 4 ? 0 : 1024) << k;
    }
    EXPECT_EQ(+entries[1].noteCount, 2);
    EXPECT_EQ(+entries[2].noteCount, 0);
}

// Numbers no measure of the host can hold are refused with the tool's error,
// never counted past 64 bits or allocated for (fuzz findings: a signed
// overflow, and a staff count taken as a size).
TEST(Import, RefusesCountsBeyondAnyMeasureWithTheToolsError) {
    const std::string note =
        "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration></note>";
    struct Refusal {
        const char* name;
        std::string measure;  // the content of the one measure
        const char* message;
    };
    const Refusal cases[] = {
        {"a huge duration", "<note><rest/><duration>9223372036854775799</duration></note>",
         "a duration of 9223372036854775799 divisions"},
        {"a huge forward", "<forward><duration>4611686018427387904</duration></forward>" + note,
         "a duration of"},
        {"a huge backup", note + "<backup><duration>-9223372036854775807</duration></backup>",
         "a duration of"},
        {"huge divisions", "<attributes><divisions>9223372036854775807</divisions></attributes>",
         "divisions to a quarter"},
        {"forwards adding up",
         [] {
             std::string many;
             for (int k = 0; k < 5; ++k) many += "<forward><duration>60000000</duration></forward>";
             return many;
         }(),
         "a measure too long"},
        {"divisions scaling the position up",
         note + "<forward><duration>60000000</duration></forward>" +
             "<attributes><divisions>60000000</divisions></attributes>",
         "a measure too long"},
        {"a huge staff count", "<attributes><staves>2147483647</staves></attributes>" + note,
         "more staves than the host holds"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            R"(<score-partwise><part-list/><part id="P"><measure><attributes><divisions>1</divisions></attributes>)" +
            c.measure + "</measure></part></score-partwise>";
        simhost::SimDocument document;
        const std::string message = tooltest::ToolErrorOf([&] { Import(text, document); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

}  // namespace

// Each staff keeps the clef last set for it; a clef change takes effect from
// the next note on, and the clef never changes the pitch stored.
TEST(Import, EntriesCarryTheClefInForceOnTheirStaff) {
    struct ClefCase {
        const char* clef;  // the <clef> content
        std::int16_t host;
    };
    const ClefCase cases[] = {
        {"<sign>G</sign><line>2</line>", 0},
        {"<sign>C</sign><line>3</line>", 1},
        {"<sign>C</sign><line>4</line>", 2},
        {"<sign>F</sign><line>4</line>", 3},
        {"<sign>percussion</sign>", 4},
        {"<sign>G</sign><line>2</line><clef-octave-change>-1</clef-octave-change>", 5},
        {"<sign>F</sign><line>4</line><clef-octave-change>-1</clef-octave-change>", 6},
    };
    for (const ClefCase& c : cases) {
        SCOPED_TRACE(c.clef);
        simhost::Host().Reset();
        simhost::SimDocument& document = simhost::Host().Document();
        const std::string text = std::string(R"(<?xml version="1.0"?>
<score-partwise version="4.0">
  <part-list><score-part id="P"><part-name>Piano</part-name></score-part></part-list>
  <part id="P">
    <measure><attributes><divisions>1</divisions><staves>2</staves>
        <clef number="2"><sign>F</sign><line>4</line></clef></attributes>
      <note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>
      <attributes><clef number="1">)") +
                                 c.clef + R"(</clef></attributes>
      <note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type></note>
      <backup><duration>2</duration></backup>
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration><type>half</type><staff>2</staff></note>
    </measure>
  </part>
</score-partwise>
)";
        Import(text, document);
        const std::vector<EXENTRY>& upper = document.Entries({1, 1, 0});
        ASSERT_EQ(upper.size(), 2u);
        EXPECT_EQ(+upper[0].clef, 0);  // treble until the change
        EXPECT_EQ(+upper[1].clef, c.host);
        EXPECT_EQ(+upper[1].notes[0].displacement, +upper[0].notes[0].displacement);
        const std::vector<EXENTRY>& lower = document.Entries({2, 1, 0});
        ASSERT_EQ(lower.size(), 1u);
        EXPECT_EQ(+lower[0].clef, 3);
    }
}
