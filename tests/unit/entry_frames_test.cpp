// Frame cleaning on frames built in memory: note IDs made unique and mirrored
// into the note flags, unused note records cleared, rests given a note record.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "document_builder.h"
#include "hostbind.h"
#include "simhost.h"

namespace {

// A frame over entries the test owns.
struct TestFrame {
    std::vector<EXENTRY> entries;
    EXTGF2005a frame{};

    explicit TestFrame(std::size_t count) : entries(count) {
        std::memset(entries.data(), 0, entries.size() * sizeof(EXENTRY));
        frame.entries = entries.data();
        frame.entryCount = static_cast<std::int16_t>(count);
    }
};

// An entry whose notes carry these IDs; every other bit of the note flags set
// so that a test sees which bits cleaning touches.
void SetNotes(EXENTRY& entry, std::initializer_list<std::int16_t> ids) {
    entry.noteCount = static_cast<std::int16_t>(ids.size());
    int note = 0;
    for (const std::int16_t id : ids) {
        entry.notes[note].displacement = static_cast<std::int16_t>(note + 1);
        entry.notes[note].noteID = id;
        entry.notes[note].flags = 0xFFFFFFFFu;
        ++note;
    }
}

std::vector<std::int16_t> NoteIDs(const EXENTRY& entry) {
    std::vector<std::int16_t> ids;
    for (int note = 0; note < entry.noteCount; ++note)
        ids.push_back(static_cast<std::int16_t>(entry.notes[note].noteID));
    return ids;
}

bool NoteIsZero(const EXNOTE& note) {
    static const EXNOTE kZero{};
    return std::memcmp(&note, &kZero, sizeof note) == 0;
}

// Sets CanAddNoteRecordToRests for one test and restores it afterwards.
class RestNoteRecords {
  public:
    explicit RestNoteRecords(bool on) : saved_(CanAddNoteRecordToRests) {
        CanAddNoteRecordToRests = on;
    }
    ~RestNoteRecords() { CanAddNoteRecordToRests = saved_; }

