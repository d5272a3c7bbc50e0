// A note entry's articulations: the cache an entry keeps of them, and the
// copying of another entry's articulations after the entry's own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hostbind.h"
#include "sim_tags.h"
#include "simhost.h"
#include "tessellane_articulations.h"
#include "tessellane_noteentries.h"

namespace {

using simhost::Host;
using Bytes = std::vector<std::uint8_t>;

// Tests a note entry's articulation cache and AddArticulations against the simulated host's record
// store, where articulation records are keyed by tag, entry number and an increment counting up
// from 0. StoreArticulations writes records, StoredDefinitions reads their definitions back up to
// the first missing increment, and Definitions reads the same values out of a loaded
// FCArticulations. SetUp resets the host before each test, so every test starts from an empty
// store with entry 20 as the source, flagged as having articulations, and entry 30 as the target,
// which is not.
constexpr std::uint32_t kArticulationTag = simhost::tags::kArticulation;
constexpr std::int32_t kSourceNumber = 20;
constexpr std::int32_t kTargetNumber = 30;

simhost::RecordStore& Store() {
    return Host().Document().Records();
}

// Articulations use the entry-detail ID: the entry number plus the increment.
EDataID ArticulationID(std::int32_t entryNumber, std::int16_t inci) {
    EDataID id = EntryDetailDataID(entryNumber, inci);
    return id;
}

simhost::RecordKey ArticulationKey(std::int32_t entryNumber, std::int16_t inci) {
    return Store().KeyOf(kArticulationTag, ArticulationID(entryNumber, inci));
}

// An articulation record whose position bytes tell copies apart.
Bytes ArticulationBytes(std::int16_t definition, std::uint8_t mark) {
    // Byte 0 holds only the low byte of the definition and byte 1 is always zero, so
    // StoredDefinitions reads back definitions 0 to 255 unchanged; the mark goes into bytes 2 and
    // 6.
    return {static_cast<std::uint8_t>(definition), 0, mark, 0, 0xC4, 0xC5, mark, 0, 0xC8, 0xC9};
}

// Stores the definitions as the entry's articulations 0, 1, 2 ...; each
// record's mark is the definition plus `mark`.
void StoreArticulations(std::int32_t entryNumber, const std::vector<std::int16_t>& definitions,
                        std::uint8_t mark = 0) {
    std::int16_t inci = 0;
    for (const std::int16_t definition : definitions) {
        // Only increments 0 to size-1 are written; records left at higher increments by an earlier
        // call stay, which is why the copy cases erase both entries first.
        Store().Put(ArticulationKey(entryNumber, inci++),
                    ArticulationBytes(definition, static_cast<std::uint8_t>(definition + mark)));
    }
}

// The definitions of the entry's stored articulations, increment by increment.
std::vector<std::int16_t> StoredDefinitions(std::int32_t entryNumber) {
    std::vector<std::int16_t> definitions;
    // The walk stops at the first missing increment, so a record stored past a gap is never
    // reported.
    for (std::int16_t inci = 0;; ++inci) {
        const Bytes* bytes = Store().Find(ArticulationKey(entryNumber, inci));
        if (bytes == nullptr) return definitions;
        // Little-endian read of bytes 0 and 1.
        definitions.push_back(static_cast<std::int16_t>((*bytes)[0] | ((*bytes)[1] << 8)));
    }
}

// The cached objects' IDs in cache order, for comparison with StoredDefinitions.
std::vector<std::int16_t> Definitions(const FCArticulations& articulations) {
    std::vector<std::int16_t> definitions;
    for (std::int32_t i = 0; i < articulations.GetCount(); ++i) {
        definitions.push_back(articulations.GetArticulationAt(i)->GetID());
    }
    return definitions;
}

class NoteEntryArticulationsTest : public testing::Test {
  protected:
    void SetUp() override {
        // The store is emptied here, so records from one test never reach the next.
        Host().Reset();
        sourceRecord.entryNumber = kSourceNumber;
        sourceRecord.flags = entryflags::kNote | entryflags::kArticulation;
        targetRecord.entryNumber = kTargetNumber;
        targetRecord.flags = entryflags::kNote;
        // The entries have no frame and no previous entry; only the entry number and flags of
        // their records are set.
        source = std::make_unique<FCNoteEntry>(&sourceRecord, nullptr, nullptr);
        target = std::make_unique<FCNoteEntry>(&targetRecord, nullptr, nullptr);
    }

    FCArticulations* Cache(FCNoteEntry& entry) {
        // Null both when no cache has been built and when the cache is not an FCArticulations.
        return dynamic_cast<FCArticulations*>(entry._GetArticulationCache());
    }

