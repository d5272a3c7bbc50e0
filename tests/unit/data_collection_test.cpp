// Data-record collections: every record of a kind, every increment of one
// item, and the details of one note entry with their gapless removal.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console_lines.h"
#include "record_test_classes.h"
#include "tessellane_collections.h"

namespace {

using namespace recordtests;

constexpr std::uint32_t kItemTag = Tag4('z', 'C', 'I', 'T');
constexpr std::uint32_t kOtherItemTag = Tag4('z', 'C', 'I', 'O');

// A fixed-size record of any identity kind that honours a custom tag, as the
// record classes chosen by a collection's element tag do, and counts the
// objects alive so that tests see every element freed exactly once.
template <class Kind>
class Counted : public Kind {
  public:
    explicit Counted(std::uint32_t version) : Kind(version) { ++alive; }
    ~Counted() override { --alive; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    std::uint32_t Tag() override {
        return this->GetCustomTag() != 0 ? this->GetCustomTag() : kItemTag;
    }
    std::uint32_t DataSize() override { return kFixedSize; }
    void* Allocate() override { return record.data(); }
    __FCBaseData* CreateObject(std::uint32_t version) override { return new Counted(version); }

    std::array<std::uint8_t, kFixedSize> record{};
    static inline int alive = 0;
};

using ItemRecord = Counted<__FCNoInciOther>;
using InciRecord = Counted<__FCInciOther>;

class ItemRecords : public __FCCollectionData {
  public:
    __FCBaseData* CreateElement(std::uint32_t version) override { return new ItemRecord(version); }
};

// Records with increments loaded through the every-record walk.
class InciRecordsByWalk : public __FCCollectionData {
  public:
    __FCBaseData* CreateElement(std::uint32_t version) override { return new InciRecord(version); }
};

class InciRecords : public __FCCollectionInciOther {
  public:
    __FCInciOther* CreateElement(std::uint32_t version) override { return new InciRecord(version); }
};

template <class Record>
Record* At(__FCCollection& collection, std::int32_t index) {
    return static_cast<Record*>(collection.GetItemAt(index));
}

// What a collection of records holds, element by element.
std::vector<Bytes> HeldRecords(__FCCollection& collection) {
    std::vector<Bytes> held;
    for (std::int32_t i = 0; i < collection.GetCount(); ++i) {
        held.push_back(HeldBytes(*At<__FCBaseData>(collection, i)));
    }
    return held;
}

std::vector<int> ItemNumbers(__FCCollection& collection) {
    std::vector<int> numbers;
    for (std::int32_t i = 0; i < collection.GetCount(); ++i) {
        numbers.push_back(At<__FCBaseData>(collection, i)->_GetDataID().other.cmper);
    }
    return numbers;
}

std::vector<int> Increments(__FCCollection& collection) {
    std::vector<int> incis;
    for (std::int32_t i = 0; i < collection.GetCount(); ++i) {
        incis.push_back(At<__FCBaseData>(collection, i)->_GetDataID().other.inci);
    }
    return incis;
}

class DataCollection : public RecordTest {
  protected:
    void SetUp() override {
        RecordTest::SetUp();
        ItemRecord::alive = 0;
        InciRecord::alive = 0;
    }
};

TEST_F(DataCollection, LoadAllClonesEveryRecordFromItemOneInTheHostsOrder) {
    for (std::uint8_t item : {0, 1, 2, 5}) Store(kItemTag, ItemID(item), Bytes(6, item));
    Store(kOtherItemTag, ItemID(3), Bytes(6, 3));  // another kind is not reached
    {
        ItemRecords records;
        records.LoadAll(kTessellaneVersion);

        EXPECT_EQ(ItemNumbers(records), (std::vector<int>{1, 2, 5})) << "item 0 is never first";
        EXPECT_EQ(HeldRecords(records),
                  (std::vector<Bytes>{Bytes(6, 1), Bytes(6, 2), Bytes(6, 5)}));
        EXPECT_EQ(ItemRecord::alive, 3) << "the working element is destroyed after the walk";
        for (std::int32_t i = 0; i < records.GetCount(); ++i) {
            EXPECT_EQ(At<ItemRecord>(records, i)->GetVersion(), kTessellaneVersion);
        }
        // Each element holds its own copy of the record.
        At<ItemRecord>(records, 0)->record[0] = 77;
        EXPECT_EQ(At<ItemRecord>(records, 1)->record[0], 2);
        EXPECT_EQ(Stored(kItemTag, ItemID(1)), Bytes(6, 1));
    }
    EXPECT_EQ(ItemRecord::alive, 0) << "the collection frees its elements";
}

TEST_F(DataCollection, LoadingAgainReplacesTheElements) {
    for (std::uint8_t item : {1, 2, 3}) Store(kItemTag, ItemID(item), Bytes(6, item));
    ItemRecords records;
    records.LoadAll(kTessellaneVersion);
    ASSERT_EQ(records.GetCount(), 3);

    simhost::Host().Document().Records().Erase(
        simhost::Host().Document().Records().KeyOf(kItemTag, ItemID(2)));
    records.LoadAll(kTessellaneVersion);
    EXPECT_EQ(ItemNumbers(records), (std::vector<int>{1, 3}));
    EXPECT_EQ(ItemRecord::alive, 2) << "the first load's elements are freed";

    records.LoadAll(kTessellaneVersion);
    EXPECT_EQ(ItemNumbers(records), (std::vector<int>{1, 3})) << "not appended";
    EXPECT_EQ(ItemRecord::alive, 2);
}

TEST_F(DataCollection, AKindWithoutItemOneLoadsNothingAndEmptiesTheCollection) {
    Store(kItemTag, ItemID(1), Bytes(6, 1));
    ItemRecords records;
    records.LoadAll(kTessellaneVersion);
    ASSERT_EQ(records.GetCount(), 1);

    simhost::Host().Document().Records().Erase(
        simhost::Host().Document().Records().KeyOf(kItemTag, ItemID(1)));
    Store(kItemTag, ItemID(2), Bytes(6, 2));  // the walk starts at item 1
    records.LoadAll(kTessellaneVersion);
    EXPECT_EQ(records.GetCount(), 0);
    EXPECT_EQ(ItemRecord::alive, 0);
}

TEST_F(DataCollection, AKindKeyedByIncrementIsEmptyThroughTheEveryRecordWalk) {
    Store(kItemTag, ItemID(1, 0), Bytes(6, 1));
    InciRecordsByWalk records;
    records.LoadAll(kTessellaneVersion);
    EXPECT_EQ(records.GetCount(), 0);
    EXPECT_EQ(Calls("FX_LoadEData") + Calls("FX_NextEData"), 0);
    EXPECT_EQ(InciRecord::alive, 0);
}

TEST_F(DataCollection, TheElementTagChoosesTheKindAndStaysOnTheElements) {
    Store(kItemTag, ItemID(1), Bytes(6, 1));
    Store(kOtherItemTag, ItemID(1), Bytes(6, 11));
    Store(kOtherItemTag, ItemID(2), Bytes(6, 12));
    ItemRecords records;
    records.SetElementTag(kOtherItemTag);
    records.LoadAll(kTessellaneVersion);

    ASSERT_EQ(HeldRecords(records), (std::vector<Bytes>{Bytes(6, 11), Bytes(6, 12)}));
    for (std::int32_t i = 0; i < records.GetCount(); ++i) {
        EXPECT_EQ(At<ItemRecord>(records, i)->GetCustomTag(), kOtherItemTag);
    }
    // Saving an element writes to the kind it came from.
    At<ItemRecord>(records, 1)->record[0] = 99;
    ASSERT_TRUE(At<ItemRecord>(records, 1)->Save());
    EXPECT_EQ(Stored(kOtherItemTag, ItemID(2))[0], 99);

    records.SetElementTag(0);
    records.LoadAll(kTessellaneVersion);
    ASSERT_EQ(HeldRecords(records), (std::vector<Bytes>{Bytes(6, 1)}));
    EXPECT_EQ(At<ItemRecord>(records, 0)->GetCustomTag(), 0u);
}

TEST_F(DataCollection, AnItemsIncrementsLoadUpToTheFirstGap) {
    for (std::uint8_t inci : {0, 1, 3}) {
        Store(kItemTag, ItemID(7, inci), Bytes(6, static_cast<std::uint8_t>(70 + inci)));
    }
    Store(kItemTag, ItemID(8, 2), Bytes(6, 82));  // the next item is not reached
    InciRecords records;
    records.LoadAllForItem(7, kTessellaneVersion);

    EXPECT_EQ(Increments(records), (std::vector<int>{0, 1}));
    EXPECT_EQ(ItemNumbers(records), (std::vector<int>{7, 7}));
    EXPECT_EQ(HeldRecords(records), (std::vector<Bytes>{Bytes(6, 70), Bytes(6, 71)}));
    EXPECT_EQ(Calls("FX_LoadEData"), 3) << "the walk stops at increment 2";
    EXPECT_EQ(InciRecord::alive, 2);

    records.LoadAllForItem(7, kTessellaneVersion);
    EXPECT_EQ(Increments(records), (std::vector<int>{0, 1})) << "a second load replaces";

    records.LoadAllForItem(8, kTessellaneVersion);
    EXPECT_EQ(records.GetCount(), 0) << "an item without increment 0 has none";
    EXPECT_EQ(InciRecord::alive, 0);
}

TEST_F(DataCollection, AnItemsIncrementsFollowTheElementTag) {
    Store(kItemTag, ItemID(4, 0), Bytes(6, 40));
    Store(kOtherItemTag, ItemID(4, 0), Bytes(6, 140));
    Store(kOtherItemTag, ItemID(4, 1), Bytes(6, 141));
    InciRecords records;
    records.SetElementTag(kOtherItemTag);
    records.LoadAllForItem(4, kTessellaneVersion);
    ASSERT_EQ(HeldRecords(records), (std::vector<Bytes>{Bytes(6, 140), Bytes(6, 141)}));
    EXPECT_EQ(At<InciRecord>(records, 1)->GetCustomTag(), kOtherItemTag);
}

TEST_F(DataCollection, TheLastIncrementDoesNotWrapIntoTheNegativeOnes) {
    // A host that answers every load: the walk still ends.
    simhost::Host().SetCallLogging(false);
    simhost::Host().SetRawResult("FX_LoadEData", 1);
    InciRecords records;
    records.LoadAllForItem(1, kTessellaneVersion);
    ASSERT_EQ(records.GetCount(), 32768);
    EXPECT_EQ(At<InciRecord>(records, 32767)->_GetDataID().other.inci, 32767);
}

TEST_F(DataCollection, DumpsNameTheCollectionAndDumpEachElement) {
    Store(kItemTag, ItemID(1), Bytes(6, 1));
    ItemRecords records;
    records.LoadAll(kTessellaneVersion);
    const auto lines = ConsoleLines([&] { records.DebugDump(); });
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "======== DebugDump === Class Name: __FCCollectionData ========");
    EXPECT_EQ(lines[1], "Array size:  10");
    EXPECT_EQ(lines[2], "Number of items:  1");
    EXPECT_EQ(lines[3], "===> Object item:  0");
    EXPECT_EQ(lines[4], "======== DebugDump === Class Name: __FCNoInciOther ========");
    EXPECT_EQ(lines[7], "dataid.other.cmper:  1");

    InciRecords incis;
    const auto inciLines = ConsoleLines([&] { incis.DebugDump(); });
    ASSERT_EQ(inciLines.size(), 3u);
    EXPECT_EQ(inciLines[0], "======== DebugDump === Class Name: __FCCollectionInciOther ========");
}

}  // namespace
