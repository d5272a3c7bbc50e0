// The data-record base: loading, saving, stepping, deleting and cloning
// records of fixed and dynamic size through the host's data-record store.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "console_lines.h"
#include "record_test_classes.h"

namespace {

using namespace recordtests;
using FixedItem = Fixed<__FCNoInciOther>;

// Pointers as integers, to compare with the arguments in the host's call log.
std::uint64_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

class DataRecord : public RecordTest {};

// A fresh object holds no block or loaded size, and Save refuses without calling the host.
TEST_F(DataRecord, AFreshObjectHoldsNothingAndIsNotWritten) {
    FixedItem record;
    EXPECT_EQ(record.GetLoadedSize(), 0);
    EXPECT_EQ(record._GetDataBlock(), nullptr);
    EXPECT_EQ(record.GetCustomTag(), 0u);
    EXPECT_EQ(record.GetVersion(), kTessellaneVersion);
    EXPECT_EQ(std::memcmp(record._GetDataID().bytes, EDataID{}.bytes, 8), 0);
    EXPECT_FALSE(record.Save());
    EXPECT_EQ(Calls("FX_SaveEData"), 0);
}

// Load hands the host the tag, the address of the object's own data id, the block from Allocate
// and the object's own version.
TEST_F(DataRecord, LoadHandsTheHostTagDataIDBlockSizeAndVersion) {
    Store(kFixedTag, ItemID(3), {1, 2, 3, 4, 5, 6});
    FixedItem record(0x0E000000);
    ASSERT_TRUE(record.Load(3));
    EXPECT_EQ(record.GetLoadedSize(), 6);
    EXPECT_EQ(record._GetDataBlock(), record.record.data());
    EXPECT_EQ(HeldBytes(record), (Bytes{1, 2, 3, 4, 5, 6}));
    const auto loads = Logged("FX_LoadEData");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0][0], kFixedTag);
    EXPECT_EQ(loads[0][1], Address(&record._GetDataID()));
    EXPECT_EQ(loads[0][2], Address(record.record.data()));
    EXPECT_EQ(loads[0][4], 0x0E000000u);
}

// The fixed-size record reuses its in-object block; item 5, stored with 10 bytes, fills only the 6
// the class holds.
TEST_F(DataRecord, AFixedSizeRecordReusesItsBlockAndAFailedLoadUnloadsIt) {
    Store(kFixedTag, ItemID(3), {1, 1, 1, 1, 1, 1});
    Store(kFixedTag, ItemID(4), {2, 2, 2, 2, 2, 2});
    Store(kFixedTag, ItemID(5), Bytes(10, 7));  // longer than the class's record
    FixedItem record;
    ASSERT_TRUE(record.Load(3));
    ASSERT_TRUE(record.Load(4));
    EXPECT_EQ(record._GetDataBlock(), record.record.data());
    EXPECT_EQ(HeldBytes(record), Bytes(6, 2));
    ASSERT_TRUE(record.Load(5));
    EXPECT_EQ(HeldBytes(record), Bytes(6, 7)) << "never more than the record's size";

    // Item 9 is not stored: the loaded size drops to 0 while the block pointer stays the array,
    // and Save then refuses without a host call.
    EXPECT_FALSE(record.Load(9));
    EXPECT_EQ(record.GetLoadedSize(), 0);
    EXPECT_EQ(record._GetDataBlock(), record.record.data());
    EXPECT_FALSE(record.Save());
    EXPECT_EQ(Calls("FX_SaveEData"), 0);
}

// A dynamic record asks for a block of each record's size, 5 then 12 bytes, releasing the first
// before taking the second.
TEST_F(DataRecord, ADynamicSizeRecordGetsABlockOfEachRecordsSize) {
    Store(kDynamicTag, ItemID(1), Bytes(5, 0xA5));
    Store(kDynamicTag, ItemID(2), Bytes(12, 0x5A));
    Dynamic record;
    ASSERT_TRUE(record.Load(1));
    EXPECT_EQ(HeldBytes(record), Bytes(5, 0xA5));
    ASSERT_TRUE(record.Load(2));
    EXPECT_EQ(HeldBytes(record), Bytes(12, 0x5A));
    EXPECT_EQ(record.allocations, (std::vector<std::uint32_t>{5, 12}));
    EXPECT_EQ(record.releases, 1);

    // A record that is not stored has no size: the old block goes, no new one comes.
    EXPECT_FALSE(record.Load(7));
    EXPECT_EQ(record.releases, 2);
    EXPECT_EQ(record._GetDataBlock(), nullptr);
    EXPECT_EQ(record.GetLoadedSize(), 0);
}

