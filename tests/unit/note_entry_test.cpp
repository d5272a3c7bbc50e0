// Notes and note entries over entry records and a frame built in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console_lines.h"
#include "tessellane_core.h"
#include "tessellane_noteentries.h"

namespace {

// Tests FCNoteEntry and FCNote directly over EXENTRY records and an EXTGF2005a frame held in
// memory. FrameFixture gives each entry a zeroed record numbered from 100 up, 1024 long, flagged
// as a note and placed at 1024 times its index, and points the frame at those arrays; SetNotes
// then fills note records with per-note flags that tell them apart. Sequence links entries to
// their neighbours through the constructor's previous pointer and _SetNext, which the stem tests
// need. Entries hold raw pointers into the fixture's vectors, so a fixture must outlive its
// entries and its vectors must not reallocate after entries are built; after records are written
// directly, _UpdateNoteCollection rebuilds an entry's notes.
constexpr std::uint32_t kNoteEntry = entryflags::kNote;

// A frame of one measure and staff with its entry array and tuplet array.
struct FrameFixture {
    // frame.entries points at this vector's data.
    std::vector<EXENTRY> entries;
    std::vector<EXTUPLET> tuplets;
    EXTGF2005a frame{};

    // Measure 7 and staff 3 by default, as the first test checks.
    explicit FrameFixture(std::size_t entryCount, std::int16_t measure = 7, std::int16_t staff = 3)
        : entries(entryCount) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Zeroing every byte, padding included, keeps the memcmp in SameBytes deterministic.
            std::memset(&entries[i], 0, sizeof(EXENTRY));
            entries[i].entryNumber = static_cast<std::int32_t>(100 + i);
            entries[i].duration = 1024;
            entries[i].flags = kNoteEntry;
            // Positions 0, 1024, 2048 ... follow one another at the default duration.
            entries[i].position = static_cast<std::int32_t>(1024 * i);
        }
        frame.meas = measure;
        frame.staffSlot = staff;
        frame.entries = entries.data();
        frame.entryCount = static_cast<std::int16_t>(entries.size());
    }

    // The frame is repointed after the move, since tuplets now owns the buffer.
    void SetTuplets(std::vector<EXTUPLET> records) {
        tuplets = std::move(records);
        frame.tuplets = tuplets.data();
        frame.tupletCount = static_cast<std::int16_t>(tuplets.size());
    }
};

// Fills the record's notes: one (displacement, raise/lower, ID) per note.
struct NoteSpec {
    std::int16_t displacement;
    std::int16_t raiseLower;
    std::int16_t noteID;
};

// Writes notes[0] to notes[size-1] with no bound check, so callers pass at most kMaxNotesPerEntry
// notes; records past the count keep their earlier bytes. Each note's flags are 0x100 times its
// position plus one, e.g. 0x200 for the second note, so moved or copied records can be told apart.
void SetNotes(EXENTRY& record, const std::vector<NoteSpec>& notes) {
    record.noteCount = static_cast<std::int16_t>(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        record.notes[i].displacement = notes[i].displacement;
        record.notes[i].raiseLower = notes[i].raiseLower;
        record.notes[i].noteID = notes[i].noteID;
        record.notes[i].flags = 0x00000100u * static_cast<std::uint32_t>(i + 1);
    }
}

// IDs in the entry's note order.
std::vector<std::int16_t> NoteIDs(FCNoteEntry& entry) {
    std::vector<std::int16_t> ids;
    for (std::int32_t i = 0; i < entry.GetCount(); ++i)
        ids.push_back(entry.GetNoteAt(i)->GetNoteID());
    return ids;
}

// Reads a field of a packed record by value, never through a misaligned reference.
template <typename T>
T Value(T field) {
    return field;
}

// Byte-wise comparison of the whole record.
bool SameBytes(const EXENTRY& a, const EXENTRY& b) {
    return std::memcmp(&a, &b, sizeof(EXENTRY)) == 0;
}

TEST(NoteEntry, TakesItsPlaceFromTheFrameAndBuildsOneNotePerNoteInUse) {
    FrameFixture f(2);
    SetNotes(f.entries[1], {{1, 0, 1}, {3, 0, 2}});
    FCNoteEntry entry(&f.entries[1], &f.frame, nullptr);
    EXPECT_EQ(entry.GetMeasure(), 7);
    EXPECT_EQ(entry.GetStaff(), 3);
    EXPECT_EQ(entry.GetEntryNumber(), 101);
    ASSERT_EQ(entry.GetCount(), 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        FCNote* note = entry.GetNoteAt(i);
        EXPECT_EQ(note->GetIndex(), i);
        // Each note points at its own slot in the record rather than a copy.
        EXPECT_EQ(note->_GetNoteRecord(), &f.entries[1].notes[i]);
        EXPECT_EQ(note->GetEntry(), &entry);
        EXPECT_FALSE(note->_IsMarkedForDeletion());
    }
}