    // Declared before the entries, so they are destroyed after them; each entry keeps a pointer to
    // its record.
    EXENTRY sourceRecord{};
    EXENTRY targetRecord{};
    std::unique_ptr<FCNoteEntry> source;
    std::unique_ptr<FCNoteEntry> target;
};

TEST_F(NoteEntryArticulationsTest, TheCacheIsLoadedReloadedAndKeptWhenNoneAreLeft) {
    // With no records, caching leaves no cache at all rather than an empty one.
    source->CacheArticulations();
    EXPECT_EQ(source->_GetArticulationCache(), nullptr);

    StoreArticulations(kSourceNumber, {4, 6});
    source->CacheArticulations();
    FCArticulations* first = Cache(*source);
    ASSERT_NE(first, nullptr);
    // The cache points back at the entry it was loaded for.
    EXPECT_EQ(first->GetNoteEntry(), source.get());
    EXPECT_EQ(Definitions(*first), (std::vector<std::int16_t>{4, 6}));

    // Increments 0 and 1 are rewritten with the same values and increment 2 is added, so the next
    // CacheArticulations reloads to three.
    StoreArticulations(kSourceNumber, {4, 6, 8});
    source->CacheArticulations();
    ASSERT_NE(Cache(*source), nullptr);
    EXPECT_EQ(Definitions(*Cache(*source)), (std::vector<std::int16_t>{4, 6, 8}));

    // EraseOwner given increment 0's key clears every articulation record of the entry, as the
    // copy loop below relies on; caching with none left keeps the previous load instead of
    // dropping it.
    Store().EraseOwner(ArticulationKey(kSourceNumber, 0));
    source->CacheArticulations();
    ASSERT_NE(Cache(*source), nullptr);
    EXPECT_EQ(Definitions(*Cache(*source)), (std::vector<std::int16_t>{4, 6, 8}));
}

TEST_F(NoteEntryArticulationsTest, CopiesFollowTheEntrysOwnArticulations) {
    // Worked case: own {5, 9} with source {1, 5, 2, 9, 3} and skipping gives {5, 9, 1, 2, 3}, as 5
    // and 9 are already the target's. The case {}, {7, 7}, true keeps both 7s, so duplicates are
    // checked only against the target's own articulations, not against copies made in the same
    // call.
    const struct {
        std::vector<std::int16_t> own;
        std::vector<std::int16_t> from;
        bool skipDuplicates;
        std::vector<std::int16_t> after;
    } cases[] = {
        {{5}, {5, 7, 5}, false, {5, 5, 7, 5}},
        {{5}, {5, 7, 9}, true, {5, 7, 9}},
        {{5, 9}, {1, 5, 2, 9, 3}, true, {5, 9, 1, 2, 3}},
        {{}, {7, 7}, true, {7, 7}},
        {{}, {3, 4}, false, {3, 4}},
        {{5, 7}, {5, 7}, true, {5, 7}},
        {{5}, {}, false, {5}},
    };
    for (const auto& c : cases) {
        Store().EraseOwner(ArticulationKey(kTargetNumber, 0));
        Store().EraseOwner(ArticulationKey(kSourceNumber, 0));
        // AddArticulations sets the target's articulation flag, so it is cleared before each case.
        targetRecord.flags = entryflags::kNote;
        StoreArticulations(kTargetNumber, c.own);
        // Source records carry mark 100 so copies can be told from the target's own records, whose
        // mark is 0.
        StoreArticulations(kSourceNumber, c.from, 100);
        const auto copied =
            static_cast<std::size_t>(target->AddArticulations(source.get(), c.skipDuplicates));
        // The return value is the number of copies stored, e.g. 5 - 2 = 3 in the third case.
        EXPECT_EQ(copied, c.after.size() - c.own.size());
        EXPECT_EQ(StoredDefinitions(kTargetNumber), c.after);
        // In every case here the flag is on only when at least one copy was stored.
        EXPECT_EQ(target->IsArticulationFlag(), copied > 0);
        EXPECT_EQ(StoredDefinitions(kSourceNumber), c.from);
        // Each copy carries the source record's bytes.
        for (std::size_t inci = c.own.size(); inci < c.after.size(); ++inci) {
            const std::int16_t definition = c.after[inci];
            EXPECT_EQ(
                *Store().Find(ArticulationKey(kTargetNumber, static_cast<std::int16_t>(inci))),
                ArticulationBytes(definition, static_cast<std::uint8_t>(definition + 100)));
        }
    }
}

TEST_F(NoteEntryArticulationsTest, CopiesTheSourcesCacheAndLeavesItKeyedToTheSource) {
    StoreArticulations(kSourceNumber, {3, 4});
    source->CacheArticulations();
    // With the source's records erased, the copies below can only come from the source's cache.
    Store().EraseOwner(ArticulationKey(kSourceNumber, 0));
    StoreArticulations(kTargetNumber, {8});

    EXPECT_EQ(target->AddArticulations(source.get(), false), 2);
    EXPECT_EQ(StoredDefinitions(kTargetNumber), (std::vector<std::int16_t>{8, 3, 4}));
    FCArticulations* cache = Cache(*source);
    ASSERT_NE(cache, nullptr);
    for (std::int16_t inci = 0; inci < 2; ++inci) {
        const FCArticulation* cached = cache->GetArticulationAt(inci);
        // Unary plus reads the packed fields by value; after copying, each cached item still names
        // the source's entry number and its own increment, with no connected entry.
        EXPECT_EQ(+cached->_GetDataID().entryDetail.entryNumber, kSourceNumber);
        EXPECT_EQ(+cached->_GetDataID().entryDetail.inci, inci);
        EXPECT_EQ(cached->GetConnectNoteEntry(), nullptr);
    }
}

TEST_F(NoteEntryArticulationsTest, CountsOnlyWhatTheHostStoredAndLeavesNoGap) {
    StoreArticulations(kSourceNumber, {1, 2, 3});
    StoreArticulations(kTargetNumber, {9});
    // The host refuses every save at the target's increment 2: the copy of 1
    // is stored at increment 1, the others are refused in turn at 2, and
    // none goes further, where it would leave a gap.
    Host().Faults().FailRecordCall(simhost::RecordCall::kSave, kArticulationTag,
                                   ArticulationID(kTargetNumber, 2));
    EXPECT_EQ(target->AddArticulations(source.get(), false), 1);
    EXPECT_EQ(StoredDefinitions(kTargetNumber), (std::vector<std::int16_t>{9, 1}));
    EXPECT_TRUE(target->IsArticulationFlag());

    // Without an ID the fault refuses every articulation save.
    Host().Faults().FailRecordCall(simhost::RecordCall::kSave, kArticulationTag);
    targetRecord.flags = entryflags::kNote;
    EXPECT_EQ(target->AddArticulations(source.get(), false), 0);
    EXPECT_EQ(StoredDefinitions(kTargetNumber), (std::vector<std::int16_t>{9, 1}));
    // With nothing stored, the flag cleared above stays off.
    EXPECT_FALSE(target->IsArticulationFlag());
}

TEST_F(NoteEntryArticulationsTest, AnEntryCopiesItsOwnArticulationsAfterThemselves) {
    StoreArticulations(kTargetNumber, {5, 7});
    // With skipping, every source articulation is already the target's own, so none is copied;
    // without skipping, only the two present before the call are copied, not the copies made
    // during it.
    EXPECT_EQ(target->AddArticulations(target.get(), true), 0);
    EXPECT_EQ(target->AddArticulations(target.get(), false), 2);
    EXPECT_EQ(StoredDefinitions(kTargetNumber), (std::vector<std::int16_t>{5, 7, 5, 7}));
}

TEST_F(NoteEntryArticulationsTest, AnEntryTheHostHasNotNumberedHasNoneToReadOrWrite) {
    // Records left under number 0 belong to no entry.
    StoreArticulations(0, {6});
    StoreArticulations(kSourceNumber, {1, 2});
    EXENTRY unnumberedRecord{};
    unnumberedRecord.flags = entryflags::kNote;
    FCNoteEntry unnumbered(&unnumberedRecord, nullptr, nullptr);
    // Counting starts here, so the store writes above are not counted.
    Host().ResetCallCounts();

    unnumbered.CacheArticulations();
    EXPECT_EQ(Cache(unnumbered), nullptr);
    // Loading an FCArticulations directly for the unnumbered entry also finds nothing, though
    // records exist under 0.
    FCArticulations articulations(&unnumbered);
    articulations.LoadAll(kTessellaneVersion);
    EXPECT_EQ(articulations.GetCount(), 0);
    EXPECT_EQ(unnumbered.AddArticulations(source.get(), false), 0);
    EXPECT_FALSE(unnumbered.IsArticulationFlag());
    EXPECT_EQ(Host().TotalCalls(), 0) << "number 0 is neither read nor written";

    // As a source the unnumbered entry yields nothing either, and the records under number 0 stay
    // in place.
    EXPECT_EQ(target->AddArticulations(&unnumbered, false), 0);
    EXPECT_FALSE(target->IsArticulationFlag());
    EXPECT_EQ(StoredDefinitions(kTargetNumber), std::vector<std::int16_t>{});
    EXPECT_EQ(StoredDefinitions(0), (std::vector<std::int16_t>{6}));
}

TEST_F(NoteEntryArticulationsTest, NothingIsCopiedWithoutEntryRecordsOrASource) {
    StoreArticulations(kSourceNumber, {1});
    FCNoteEntry recordless(nullptr, nullptr, nullptr);
    // Only the three calls below are counted; each returns 0 without reaching the host.
    Host().ResetCallCounts();
    EXPECT_EQ(target->AddArticulations(nullptr, false), 0);
    EXPECT_EQ(recordless.AddArticulations(source.get(), false), 0);
    EXPECT_EQ(target->AddArticulations(&recordless, false), 0);
    EXPECT_EQ(Host().TotalCalls(), 0);
    EXPECT_FALSE(target->IsArticulationFlag());
}

}  // namespace