// Save passes the class's fixed size and the object's version; a refused save returns false and
// the stored first byte stays 9.
TEST_F(DataRecord, SaveWritesTheLoadedRecordUnderItsDataID) {
    Store(kFixedTag, ItemID(3), Bytes(6, 1));
    FixedItem record;
    ASSERT_TRUE(record.Load(3));
    record.record[0] = 9;
    EXPECT_TRUE(record.Save());
    EXPECT_EQ(Stored(kFixedTag, ItemID(3)), (Bytes{9, 1, 1, 1, 1, 1}));
    const auto saves = Logged("FX_SaveEData");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0][3], kFixedSize);
    EXPECT_EQ(saves[0][4], kTessellaneVersion);

    simhost::Host().Faults().FailRecordCall(simhost::RecordCall::kSave, kFixedTag);
    record.record[0] = 8;
    EXPECT_FALSE(record.Save());
    EXPECT_EQ(Stored(kFixedTag, ItemID(3))[0], 9);
}

// Stepping goes 2, 5, 9 within kFixedTag; the third step finds nothing and leaves item 9 loaded.
TEST_F(DataRecord, LoadNextStepsToTheFollowingStoredRecord) {
    for (std::uint8_t item : {2, 5, 9}) Store(kFixedTag, ItemID(item), Bytes(6, item));
    Store(kDynamicTag, ItemID(1), Bytes(3, 1));  // another tag is not stepped into
    FixedItem record;
    ASSERT_TRUE(record.Load(2));
    ASSERT_TRUE(record.LoadNext());
    EXPECT_EQ(record.GetItemNo(), 5);
    EXPECT_EQ(HeldBytes(record), Bytes(6, 5));
    ASSERT_TRUE(record.LoadNext());
    EXPECT_EQ(record.GetItemNo(), 9);

    // Past the last record the object keeps what it holds.
    EXPECT_FALSE(record.LoadNext());
    EXPECT_EQ(record.GetItemNo(), 9);
    EXPECT_EQ(HeldBytes(record), Bytes(6, 9));
    // Each next call passes no buffer and no size, so it only moves the data id; three calls are
    // two steps and the failed one.
    for (const auto& call : Logged("FX_NextEData")) {
        EXPECT_EQ(call[2], 0u);  // no buffer
        EXPECT_EQ(call[3], 0u);  // no size
        EXPECT_EQ(call[4], kTessellaneVersion);
    }
    EXPECT_EQ(Calls("FX_NextEData"), 3);
}

// The next call moves the data id to item 3, then the injected load failure leaves the object
// unloaded at item 3.
TEST_F(DataRecord, LoadNextWhoseLoadFailsUnloadsTheObject) {
    Store(kFixedTag, ItemID(2), Bytes(6, 2));
    Store(kFixedTag, ItemID(3), Bytes(6, 3));
    FixedItem record;
    ASSERT_TRUE(record.Load(2));
    simhost::Host().Faults().FailRecordCall(simhost::RecordCall::kLoad, kFixedTag);
    EXPECT_FALSE(record.LoadNext());
    EXPECT_EQ(record.GetItemNo(), 3);
    EXPECT_EQ(record.GetLoadedSize(), 0);
}

// Makes a loaded record of either size kind with a version and custom tag of its own.
template <class Record>
std::unique_ptr<Record> LoadedRecord(std::uint32_t tag, const Bytes& bytes) {
    // A version and custom tag set here let the clone checks below see both carried over.
    auto record = std::make_unique<Record>(0x0E000000);
    record->SetCustomTag(0x1234);
    Store(tag, ItemID(4), bytes);
    EXPECT_TRUE(record->Load(4));
    return record;
}

// A clone must match in tag, data id, custom tag, version, size and bytes, yet own a different
// block: flipping a clone byte leaves the original unchanged.
template <class Record>
void ExpectIndependentClone(std::unique_ptr<Record> original) {
    std::unique_ptr<__FCBaseData> clone(original->CreateClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Tag(), original->Tag());
    EXPECT_EQ(std::memcmp(clone->_GetDataID().bytes, original->_GetDataID().bytes, 8), 0);
    EXPECT_EQ(clone->GetCustomTag(), 0x1234u);
    EXPECT_EQ(clone->GetVersion(), 0x0E000000u);
    EXPECT_EQ(clone->GetLoadedSize(), original->GetLoadedSize());
    EXPECT_EQ(HeldBytes(*clone), HeldBytes(*original));
    ASSERT_NE(clone->_GetDataBlock(), original->_GetDataBlock());
    const Bytes before = HeldBytes(*original);
    static_cast<std::uint8_t*>(clone->_GetDataBlock())[0] ^= 0xFF;
    EXPECT_EQ(HeldBytes(*original), before);
}

