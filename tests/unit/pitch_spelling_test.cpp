// Pitch spelling: the letter and alteration of a note from its displacement,
// its raise/lower and the key of its entry's measure, read from the simulated
// host's measure records afresh on every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "document_builder.h"
#include "hostbind.h"
#include "sim_tags.h"
#include "simhost.h"
#include "tessellane_noteentries.h"

namespace {

using simhost::Host;

// One entry record with its frame, held in memory, and the FCNoteEntry over
// them; the frame names the measure whose key the notes are spelled in.
class EntryInMeasure {
  public:
    EntryInMeasure(std::int16_t measure, std::vector<EXNOTE> notes, bool isNote = true) {
        std::memset(&record_, 0, sizeof record_);
        record_.entryNumber = 40;
        record_.duration = 1024;
        record_.flags = isNote ? entryflags::kNote : 0;
        record_.noteCount = static_cast<std::int16_t>(notes.size());
        for (std::size_t k = 0; k < notes.size(); ++k) record_.notes[k] = notes[k];
        frame_.meas = measure;
        frame_.staffSlot = 1;
        frame_.entries = &record_;
        frame_.entryCount = 1;
        entry_ = std::make_unique<FCNoteEntry>(&record_, &frame_, nullptr);
    }

    FCNote& Note(std::int32_t index = 0) { return *entry_->GetNoteAt(index); }
    const EXENTRY& Record() const { return record_; }

  private:
    EXENTRY record_{};
    EXTGF2005a frame_{};
    std::unique_ptr<FCNoteEntry> entry_;
};

EXNOTE NoteRecord(std::int16_t displacement, std::int16_t raiseLower = 0) {
    EXNOTE note{};
    note.displacement = displacement;
    note.raiseLower = raiseLower;
    note.noteID = 1;
    return note;
}

int MeasureLoads() {
    int loads = 0;
    for (const simhost::CallRecord& call : Host().CallLog()) {
        if (call.function == "FX_LoadEData" && !call.arguments.empty() &&
            call.arguments[0] == simhost::tags::kMeasure) {
            ++loads;
        }
    }
    return loads;
}

class PitchSpelling : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        Host().SetCallLogging(true);
    }
    void TearDown() override { Host().Reset(); }
};

struct PitchCase {
    const char* what;
    std::int16_t key;
    std::int16_t displacement;
    std::int16_t raiseLower;
    char letter;
    std::int16_t alteration;
};

// Displacements count diatonic steps from the tonic of the measure's key; the
// key's sharps or flats fall on their letters, the raise/lower adds to them.
const PitchCase kPitchCases[] = {
    {"C major, tonic", 0x0000, 0, 0, 'C', 0},
    {"C major, step up", 0x0000, 1, 0, 'D', 0},
    {"C major, step down", 0x0000, -1, 0, 'B', 0},
    {"C major, octave up", 0x0000, 7, 0, 'C', 0},
    {"C major, octave down", 0x0000, -7, 0, 'C', 0},
    {"C major, below an octave down", 0x0000, -8, 0, 'B', 0},
    {"C major, far above", 0x0000, 23, 0, 'E', 0},
    {"C major, raise/lower alone", 0x0000, 3, -2, 'F', -2},
    {"E-flat major, tonic", 0x00FD, 0, 0, 'E', -1},
    {"E-flat major, F", 0x00FD, 1, 0, 'F', 0},
    {"E-flat major, D", 0x00FD, -1, 0, 'D', 0},
    {"E-flat major, A", 0x00FD, 3, 0, 'A', -1},
    {"A minor, tonic", 0x0100, 0, 0, 'A', 0},
    {"A minor, G sharp", 0x0100, 6, 1, 'G', 1},
    {"D major, F sharp", 0x0002, 2, 0, 'F', 1},
    {"D major, C sharp", 0x0002, -1, 0, 'C', 1},
    {"D major, F natural", 0x0002, 2, -1, 'F', 0},
    {"D major, G", 0x0002, 3, 0, 'G', 0},
    {"B-flat major, B", 0x00FE, 0, 0, 'B', -1},
    {"B-flat major, E", 0x00FE, 3, 0, 'E', -1},
    {"B-flat major, B natural", 0x00FE, 7, 1, 'B', 0},
    {"F-sharp major, F", 0x0006, 0, 0, 'F', 1},
    {"F-sharp major, G", 0x0006, 1, 0, 'G', 1},
    {"F-sharp major, A", 0x0006, 2, 0, 'A', 1},
    {"F-sharp major, B", 0x0006, 3, 0, 'B', 0},
    {"F-sharp major, C", 0x0006, 4, 0, 'C', 1},
    {"F-sharp major, D", 0x0006, 5, 0, 'D', 1},
    {"F-sharp major, E", 0x0006, 6, 0, 'E', 1},
    {"eight sharps, F double sharp", 0x0008, 6, 0, 'F', 2},
    {"eight sharps, G", 0x0008, 0, 0, 'G', 1},
    {"eight sharps, A", 0x0008, 1, 0, 'A', 1},
    {"eight sharps, B", 0x0008, 2, 0, 'B', 1},
    {"eight sharps, C", 0x0008, 3, 0, 'C', 1},
    {"eight sharps, D", 0x0008, 4, 0, 'D', 1},
    {"eight sharps, E", 0x0008, 5, 0, 'E', 1},
    {"C-flat major, C", 0x00F9, 0, 0, 'C', -1},
    {"C-flat major, D", 0x00F9, 1, 0, 'D', -1},
    {"C-flat major, E", 0x00F9, 2, 0, 'E', -1},
    {"C-flat major, F", 0x00F9, 3, 0, 'F', -1},
    {"C-flat major, G", 0x00F9, 4, 0, 'G', -1},
    {"C-flat major, A", 0x00F9, 5, 0, 'A', -1},
    {"C-flat major, B", 0x00F9, 6, 0, 'B', -1},
    {"F major, A keeps its raise/lower", 0x00FF, 2, 1, 'A', 1},
    {"F major, B flat", 0x00FF, 3, 0, 'B', -1},
    {"D minor, root", 0x01FF, 0, 0, 'D', 0},
    {"D minor, B flat", 0x01FF, 5, 0, 'B', -1},
    {"E minor, F sharp", 0x0101, 1, 0, 'F', 1},
    {"G minor, E flat", 0x01FE, 5, 0, 'E', -1},
};