// Host data outside 0..12 never leads past the record's twelve note records.
TEST(NoteEntry, NoteCountOutsideTheRecordIsKeptWithinIt) {
    FrameFixture f(1);
    f.entries[0].noteCount = 15;
    FCNoteEntry tooMany(&f.entries[0], &f.frame, nullptr);
    // 15 is clamped to kMaxNotesPerEntry, so the entry counts as full and AddNewNote refuses.
    EXPECT_EQ(tooMany.GetCount(), kMaxNotesPerEntry);
    EXPECT_EQ(tooMany.AddNewNote(), nullptr);

    f.entries[0].noteCount = -4;
    FCNoteEntry negative(&f.entries[0], &f.frame, nullptr);
    // A negative count is read as 0, and adding a note writes 1 back into the record.
    EXPECT_EQ(negative.GetCount(), 0);
    ASSERT_NE(negative.AddNewNote(), nullptr);
    EXPECT_EQ(f.entries[0].noteCount, 1);
}

TEST(NoteEntry, AddNewNoteTakesTheSmallestFreeIDAndKeepsOtherNotesValid) {
    struct Case {
        std::vector<NoteSpec> notes;
        std::int16_t expectedID;
    };
    // Each case expects the smallest ID from 1 up not in use: {1, 2, 4} gives 3, {2, 3} gives 1,
    // and {3, 1, 2} gives 4 whatever the order.
    const std::vector<Case> cases = {
        {{}, 1},
        {{{0, 0, 1}, {0, 0, 2}, {0, 0, 4}}, 3},
        {{{0, 0, 2}, {0, 0, 3}}, 1},
        {{{0, 0, 3}, {0, 0, 1}, {0, 0, 2}}, 4},
    };
    for (const Case& c : cases) {
        FrameFixture f(1);
        SetNotes(f.entries[0], c.notes);
        // Stale bytes in the next record must not leak into the new note.
        std::memset(&f.entries[0].notes[c.notes.size()], 0x5A, sizeof(EXNOTE));
        FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
        // Null in the empty case; compared only when the entry already had notes, to show adding
        // keeps the existing note objects.
        FCNote* first = entry.GetNoteAt(0);
        EXPECT_EQ(entry._FindUniqueNoteID(), c.expectedID);

        FCNote* added = entry.AddNewNote();
        ASSERT_NE(added, nullptr);
        const std::size_t n = c.notes.size();
        EXPECT_EQ(added->GetNoteID(), c.expectedID);
        EXPECT_EQ(added->GetIndex(), static_cast<std::int32_t>(n));
        EXPECT_EQ(added->_GetNoteRecord(), &f.entries[0].notes[n]);
        EXPECT_EQ(f.entries[0].notes[n].displacement, 0);
        EXPECT_EQ(f.entries[0].notes[n].raiseLower, 0);
        // The new record's flags are exactly kNew, not the stale bytes written above.
        EXPECT_EQ(Value(f.entries[0].notes[n].flags), noteflags::kNew);
        EXPECT_EQ(f.entries[0].noteCount, static_cast<std::int16_t>(n + 1));
        EXPECT_EQ(entry.GetCount(), static_cast<std::int32_t>(n + 1));
        EXPECT_EQ(entry.GetNoteAt(static_cast<std::int32_t>(n)), added);
        if (n > 0) {
            EXPECT_EQ(entry.GetNoteAt(0), first);
        }
    }
}