TEST_F(DataRecord, CreateCloneGivesAnEqualButSeparateRecord) {
    ExpectIndependentClone(LoadedRecord<FixedItem>(kFixedTag, {1, 2, 3, 4, 5, 6}));
    ExpectIndependentClone(LoadedRecord<Dynamic>(kDynamicTag, {1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // A fixed-size clone keeps its record inside itself.
    auto original = LoadedRecord<FixedItem>(kFixedTag, Bytes(6, 3));
    // For a fixed-size clone the block is the clone's own array, not a separate allocation.
    std::unique_ptr<__FCBaseData> clone(original->CreateClone());
    EXPECT_EQ(clone->_GetDataBlock(), static_cast<FixedItem*>(clone.get())->record.data());
}

// Cloning memory from an unloaded source keeps the target's six loaded bytes and block; cloning
// the unloaded object gives size 0 and no block.
TEST_F(DataRecord, CloningFromAnUnloadedSourceLeavesTheTargetAsItWas) {
    Store(kFixedTag, ItemID(4), Bytes(6, 4));
    FixedItem target;
    ASSERT_TRUE(target.Load(4));
    FixedItem unloaded;
    target.CloneMemoryFrom(&unloaded);
    EXPECT_EQ(target.GetLoadedSize(), 6);
    EXPECT_EQ(target._GetDataBlock(), target.record.data());

    std::unique_ptr<__FCBaseData> clone(unloaded.CreateClone());
    EXPECT_EQ(clone->GetLoadedSize(), 0);
    EXPECT_EQ(clone->_GetDataBlock(), nullptr);
}

// The target's 4-byte block of item 1 is released once and replaced by item 2's 8 bytes, and the
// item number comes along.
TEST_F(DataRecord, CloningIntoADynamicRecordReleasesTheBlockItHeld) {
    Store(kDynamicTag, ItemID(1), Bytes(4, 1));
    Store(kDynamicTag, ItemID(2), Bytes(8, 2));
    Dynamic source;
    Dynamic target;
    ASSERT_TRUE(source.Load(2));
    ASSERT_TRUE(target.Load(1));
    target.CloneFrom(&source);
    EXPECT_EQ(target.releases, 1);
    EXPECT_EQ(HeldBytes(target), Bytes(8, 2));
    EXPECT_EQ(target.GetItemNo(), 2);
}

// Deleting removes the stored record while the object keeps its 6 bytes and item 4; a second
// delete fails, and Save writes the record back from what the object holds.
TEST_F(DataRecord, DeleteDataRemovesTheStoredRecordButNotWhatTheObjectHolds) {
    Store(kFixedTag, ItemID(4), Bytes(6, 4));
    FixedItem record;
    ASSERT_TRUE(record.Load(4));
    EXPECT_TRUE(record.DeleteData());
    EXPECT_TRUE(Stored(kFixedTag, ItemID(4)).empty());
    EXPECT_EQ(record.GetLoadedSize(), 6);
    EXPECT_EQ(record.GetItemNo(), 4);
    EXPECT_FALSE(record.DeleteData()) << "nothing left to delete";

    EXPECT_TRUE(record.Save());
    EXPECT_EQ(Stored(kFixedTag, ItemID(4)), Bytes(6, 4));
    const auto deletes = Logged("FX_DeleteEData");
    ASSERT_EQ(deletes.size(), 2u);
    // The first delete passes the address of the object's data id and its version.
    EXPECT_EQ(deletes[0][1], Address(&record._GetDataID()));
    EXPECT_EQ(deletes[0][2], kTessellaneVersion);
}

// An unloaded object dumps block 0 and size 0; once loaded, the block address is printed.
TEST_F(DataRecord, DebugDumpShowsBlockAndLoadedSize) {
    Fixed<__FCInciOther> record;
    EXPECT_EQ(ConsoleLines([&] { record.DebugDump(); }),
              (std::vector<std::string>{"======== DebugDump === Class Name: __FCOther ========",
                                        "Data block:  0", "Loaded size:  0"}));
    Store(kFixedTag, ItemID(1, 2), Bytes(6, 1));
    ASSERT_TRUE(record.Load(1, 2));
    // The dump shows the block address cut to its low 32 bits as a signed number, so low bits
    // 0x80000010 would print as -2147483632.
    const auto address =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(Address(record.record.data())));
    EXPECT_EQ(
        ConsoleLines([&] { record.DebugDump(); }),
        (std::vector<std::string>{"======== DebugDump === Class Name: __FCOther ========",
                                  "Data block:  " + std::to_string(address), "Loaded size:  6"}));
}

}  // namespace
