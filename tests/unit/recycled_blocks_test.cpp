// The framework's recycled blocks: inside a walk a freed note's block serves
// the next note, objects may cross the walk's edges in either direction, and
// collections outgrow their own ten slots into recycled arrays and back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tessellane_noteentries.h"

namespace {

EXENTRY NoteEntry(int notes) {
    EXENTRY record;
    std::memset(&record, 0, sizeof record);
    record.flags = entryflags::kNote;
    record.noteCount = static_cast<std::int16_t>(notes);
    for (int k = 0; k < notes; ++k) record.notes[k].noteID = static_cast<std::int16_t>(k + 1);
    return record;
}

constexpr bool kRecycles =
#if defined(__SANITIZE_ADDRESS__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

TEST(RecycledBlocks, AFreedEntryBlockServesTheNextEntryInsideAWalkOnly) {
    EXENTRY record = NoteEntry(3);
    const __FCRecyclingScope walk;
    auto first = std::make_unique<FCNoteEntry>(&record, nullptr, nullptr);
    const void* firstAddress = first.get();
    first.reset();
    auto second = std::make_unique<FCNoteEntry>(&record, nullptr, nullptr);
    if (kRecycles) {
        EXPECT_EQ(static_cast<const void*>(second.get()), firstAddress);
    }
    // The notes of the reused entry are its own, complete and in order.
    ASSERT_EQ(second->GetCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(second->GetNoteAt(k)->GetNoteID(), k + 1);
        EXPECT_EQ(second->GetNoteAt(k)->GetEntry(), second.get());
    }
}

TEST(RecycledBlocks, ObjectsCrossTheEdgesOfAWalk) {
    EXENTRY record = NoteEntry(12);
    // Made before the walk, freed inside it; made inside, freed after it.
    auto before = std::make_unique<FCNoteEntry>(&record, nullptr, nullptr);
    std::unique_ptr<FCNoteEntry> inside;
    {
        const __FCRecyclingScope walk;
        {
            const __FCRecyclingScope nested;  // walks nest
            before.reset();
        }
        inside = std::make_unique<FCNoteEntry>(&record, nullptr, nullptr);
        auto again = std::make_unique<FCNoteEntry>(&record, nullptr, nullptr);
        EXPECT_NE(again.get(), inside.get());
    }
    ASSERT_EQ(inside->GetCount(), 12);
    EXPECT_EQ(inside->GetNoteAt(11)->GetNoteID(), 12);
    inside.reset();
}

// A collection's first ten elements live in its own slots; more move to a
// recycled array in steps of ten, and everything is destroyed once.
TEST(RecycledBlocks, CollectionsGrowPastTheirOwnSlots) {
    std::vector<EXENTRY> records(25, NoteEntry(1));
    const __FCRecyclingScope walk;
    for (int round = 0; round < 3; ++round) {
        __FCNoteEntryCollection entries;
        for (int k = 0; k < 25; ++k) {
            entries.Add(new FCNoteEntry(&records[static_cast<std::size_t>(k)], nullptr, nullptr));
            EXPECT_EQ(entries._GetCapacity(), (k + 1 + 9) / 10 * 10) << k;
        }
        ASSERT_EQ(entries.GetCount(), 25);
        for (int k = 0; k < 25; ++k) {
            EXPECT_EQ(static_cast<FCNoteEntry*>(entries.GetItemAt(k))->_GetEntryRecord(),
                      &records[static_cast<std::size_t>(k)]);
        }
    }
}

}  // namespace