  private:
    bool saved_;
};

struct IDCase {
    std::vector<std::int16_t> before;
    std::vector<std::int16_t> after;
};

TEST(CleanTGF, MakesNoteIDsUniqueAndMirrorsThemIntoTheNoteFlags) {
    const std::vector<IDCase> cases{
        {{0, 0, 0}, {1, 2, 3}},       {{2, 2}, {3, 2}}, {{5, 1, 5}, {6, 1, 5}}, {{35}, {35}},
        {{-3, 0}, {-3, 1}},            // negative IDs do not raise the top
        {{4, 0, 4, 0}, {5, 6, 4, 7}},  // a duplicate and zeros share one counter
        {{32767, 32767}, {1, 32767}},  // no room above: the lowest free ID
    };
    for (const IDCase& c : cases) {
        TestFrame t(1);
        EXENTRY& entry = t.entries[0];
        entry.noteCount = static_cast<std::int16_t>(c.before.size());
        for (std::size_t note = 0; note < c.before.size(); ++note) {
            entry.notes[note].noteID = c.before[note];
            entry.notes[note].flags = 0xFFFFFFFFu;
        }
        CleanTGF(&t.frame);
        EXPECT_EQ(NoteIDs(entry), c.after) << "case starting with " << c.before[0];
        for (std::size_t note = 0; note < c.after.size(); ++note) {
            const std::uint32_t idBits = static_cast<std::uint32_t>(c.after[note]) & 0x1Fu;
            EXPECT_EQ(+entry.notes[note].flags, 0xFFE0FFFFu | (idBits << 16));
        }
    }
}

TEST(CleanTGF, ID35KeepsItsNumberAndMirrorsItsLowFiveBitsOnly) {
    TestFrame t(1);
    SetNotes(t.entries[0], {35});
    t.entries[0].notes[0].flags = 0x80000001u;
    CleanTGF(&t.frame);
    EXPECT_EQ(+t.entries[0].notes[0].noteID, 35);
    EXPECT_EQ(+t.entries[0].notes[0].flags, 0x80030001u);
}

TEST(CleanTGF, ClearsNoteRecordsBeyondTheLastNoteButNeverInUseOnes) {
    for (const int count : {1, 11, 12}) {
        TestFrame t(1);
        EXENTRY& entry = t.entries[0];
        for (int note = 0; note < kMaxNotesPerEntry; ++note) {
            entry.notes[note].noteID = static_cast<std::int16_t>(note + 1);
            entry.notes[note].displacement = 7;
            entry.notes[note].flags = static_cast<std::uint32_t>(note + 1) << 16;
        }
        entry.noteCount = static_cast<std::int16_t>(count);
        CleanTGF(&t.frame);
        EXPECT_EQ(+entry.noteCount, count);
        for (int note = 0; note < kMaxNotesPerEntry; ++note) {
            if (note < count) {
                EXPECT_EQ(+entry.notes[note].noteID, note + 1) << count << " notes, note " << note;
                EXPECT_EQ(+entry.notes[note].displacement, 7);
            } else {
                EXPECT_TRUE(NoteIsZero(entry.notes[note])) << count << " notes, note " << note;
            }
        }
    }
}

TEST(CleanTGF, GivesARestOneNoteRecordThatASecondCleaningNumbers) {
    RestNoteRecords allowed(true);
    TestFrame t(1);
    EXENTRY& rest = t.entries[0];
    rest.flags = 0x00000800u;
    rest.notes[3].noteID = 9;  // stale data in an unused record
    rest.notes[0].displacement = 4;

    CleanTGF(&t.frame);
    EXPECT_EQ(+rest.noteCount, 1);
    EXPECT_EQ(+rest.flags, 0x01000800u);
    EXPECT_EQ(+rest.notes[0].flags, 0x80000000u);
    EXPECT_EQ(+rest.notes[0].noteID, 0);
    EXPECT_EQ(+rest.notes[0].displacement, 0);
    for (int note = 1; note < kMaxNotesPerEntry; ++note) EXPECT_TRUE(NoteIsZero(rest.notes[note]));

    CleanTGF(&t.frame);
    EXPECT_EQ(+rest.noteCount, 1);
    EXPECT_EQ(+rest.notes[0].noteID, 1);
    EXPECT_EQ(+rest.notes[0].flags, 0x80010000u);
}

TEST(CleanTGF, LeavesARestWithoutNotesWhileRestsGetNoNoteRecord) {
    RestNoteRecords forbidden(false);
    TestFrame t(1);
    EXENTRY& rest = t.entries[0];
    rest.flags = 0x00000800u;
    for (int note = 0; note < kMaxNotesPerEntry; ++note) rest.notes[note].noteID = 3;
    CleanTGF(&t.frame);
    EXPECT_EQ(+rest.noteCount, 0);
    EXPECT_EQ(+rest.flags, 0x00000800u);
    for (int note = 0; note < kMaxNotesPerEntry; ++note) EXPECT_TRUE(NoteIsZero(rest.notes[note]));
}

// An entry flagged as a note whose note count is 0 (or below) is no rest: it
// gets no placeholder note, whose ID 0 the host would refuse to store (a fuzz
// finding: the cell's save was refused and noted as misuse).
TEST(CleanTGF, GivesNoPlaceholderToANoteEntryWithoutNotes) {
    RestNoteRecords allowed(true);
    for (const std::int16_t count : {0, -4}) {
        TestFrame t(1);
        EXENTRY& entry = t.entries[0];
        entry.flags = entryflags::kNote | entryflags::kStemUp;
        entry.noteCount = count;
        entry.notes[0].noteID = 3;  // stale data in an unused record
        CleanTGF(&t.frame);
        EXPECT_EQ(+entry.noteCount, 0) << "count " << count;
        EXPECT_EQ(+entry.flags, entryflags::kNote | entryflags::kStemUp) << "count " << count;
        for (int note = 0; note < kMaxNotesPerEntry; ++note) {
            EXPECT_TRUE(NoteIsZero(entry.notes[note])) << "count " << count;
        }
    }
}

TEST(CleanTGF, CleansEveryEntryOnItsOwn) {
    TestFrame t(3);
    SetNotes(t.entries[0], {0, 0});
    t.entries[1].flags = 0;  // a rest
    SetNotes(t.entries[2], {7, 7});
    CleanTGF(&t.frame);
    EXPECT_EQ(NoteIDs(t.entries[0]), (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(+t.entries[1].noteCount, 1);
    EXPECT_EQ(NoteIDs(t.entries[2]), (std::vector<std::int16_t>{8, 7}));
}

TEST(CleanTGF, LeavesAFrameWithoutEntriesUntouched) {
    for (const std::int16_t count : {0, -1}) {
        TestFrame t(1);
        SetNotes(t.entries[0], {0, 0});
        t.entries[0].notes[5].noteID = 4;
        t.frame.entryCount = count;
        const EXENTRY before = t.entries[0];
        CleanTGF(&t.frame);
        EXPECT_EQ(std::memcmp(&before, &t.entries[0], sizeof before), 0) << "count " << count;
        EXPECT_EQ(+t.frame.entryCount, count);
    }
    CleanTGF(nullptr);  // nothing to clean, nothing touched
    EXTGF2005a noArray{};
    noArray.entryCount = 2;
    CleanTGF(&noArray);
    EXPECT_EQ(+noArray.entryCount, 2);
}

// A note count the twelve note records cannot hold is taken as the nearest
// count they can hold, and stored so: nothing outside the records is touched.
TEST(CleanTGF, TakesANoteCountOutsideTheRecordsAsTheNearestPossibleCount) {
    RestNoteRecords allowed(true);
    struct Guarded {
        EXENTRY entries[1];
        std::uint8_t after[sizeof(EXENTRY)];
    };
    for (const std::int16_t count : {13, 200, -1, -300}) {
        Guarded g{};
        std::memset(g.after, 0xA5, sizeof g.after);
        for (int note = 0; note < kMaxNotesPerEntry; ++note) g.entries[0].notes[note].noteID = 5;
        g.entries[0].noteCount = count;
        g.entries[0].position = 0x12345678;  // the fields right after the note records
        g.entries[0].clef = 0x4321;
        EXTGF2005a frame{};
        frame.entries = g.entries;
        frame.entryCount = 1;
        CleanTGF(&frame);

        if (count > 0) {
            EXPECT_EQ(+g.entries[0].noteCount, kMaxNotesPerEntry);
            // Twelve notes of ID 5: the first eleven get new IDs 6 to 16.
            std::vector<std::int16_t> expected;
            for (std::int16_t id = 6; id <= 16; ++id) expected.push_back(id);
            expected.push_back(5);
            EXPECT_EQ(NoteIDs(g.entries[0]), expected);
        } else {
            EXPECT_EQ(+g.entries[0].noteCount, 1) << "taken as a rest";
            EXPECT_EQ(+g.entries[0].notes[0].flags, 0x80000000u);
        }
        EXPECT_EQ(+g.entries[0].position, 0x12345678);
        EXPECT_EQ(+g.entries[0].clef, 0x4321);
        for (const std::uint8_t byte : g.after) ASSERT_EQ(byte, 0xA5) << "count " << count;
    }
}

// The frame wrappers over the simulated host: the frame is cleaned before
// the host sees it, and the counter follows loads and frees.
using simhost::DocumentBuilder;
using simhost::Host;

class FrameWrappers : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        DocumentBuilder()
            .Staves({5})
            .Measures(2)
            .At(5, 1)
            .Note(1024, {{0}, {2}})
            .Rest(1024)
            .At(5, 2)
            .Note(1024, {{0}, {2}})
            .Note(1024, {{1}});
    }
    void TearDown() override { Host().Reset(); }

    static EXTGF2005a* Load(std::int16_t measure = 1) {
        return FX_LoadTGF(0, 1, measure, 0, 1, kTessellaneVersion);
    }
    // Gives the chord two notes with ID 0: a host would refuse it uncleaned.
    static void SpoilNoteIDs(EXTGF2005a* frame) {
        frame->entries[0].notes[0].noteID = 0;
        frame->entries[0].notes[1].noteID = 0;
    }
};

TEST_F(FrameWrappers, SaveCleansTheFrameBeforeTheHostStoresIt) {
    EXTGF2005a* frame = Load(2);
    ASSERT_NE(frame, nullptr);
    SpoilNoteIDs(frame);
    frame->entries[1].notes[0].flags = 0;  // note ID 1 not mirrored
    EXPECT_EQ(FX_SaveTGF(frame, kTessellaneVersion), 1);
    EXPECT_EQ(NoteIDs(frame->entries[0]), (std::vector<std::int16_t>{1, 2}));
    FX_FreeTGF(frame, kTessellaneVersion);

    EXTGF2005a* reloaded = Load(2);
    ASSERT_NE(reloaded, nullptr);
    ASSERT_EQ(reloaded->entryCount, 2);
    EXPECT_EQ(NoteIDs(reloaded->entries[0]), (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(+reloaded->entries[0].notes[1].flags, 0x00020000u);
    EXPECT_EQ(+reloaded->entries[1].notes[0].flags, 0x00010000u);
    FX_FreeTGF(reloaded, kTessellaneVersion);
}

TEST_F(FrameWrappers, ASavedRestKeepsTheNoteRecordCleaningGaveIt) {
    EXTGF2005a* frame = Load(1);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->entryCount, 2);
    EXPECT_EQ(FX_SaveTGF(frame, kTessellaneVersion), 1);
    FX_FreeTGF(frame, kTessellaneVersion);

    EXTGF2005a* reloaded = Load(1);
    ASSERT_NE(reloaded, nullptr);
    const EXENTRY& rest = reloaded->entries[1];
    EXPECT_EQ(+rest.noteCount, 1);
    EXPECT_EQ(+rest.flags & entryflags::kRestGivenNoteRecord, entryflags::kRestGivenNoteRecord);
    EXPECT_EQ(+rest.notes[0].flags, noteflags::kNew);
    FX_FreeTGF(reloaded, kTessellaneVersion);
}

TEST_F(FrameWrappers, InsertDeleteAndReduceCleanTheFrameFirst) {
    for (const int call : {0, 1, 2}) {
        EXTGF2005a* frame = Load();
        ASSERT_NE(frame, nullptr);
        SpoilNoteIDs(frame);
        if (call == 0) FX_InsertEXENTRY(frame, 2, 1, kTessellaneVersion);
        if (call == 1) FX_DeleteEXENTRY(frame, 1, 1, kTessellaneVersion);
        if (call == 2) FX_ReduceEntries(frame, kTessellaneVersion);
        EXPECT_EQ(NoteIDs(frame->entries[0]), (std::vector<std::int16_t>{1, 2})) << "call " << call;
        FX_FreeTGF(frame, kTessellaneVersion);
    }
}

TEST_F(FrameWrappers, TheCounterFollowsLoadsAndFreesAlsoWhenALoadFails) {
    const std::int32_t before = LoadedTGFCounter;
    EXTGF2005a* frame = Load();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(LoadedTGFCounter, before + 1);

    Host().Faults().FailFrameLoad({});
    EXPECT_EQ(Load(), nullptr);
    EXPECT_EQ(LoadedTGFCounter, before + 2) << "a load that answers null still counts";

    FX_FreeTGF(frame, kTessellaneVersion);
    EXPECT_EQ(LoadedTGFCounter, before + 1);
    LoadedTGFCounter = before;  // the failed load is never freed
}

}  // namespace