TEST(NoteEntry, TheThirteenthNoteAndANoteOnARestAreRefused) {
    FrameFixture f(2);
    FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
    for (int i = 0; i < kMaxNotesPerEntry; ++i) ASSERT_NE(entry.AddNewNote(), nullptr) << i;
    EXPECT_EQ(NoteIDs(entry), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Copy of the full record, compared byte-wise after the refused add.
    const EXENTRY before = f.entries[0];
    EXPECT_EQ(entry.AddNewNote(), nullptr);
    EXPECT_TRUE(SameBytes(f.entries[0], before));
    EXPECT_EQ(entry.GetCount(), kMaxNotesPerEntry);

    // Flags of 0 make entry 1 a rest.
    f.entries[1].flags = 0;
    const EXENTRY restBefore = f.entries[1];
    FCNoteEntry rest(&f.entries[1], &f.frame, nullptr);
    EXPECT_EQ(rest.AddNewNote(), nullptr);
    EXPECT_TRUE(SameBytes(f.entries[1], restBefore));
}

TEST(NoteEntry, DeletingTheOnlyNoteMakesTheEntryARest) {
    FrameFixture f(1);
    f.entries[0].flags = kNoteEntry | entryflags::kStemUp | entryflags::kNoteDetail;
    SetNotes(f.entries[0], {{4, 1, 1}});
    FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
    EXPECT_TRUE(entry.DeleteNote(entry.GetNoteAt(0)));
    EXPECT_EQ(entry.GetCount(), 0);
    EXPECT_EQ(f.entries[0].noteCount, 0);
    // Only the note flag goes; the record's note bytes stay.
    EXPECT_EQ(Value(f.entries[0].flags), entryflags::kStemUp | entryflags::kNoteDetail);
    EXPECT_EQ(f.entries[0].notes[0].displacement, 4);
    EXPECT_TRUE(entry.IsRest());
}

TEST(NoteEntry, DeletingTheMiddleNotePacksTheOthersAndLeavesOldBytesBehind) {
    FrameFixture f(1);
    SetNotes(f.entries[0], {{1, 0, 5}, {2, 0, 6}, {3, -1, 7}});
    const EXNOTE first = f.entries[0].notes[0];
    const EXNOTE third = f.entries[0].notes[2];
    FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
    // Later records move down one slot and the freed last slot is not cleared, so the third record
    // appears twice.
    ASSERT_TRUE(entry.DeleteNote(entry.GetNoteAt(1)));

    EXPECT_EQ(f.entries[0].noteCount, 2);
    EXPECT_EQ(std::memcmp(&f.entries[0].notes[0], &first, sizeof(EXNOTE)), 0);
    EXPECT_EQ(std::memcmp(&f.entries[0].notes[1], &third, sizeof(EXNOTE)), 0);
    EXPECT_EQ(std::memcmp(&f.entries[0].notes[2], &third, sizeof(EXNOTE)), 0);
    EXPECT_EQ(NoteIDs(entry), (std::vector<std::int16_t>{5, 7}));
    EXPECT_TRUE(entry.IsNote());
    // The notes are rebuilt to point at their new slots.
    EXPECT_EQ(entry.GetNoteAt(1)->_GetNoteRecord(), &f.entries[0].notes[1]);
}

TEST(NoteEntry, PackingDropsEveryMarkedNoteAndRebuildsOnlyWhenSomethingWentAway) {
    FrameFixture f(1);
    SetNotes(f.entries[0], {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 4}});
    FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
    FCNote* second = entry.GetNoteAt(1);
    const EXENTRY before = f.entries[0];
    // With no note marked, packing neither rewrites the record nor rebuilds the note objects.
    entry._PackEXENTRYNotes();
    EXPECT_EQ(entry.GetNoteAt(1), second);  // nothing marked: the same objects
    EXPECT_TRUE(SameBytes(f.entries[0], before));

    entry.GetNoteAt(0)->_SetDeletionMark(true);
    entry.GetNoteAt(2)->_SetDeletionMark(true);
    // Notes 0 and 2 are marked, so IDs 2 and 4 move to slots 0 and 1; slots 2 and 3 are not
    // cleared.
    entry._PackEXENTRYNotes();
    EXPECT_EQ(NoteIDs(entry), (std::vector<std::int16_t>{2, 4}));
    EXPECT_EQ(f.entries[0].noteCount, 2);
    EXPECT_EQ(f.entries[0].notes[2].noteID, 3);  // old bytes of record 2
    EXPECT_EQ(f.entries[0].notes[3].noteID, 4);
}

TEST(NoteEntry, DeletingANoteOfAnotherEntryChangesNothing) {
    FrameFixture f(2);
    SetNotes(f.entries[0], {{1, 0, 1}});
    SetNotes(f.entries[1], {{1, 0, 1}});
    FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
    FCNoteEntry other(&f.entries[1], &f.frame, &entry);
    FCNote* own = entry.GetNoteAt(0);
    // A note of another entry, or null, returns false and marks nothing.
    EXPECT_FALSE(entry.DeleteNote(other.GetNoteAt(0)));
    EXPECT_FALSE(entry.DeleteNote(nullptr));
    EXPECT_EQ(entry.GetNoteAt(0), own);
    EXPECT_FALSE(other.GetNoteAt(0)->_IsMarkedForDeletion());
    EXPECT_EQ(f.entries[0].noteCount, 1);
}