TEST_F(PitchSpelling, LetterAndAlterationFromTheKeyOfTheMeasure) {
    for (const PitchCase& c : kPitchCases) {
        SCOPED_TRACE(c.what);
        Host().Reset();
        // The key sits in measure 3; the measures around it have other keys.
        simhost::DocumentBuilder().Measures({0x0003, 0x01FE, c.key, 0x0101});
        EntryInMeasure entry(3, {NoteRecord(c.displacement, c.raiseLower)});
        EXPECT_EQ(entry.Note().CalcPitchChar(), c.letter);
        EXPECT_EQ(entry.Note().CalcPitchRaiseLower(), c.alteration);
    }
}

// The key is asked afresh on every call: one measure load for the letter,
// two for the alteration, nothing kept between calls.
TEST_F(PitchSpelling, EveryCallLoadsTheMeasureAgain) {
    simhost::DocumentBuilder().Measures({0x0000, 0x0002});
    EntryInMeasure entry(2, {NoteRecord(-1)});
    Host().ResetCallCounts();

    EXPECT_EQ(entry.Note().CalcPitchChar(), 'C');
    EXPECT_EQ(MeasureLoads(), 1);
    EXPECT_EQ(entry.Note().CalcPitchRaiseLower(), 1);
    EXPECT_EQ(MeasureLoads(), 3);
    EXPECT_EQ(Host().TotalCalls(), 3);

    // The measure's key changes in the document: the next calls see it.
    Host().Document().SetMeasureKey(2, 0x00FF);  // F major
    EXPECT_EQ(entry.Note().CalcPitchChar(), 'E');
    EXPECT_EQ(entry.Note().CalcPitchRaiseLower(), 0);
}

// A rest has no pitch: both answer 0 and the host is not asked.
TEST_F(PitchSpelling, RestAnswersZeroWithoutHostCalls) {
    simhost::DocumentBuilder().Measures({0x0002});
    EntryInMeasure rest(1, {NoteRecord(2)}, false);
    Host().ResetCallCounts();
    EXPECT_EQ(rest.Note().CalcPitchChar(), 0);
    EXPECT_EQ(rest.Note().CalcPitchRaiseLower(), 0);
    EXPECT_EQ(Host().TotalCalls(), 0);
}

// Where the key cannot be known the letter is 0 (the glyph choice then shows
// its fallback) rather than a letter guessed from no tonic, and so is the
// alteration: a key the framework does not interpret, a measure that is not
// stored, a measure the host refuses to load.
TEST_F(PitchSpelling, UnknownKeyGivesNoLetter) {
    struct Case {
        const char* what;
        std::int16_t measure;
        bool refuseLoads;
    };
    const Case cases[] = {
        {"key 0x0200", 1, false},          {"key with bit 15", 2, false},
        {"key with bit 14", 3, false},     {"measure not stored", 9, false},
        {"measure load refused", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host().Reset();
        simhost::DocumentBuilder().Measures(
            {0x0200, static_cast<std::int16_t>(0x8000), 0x4001, 0x0002});
        if (c.refuseLoads) {
            Host().Faults().FailRecordCall(simhost::RecordCall::kLoad, simhost::tags::kMeasure);
        }
        // Displacement 1 from a tonic read as -1 would be named A.
        EntryInMeasure entry(c.measure, {NoteRecord(1, 1)});
        EXPECT_EQ(entry.Note().CalcPitchChar(), 0);
        EXPECT_EQ(entry.Note().CalcPitchRaiseLower(), 0);
    }
}

// Spelling reads and changes nothing: the entry record and the document stay
// as they were, whatever the notes of a chord.
TEST_F(PitchSpelling, ChordNotesAreSpelledEachAndNothingChanges) {
    simhost::DocumentBuilder().Measures({0x00FE});
    EntryInMeasure chord(1, {NoteRecord(0), NoteRecord(2, 1), NoteRecord(4, -1)});
    const EXENTRY before = chord.Record();
    const std::vector<std::uint8_t> document = Host().Document().Snapshot();

    const char letters[] = {'B', 'D', 'F'};
    const std::int16_t alterations[] = {-1, 1, -1};
    for (std::int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(chord.Note(k).CalcPitchChar(), letters[k]);
        EXPECT_EQ(chord.Note(k).CalcPitchRaiseLower(), alterations[k]);
    }
    EXPECT_EQ(std::memcmp(&before, &chord.Record(), sizeof before), 0);
    EXPECT_EQ(Host().Document().Snapshot(), document);
}

}  // namespace