TEST(NoteEntry, CopyNotesTakesTheSourceRecordsButNotItsEntryFlags) {
    FrameFixture f(2);
    SetNotes(f.entries[0], {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
    SetNotes(f.entries[1], {{-2, 1, 4}, {5, -1, 9}});
    f.entries[1].notes[0].flags = noteflags::kTie;
    f.entries[0].flags = entryflags::kBeamBeat;  // a rest: CopyNotes does not test it
    FCNoteEntry target(&f.entries[0], &f.frame, nullptr);
    FCNoteEntry source(&f.entries[1], &f.frame, nullptr);
    // Copies the source's note count and its note records byte for byte, tie flag included, while
    // the target's entry flags stay as they were.
    target.CopyNotes(&source);
    EXPECT_EQ(f.entries[0].noteCount, 2);
    EXPECT_EQ(std::memcmp(f.entries[0].notes, f.entries[1].notes, 2 * sizeof(EXNOTE)), 0);
    EXPECT_EQ(f.entries[0].notes[2].noteID, 3);  // beyond the copy: untouched
    EXPECT_EQ(Value(f.entries[0].flags), entryflags::kBeamBeat);
    EXPECT_EQ(NoteIDs(target), (std::vector<std::int16_t>{4, 9}));
    EXPECT_EQ(target.GetNoteAt(1)->_GetNoteRecord(), &f.entries[0].notes[1]);
}

TEST(NoteEntry, CopyNoteAlwaysGivesNoteIDOne) {
    FrameFixture f(2);
    SetNotes(f.entries[0], {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
    SetNotes(f.entries[1], {{6, -1, 8}});
    FCNoteEntry target(&f.entries[0], &f.frame, nullptr);
    FCNoteEntry source(&f.entries[1], &f.frame, nullptr);
    // The target's three notes become one copy of the source's note, which is given ID 1 in the
    // target.
    target.CopyNote(source.GetNoteAt(0));
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(target.GetNoteAt(0)->GetNoteID(), 1);
    EXPECT_EQ(target.GetNoteAt(0)->GetDisplacement(), 6);
    EXPECT_EQ(target.GetNoteAt(0)->GetRaiseLower(), -1);
    EXPECT_EQ(Value(f.entries[0].notes[0].flags), Value(f.entries[1].notes[0].flags));
    EXPECT_EQ(f.entries[1].notes[0].noteID, 8);  // the source keeps its own

    // Copying one of its own notes reads the note before overwriting it.
    target.CopyNotes(&source);
    SetNotes(f.entries[0], {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
    // SetNotes wrote the record directly, so the note objects are rebuilt to match its three
    // notes.
    target._UpdateNoteCollection();
    // Note 2 has displacement 3, and the result shows it is read before slot 0 is overwritten.
    target.CopyNote(target.GetNoteAt(2));
    EXPECT_EQ(target.GetCount(), 1);
    EXPECT_EQ(target.GetNoteAt(0)->GetDisplacement(), 3);
    EXPECT_EQ(target.GetNoteAt(0)->GetNoteID(), 1);
}

TEST(NoteEntry, AddPitchesAppendsPitchesOnlyAndStopsAtTwelve) {
    FrameFixture f(3);
    SetNotes(f.entries[0], {{0, 0, 1}, {0, 0, 3}});
    SetNotes(f.entries[1], {{4, 1, 7}, {-3, -1, 2}});
    f.entries[1].notes[0].flags = noteflags::kTie | noteflags::kAccidentalShown;
    FCNoteEntry target(&f.entries[0], &f.frame, nullptr);
    FCNoteEntry source(&f.entries[1], &f.frame, nullptr);
    // Only displacement and raise/lower come across; each new note takes the smallest free ID, so
    // with 1 and 3 in use the pitches get 2 and then 4, and flags are kNew rather than the
    // source's tie and accidental.
    EXPECT_EQ(target.AddPitches(&source), 2);
    EXPECT_EQ(NoteIDs(target), (std::vector<std::int16_t>{1, 3, 2, 4}));
    EXPECT_EQ(f.entries[0].notes[2].displacement, 4);
    EXPECT_EQ(f.entries[0].notes[2].raiseLower, 1);
    EXPECT_EQ(Value(f.entries[0].notes[2].flags), noteflags::kNew);
    EXPECT_EQ(f.entries[0].notes[3].displacement, -3);
    EXPECT_EQ(f.entries[0].notes[3].raiseLower, -1);

    // Twelve is the limit: of the next source's notes only those that fit count.
    for (int i = 0; i < 6; ++i) target.AddNewNote();  // 10 notes
    SetNotes(f.entries[2], {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}});
    FCNoteEntry third(&f.entries[2], &f.frame, nullptr);
    EXPECT_EQ(target.AddPitches(&third), 2);
    EXPECT_EQ(target.GetCount(), kMaxNotesPerEntry);

    // A rest on either side adds nothing.
    f.entries[2].flags = 0;
    // The third entry is now a rest: adding from it, or into it, gives 0 and leaves the source at
    // two notes.
    EXPECT_EQ(source.AddPitches(&third), 0);
    EXPECT_EQ(third.AddPitches(&source), 0);
    EXPECT_EQ(source.GetCount(), 2);
}

TEST(NoteEntry, MakeRestClearsTheNotesAndTheDetailFlagsOnly) {
    FrameFixture f(1);
    const std::uint32_t kept = entryflags::kBeamBeat | entryflags::kStemUp | entryflags::kTuplet |
                               entryflags::kRestGivenNoteRecord;
    // The four flags dropped are note, note detail, articulation and special alterations; the
    // duration stays 1024.
    f.entries[0].flags = kept | entryflags::kNote | entryflags::kNoteDetail |
                         entryflags::kArticulation | entryflags::kSpecialAlterations;
    SetNotes(f.entries[0], {{1, 0, 1}, {2, 0, 2}});
    FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
    entry.MakeRest();
    EXPECT_EQ(Value(f.entries[0].flags), kept);
    EXPECT_EQ(f.entries[0].noteCount, 0);
    EXPECT_EQ(f.entries[0].duration, 1024);
    EXPECT_EQ(entry.GetCount(), 0);
}

TEST(NoteEntry, TiesAndAccidentalsChangeTheirOwnBitOfEveryNoteOfANote) {
    FrameFixture f(1);
    SetNotes(f.entries[0], {{1, 0, 1}, {2, 0, 2}});
    const std::uint32_t flags0 = f.entries[0].notes[0].flags;
    const std::uint32_t flags1 = f.entries[0].notes[1].flags;
    FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
    EXPECT_FALSE(entry.IsTied());

    // Each call sets or clears only its own bit on every note, keeping the 0x100 and 0x200 flags
    // from SetNotes.
    entry.TieAll(true);
    EXPECT_EQ(Value(f.entries[0].notes[0].flags), flags0 | noteflags::kTie);
    EXPECT_EQ(Value(f.entries[0].notes[1].flags), flags1 | noteflags::kTie);
    EXPECT_TRUE(entry.IsTied());
    entry.SetAccidentals(true);
    EXPECT_EQ(Value(f.entries[0].notes[1].flags),
              flags1 | noteflags::kTie | noteflags::kAccidentalShown);
    entry.TieAll(false);
    entry.SetAccidentals(false);
    EXPECT_EQ(Value(f.entries[0].notes[0].flags), flags0);
    EXPECT_EQ(Value(f.entries[0].notes[1].flags), flags1);

    // One tied note is enough; a rest is never tied and is not changed.
    f.entries[0].notes[1].flags |= noteflags::kTie;
    EXPECT_TRUE(entry.IsTied());
    // With the note flag cleared the entry is a rest: IsTied is false though note 1 still has its
    // tie bit, and TieAll and SetAccidentals leave the note flags as they are.
    f.entries[0].flags = 0;
    EXPECT_FALSE(entry.IsTied());
    entry.TieAll(false);
    entry.SetAccidentals(true);
    EXPECT_EQ(Value(f.entries[0].notes[1].flags), flags1 | noteflags::kTie);
    EXPECT_EQ(Value(f.entries[0].notes[0].flags), flags0);
}

TEST(NoteEntry, DisplacementSearches) {
    struct Case {
        std::vector<NoteSpec> notes;
        std::int16_t highest;
        std::int16_t range;
        int highestIndex;  // -1: null
        int lowestIndex;
    };
    // Highest is the largest displacement and range is highest minus lowest; an empty entry gives
    // 0, 0 and null notes. In the last case 7 is highest at index 1, range is 7 - (-7) = 14, and
    // of the two -7 notes the one with raise/lower 1 is lower than the one with 2, so index 3.
    const std::vector<Case> cases = {
        {{}, 0, 0, -1, -1},
        {{{4, 0, 1}}, 4, 0, 0, 0},
        {{{-2, 0, 1}, {5, 0, 2}}, 5, 7, 1, 0},
        {{{-5, 0, 1}, {-2, 0, 2}}, -2, 3, 1, 0},
        // Equal displacements: raise/lower decides, equal both keeps the earlier.
        {{{3, -1, 1}, {3, 1, 2}}, 3, 0, 1, 0},
        {{{3, 1, 1}, {3, -1, 2}}, 3, 0, 0, 1},
        {{{3, 0, 1}, {3, 0, 2}}, 3, 0, 0, 0},
        {{{0, 0, 1}, {7, 0, 2}, {-7, 2, 3}, {-7, 1, 4}}, 7, 14, 1, 3},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        FrameFixture f(1);
        SetNotes(f.entries[0], cases[c].notes);
        FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
        EXPECT_EQ(entry.CalcHighestDisplacement(), cases[c].highest) << c;
        EXPECT_EQ(entry.CalcDisplacementRange(), cases[c].range) << c;
        FCNote* highest = entry.FindHighestNote();
        FCNote* lowest = entry.FindLowestNote();
        EXPECT_EQ(highest ? highest->GetIndex() : -1, cases[c].highestIndex) << c;
        EXPECT_EQ(lowest ? lowest->GetIndex() : -1, cases[c].lowestIndex) << c;
    }
}

// A sequence of entries linked as the entry makers link them.
struct Sequence {
    FrameFixture frame;
    // unique_ptr keeps each entry at a fixed address while the vector grows, since entries point
    // at their neighbours.
    std::vector<std::unique_ptr<FCNoteEntry>> entries;

    explicit Sequence(const std::vector<std::pair<std::int16_t, std::uint32_t>>& durationsAndFlags)
        : frame(durationsAndFlags.size()) {
        FCNoteEntry* previous = nullptr;
        for (std::size_t i = 0; i < durationsAndFlags.size(); ++i) {
            // Overrides the fixture's default duration and flags; positions stay 1024 times the
            // index.
            frame.entries[i].duration = durationsAndFlags[i].first;
            frame.entries[i].flags = durationsAndFlags[i].second;
            entries.push_back(
                std::make_unique<FCNoteEntry>(&frame.entries[i], &frame.frame, previous));
            // Linked both ways: the constructor sets the previous entry, _SetNext the next.
            if (previous != nullptr) previous->_SetNext(entries.back().get());
            previous = entries.back().get();
        }
    }
    FCNoteEntry& operator[](std::size_t i) { return *entries[i]; }
};

TEST(NoteEntry, FlippableEntriesDecideTheirOwnStem) {
    const std::uint32_t note = entryflags::kNote;
    const std::uint32_t beam = entryflags::kBeamBeat;
    Sequence s({{512, note},         // first of the sequence
                {512, note | beam},  // begins a group
                {512, note},         // next in the same measure
                {0, 0},              // a rest
                {1024, note}});      // last, duration differs from the rest's
    // Only the first entry and one that begins a beam group are flippable here; a note continuing
    // in the same measure, and a rest, are not.
    EXPECT_TRUE(s[0].CalcFlippable());
    EXPECT_TRUE(s[1].CalcFlippable());
    EXPECT_FALSE(s[2].CalcFlippable());
    EXPECT_FALSE(s[3].CalcFlippable());
    EXPECT_FALSE(s[4].CalcFlippable());  // the rest before it is shorter than a quarter

    struct Case {
        std::int16_t previousDuration;
        std::int16_t duration;
        bool flippable;
    };
    // Last entry of its sequence, no beam/beat flag.
    for (const Case& c : std::vector<Case>{
             {1024, 512, true}, {1024, 1024, false}, {1023, 512, false}, {2048, 4096, true}}) {
        Sequence pair({{c.previousDuration, note}, {c.duration, note}});
        EXPECT_EQ(pair[1].CalcFlippable(), c.flippable) << c.previousDuration << " " << c.duration;
    }

    // A next entry in another measure does not bind it.
    Sequence crossing({{1024, note}, {512, note}, {512, note}});
    FrameFixture otherMeasure(1, 8);
    FCNoteEntry later(&otherMeasure.entries[0], &otherMeasure.frame, &crossing[1]);
    crossing[1]._SetNext(&later);
    EXPECT_TRUE(crossing[1].CalcFlippable());
    crossing[1]._SetNext(&crossing[2]);
    EXPECT_FALSE(crossing[1].CalcFlippable());
}

TEST(NoteEntry, StemDirectionFollowsTheEntryThatBeginsTheBeamGroup) {
    const std::uint32_t note = entryflags::kNote;
    const std::uint32_t beam = entryflags::kBeamBeat;
    const std::uint32_t up = entryflags::kStemUp;
    Sequence s({{512, note | up},         // 0: first, flippable, up
                {256, note | beam},       // 1: begins a group, down
                {256, note | up},         // 2: in the group: follows 1 (down)
                {256, note},              // 3: follows 1 (down)
                {256, note | beam | up},  // 4: begins a group, up
                {256, note}});            // 5: last, same duration as 4: follows 4
    // A flippable entry uses its own stem flag; the others take the direction of the nearest
    // earlier entry that begins a beam group, so entry 2's own up flag is ignored.
    EXPECT_TRUE(s[0].CalcStemUp());
    EXPECT_FALSE(s[1].CalcStemUp());
    EXPECT_FALSE(s[2].CalcStemUp());
    EXPECT_FALSE(s[3].CalcStemUp());
    EXPECT_TRUE(s[4].CalcStemUp());
    EXPECT_TRUE(s[5].CalcStemUp());

    // No earlier entry begins a group: the entry's own flag.
    Sequence noGroup({{512, note}, {512, note | up}, {512, note}});
    // Entry 1 is not flippable and nothing before it begins a group, so its own up flag decides;
    // entry 2 has none and is down.
    EXPECT_TRUE(noGroup[1].CalcStemUp());
    EXPECT_FALSE(noGroup[2].CalcStemUp());
}

TEST(NoteEntry, FrameIndexOfTheRecord) {
    FrameFixture f(3);
    for (std::size_t i = 0; i < 3; ++i) {
        FCNoteEntry entry(&f.entries[i], &f.frame, nullptr);
        // The index is the record's position in the frame's entry array.
        EXPECT_EQ(entry._CalcTGFIndex(), static_cast<std::int32_t>(i));
    }
    FCNoteEntry last(&f.entries[2], &f.frame, nullptr);
    f.frame.entryCount = 2;  // the record lies beyond the frame's count
    // Only slots below the frame's entryCount are searched: the record at 2 with a count of 2
    // gives -1, and a count of 0 gives -1 for any record.
    EXPECT_EQ(last._CalcTGFIndex(), -1);
    f.frame.entryCount = 0;
    FCNoteEntry first(&f.entries[0], &f.frame, nullptr);
    EXPECT_EQ(first._CalcTGFIndex(), -1);

    EXENTRY elsewhere{};
    f.frame.entryCount = 3;
    FCNoteEntry stranger(&elsewhere, &f.frame, nullptr);
    // A record outside the array, or an entry with no frame, also gives -1.
    EXPECT_EQ(stranger._CalcTGFIndex(), -1);
    FCNoteEntry frameless(&f.entries[0], nullptr, nullptr);
    EXPECT_EQ(frameless._CalcTGFIndex(), -1);
}

// The definition is filled with one byte so a test can tell which tuplet record was copied.
EXTUPLET Tuplet(std::int16_t entryIndex, std::int16_t inci, std::uint8_t fill) {
    EXTUPLET tuplet{};
    tuplet.entryIndex = entryIndex;
    tuplet.inci = inci;
    std::memset(&tuplet.definition, fill, sizeof(tuplet.definition));
    return tuplet;
}

TEST(NoteEntry, TupletDefinitionsMatchByEntryNumberAndIncrement) {
    FrameFixture f(3);
    f.entries[2].entryNumber = f.entries[1].entryNumber;  // the same entry number twice
    // Records naming indexes 9 and -1 lie outside the frame's three entries and are never matched.
    f.SetTuplets({Tuplet(0, 0, 0x10), Tuplet(9, 1, 0x99), Tuplet(-1, 1, 0x98), Tuplet(2, 1, 0x21),
                  Tuplet(1, 1, 0x11)});
    FCNoteEntry first(&f.entries[0], &f.frame, nullptr);
    FCNoteEntry second(&f.entries[1], &f.frame, nullptr);

    EDTTuplet2005 definition;
    // Pre-filled with 0xEE so an untouched definition shows.
    std::memset(&definition, 0xEE, sizeof(definition));
    ASSERT_TRUE(first._GetTupletDef(0, &definition));
    EXPECT_EQ(definition.bytes[0], 0x10);
    // Bytes 0 and 29 both carry the fill, so more than the first byte is copied.
    EXPECT_EQ(definition.bytes[29], 0x10);

    // Matched through the entry number: the record at index 2 carries it too.
    ASSERT_TRUE(second._GetTupletDef(1, &definition));
    // The second entry asks for increment 1: the record for index 2 names entry number 101 too and
    // comes before the index 1 record, so 0x21 is returned, not 0x11.
    EXPECT_EQ(definition.bytes[0], 0x21);

    // No match, and records naming entries outside the frame, leave it untouched.
    std::memset(&definition, 0xEE, sizeof(definition));
    EXPECT_FALSE(first._GetTupletDef(1, &definition));
    // The only increment-0 record names index 0, whose entry number is 100, not the second entry's
    // 101.
    EXPECT_FALSE(second._GetTupletDef(0, &definition));
    EXPECT_EQ(definition.bytes[0], 0xEE);
    // A null destination returns false.
    EXPECT_FALSE(first._GetTupletDef(0, nullptr));
}

TEST(Note, EntryFlagSettersChangeTheirBitOfTheEntryRecord) {
    FrameFixture f(1);
    SetNotes(f.entries[0], {{1, 0, 1}});
    f.entries[0].flags = kNoteEntry | entryflags::kStemUp;
    FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
    FCNote* note = entry.GetNoteAt(0);
    EXPECT_EQ(note->_GetEntryNumber(), 100);
    const std::uint32_t before = f.entries[0].flags;
    struct Setter {
        // Each setter paired with the entry flag bit it controls.
        void (FCNote::*set)(bool);
        std::uint32_t bit;
    };
    for (const Setter& s :
         {Setter{&FCNote::_SetNoteDetailEntryFlag, entryflags::kNoteDetail},
          Setter{&FCNote::_SetArticulationEntryFlag, entryflags::kArticulation},
          Setter{&FCNote::_SetSpecialAltsEntryFlag, entryflags::kSpecialAlterations}}) {
        (note->*s.set)(true);
        // Setting true ORs only its bit into the entry flags, keeping the note and stem-up bits.
        EXPECT_EQ(Value(f.entries[0].flags), before | s.bit);
        EXPECT_EQ(Value(f.entries[0].notes[0].flags), 0x100u);  // the note record is not touched
        (note->*s.set)(false);
        EXPECT_EQ(Value(f.entries[0].flags), before);
    }
}

// Marks its own destruction, standing for the entry's articulation cache.
class DestructionWitness : public __FCBase {
  public:
    // The counter belongs to the test and must outlive the witness.
    explicit DestructionWitness(int* destroyed) : destroyed_(destroyed) {}
    ~DestructionWitness() override { ++*destroyed_; }

  private:
    int* destroyed_;
};

TEST(NoteEntry, OwnsItsArticulationCacheButNotItsRecordOrFrame) {
    FrameFixture f(1);
    SetNotes(f.entries[0], {{1, 0, 1}});
    const EXENTRY before = f.entries[0];
    int destroyed = 0;
    {
        FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
        // Setting a second cache destroys the first at once; leaving the scope destroys the second
        // along with the entry.
        entry._SetArticulationCache(new DestructionWitness(&destroyed));
        entry._SetArticulationCache(new DestructionWitness(&destroyed));
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2);
    // Destroying the entry writes nothing to its record or the frame.
    EXPECT_TRUE(SameBytes(f.entries[0], before));
    EXPECT_EQ(Value(f.frame.entries), f.entries.data());
}

TEST(NoteDebugDump, PrintsIDDisplacementAndRaiseLower) {
    FrameFixture f(1);
    SetNotes(f.entries[0], {{-3, 1, 6}});
    FCNoteEntry entry(&f.entries[0], &f.frame, nullptr);
    // The header, then the ID, then the displacement under the label Alteration, then raise/lower.
    EXPECT_EQ(ConsoleLines([&] { entry.GetNoteAt(0)->DebugDump(); }),
              (std::vector<std::string>{"======== DebugDump === Class Name: FCNote ========",
                                        "Note ID: 6", "Alteration: -3", "Raise/Lower: 1"}));
}

TEST(NoteEntryDebugDump, PrintsTheNotesThenTheEntryFields) {
    const std::uint32_t note = entryflags::kNote;
    Sequence s({{1024, note | entryflags::kBeamBeat | entryflags::kStemUp},
                {1024, note | entryflags::kArticulation}});
    // A negative entry number and position 2048 are printed as stored.
    s.frame.entries[1].entryNumber = -5;
    s.frame.entries[1].position = 2048;
    SetNotes(s.frame.entries[1], {{2, 0, 1}, {-1, -1, 3}});
    // The notes were written after the Sequence built entry 1, so its note objects are rebuilt
    // first.
    s[1]._UpdateNoteCollection();
    // The notes come first, each under an Object item line, then the entry's number, position,
    // duration and flags; the stem line is computed, not read from entry 1's own flags, which lack
    // stem up.
    EXPECT_EQ(ConsoleLines([&] { s[1].DebugDump(); }),
              (std::vector<std::string>{
                  "======== DebugDump === Class Name: FCNoteEntry ========",
                  "Array size: 10",
                  "Number of items: 2",
                  "===> Object item: 0",
                  "======== DebugDump === Class Name: FCNote ========",
                  "Note ID: 1",
                  "Alteration: 2",
                  "Raise/Lower: 0",
                  "===> Object item: 1",
                  "======== DebugDump === Class Name: FCNote ========",
                  "Note ID: 3",
                  "Alteration: -1",
                  "Raise/Lower: -1",
                  "Entry Number: -5",
                  "Duration position: 2048",
                  "Duration: 1024",
                  "Is note: TRUE",
                  "Beam/Beat: FALSE",
                  "Stem goes up: TRUE",  // follows the entry that begins its group
                  "Articulation Flag: TRUE",
              }));
}

}  // namespace
