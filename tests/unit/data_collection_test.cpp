// Data-record collections: every record of a kind, every increment of one
// item, and the details of one note entry with their gapless removal.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "console_lines.h"
#include "record_test_classes.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_entrydetail.h"
#include "tessellane_noteentries.h"

namespace {

using namespace recordtests;

// Tags for two kinds of item records and two kinds of entry-detail records; each pair lets a test
// check that a load reaches only the kind it is given.
constexpr std::uint32_t kItemTag = Tag4('z', 'C', 'I', 'T');
constexpr std::uint32_t kOtherItemTag = Tag4('z', 'C', 'I', 'O');
constexpr std::uint32_t kDetailTag = Tag4('z', 'C', 'E', 'D');
constexpr std::uint32_t kOtherDetailTag = Tag4('z', 'C', 'E', 'O');

// A fixed-size record of any identity kind that honours a custom tag, as the
// record classes chosen by a collection's element tag do, and counts the
// objects alive so that tests see every element freed exactly once.
template <class Kind, std::uint32_t kDefaultTag = kItemTag>
class Counted : public Kind {
  public:
    // Each construction and destruction moves the counter, so tests compare it with the number of
    // elements a collection should own at that moment.
    explicit Counted(std::uint32_t version) : Kind(version) { ++alive; }
    ~Counted() override { --alive; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

    // A non-zero custom tag wins over the default; this is how an element loaded under a
    // collection's element tag keeps that kind, as the save check below shows.
    std::uint32_t Tag() override {
        return this->GetCustomTag() != 0 ? this->GetCustomTag() : kDefaultTag;
    }
    // The record lives inside the object: Allocate hands out the in-object array and DataSize
    // reports its fixed length, so a load needs no separate block.
    std::uint32_t DataSize() override { return kFixedSize; }
    void* Allocate() override { return record.data(); }
    // Makes a fresh object of this same class with the given version, so objects the base creates
    // through it are counted too.
    __FCBaseData* CreateObject(std::uint32_t version) override { return new Counted(version); }

    std::array<std::uint8_t, kFixedSize> record{};
    // Inline static, one counter per instantiation, so ItemRecord, InciRecord and DetailRecord are
    // counted apart.
    static inline int alive = 0;
};

using ItemRecord = Counted<__FCNoInciOther>;
using InciRecord = Counted<__FCInciOther>;
using DetailRecord = Counted<__FCEntryDetail, kDetailTag>;

class ItemRecords : public __FCCollectionData {
  public:
    __FCBaseData* CreateElement(std::uint32_t version) override { return new ItemRecord(version); }
};

// Records with increments loaded through the every-record walk.
class InciRecordsByWalk : public __FCCollectionData {
  public:
    __FCBaseData* CreateElement(std::uint32_t version) override { return new InciRecord(version); }
};

// Collection for one item's increments; its factory returns InciRecord, so LoadAllForItem fills it
// with counted records.
class InciRecords : public __FCCollectionInciOther {
  public:
    __FCInciOther* CreateElement(std::uint32_t version) override { return new InciRecord(version); }
};

class DetailRecords : public __FCCollectionEntryDetail {
  public:
    using __FCCollectionEntryDetail::__FCCollectionEntryDetail;
    // Elements are DetailRecords, which use kDetailTag unless a custom tag is set; the note entry
    // comes through the inherited constructor.
    __FCEntryDetail* CreateElement(std::uint32_t version) override {
        return new DetailRecord(version);
    }
};

// No check is made on the cast, so the class must match what the collection's factory made.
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

// Reads the other view of each data id, which fits item records; detail elements are read through
// DetailIncrements instead.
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
    // The counters are static and outlive each test, so they are zeroed after the base setup and
    // before every test.
    void SetUp() override {
        RecordTest::SetUp();
        ItemRecord::alive = 0;
        InciRecord::alive = 0;
        DetailRecord::alive = 0;
    }
};

// Items 0, 1, 2 and 5 are stored under kItemTag and item 3 under another tag; the walk yields 1, 2
// and 5, and the inner block ends with the collection destroyed.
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
        // Editing an element alone does not write to the host.
        EXPECT_EQ(Stored(kItemTag, ItemID(1)), Bytes(6, 1));
    }
    EXPECT_EQ(ItemRecord::alive, 0) << "the collection frees its elements";
}

// Erasing item 2 and loading again gives {1, 3} with two objects alive, so the three old elements
// were freed rather than kept beside the new ones.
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

// After item 1 is erased only item 2 remains; the walk finds nothing at item 1, ends at once, and
// the first load's one element is freed.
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

// With InciRecord elements the every-record walk makes no load or next call to the host, so even a
// stored item 1, increment 0 leaves the collection empty.
TEST_F(DataCollection, AKindKeyedByIncrementIsEmptyThroughTheEveryRecordWalk) {
    Store(kItemTag, ItemID(1, 0), Bytes(6, 1));
    InciRecordsByWalk records;
    records.LoadAll(kTessellaneVersion);
    EXPECT_EQ(records.GetCount(), 0);
    EXPECT_EQ(Calls("FX_LoadEData") + Calls("FX_NextEData"), 0);
    EXPECT_EQ(InciRecord::alive, 0);
}

// The other kind holds items 1 and 2 with bytes 11 and 12, the default kind only item 1; with the
// element tag set, the load returns 11 and 12 and tags both elements.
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
    // The save lands in kOtherItemTag item 2, so the element carries the custom tag it was loaded
    // with.
    ASSERT_TRUE(At<ItemRecord>(records, 1)->Save());
    EXPECT_EQ(Stored(kOtherItemTag, ItemID(2))[0], 99);

    // An element tag of 0 falls back to the default kind: only item 1 with bytes 1, and elements
    // without a custom tag.
    records.SetElementTag(0);
    records.LoadAll(kTessellaneVersion);
    ASSERT_EQ(HeldRecords(records), (std::vector<Bytes>{Bytes(6, 1)}));
    EXPECT_EQ(At<ItemRecord>(records, 0)->GetCustomTag(), 0u);
}

// Item 7 has increments 0, 1 and 3 holding 70, 71 and 73; the walk loads 0 and 1, fails at 2 and
// stops, so exactly three loads are made and 73 is never read.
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

    // Item 8 has only increment 2, so its walk fails at 0, the collection empties and item 7's two
    // elements are freed.
    records.LoadAllForItem(8, kTessellaneVersion);
    EXPECT_EQ(records.GetCount(), 0) << "an item without increment 0 has none";
    EXPECT_EQ(InciRecord::alive, 0);
}

// Item 4 under the other kind gives 140 and 141, not the default kind's 40.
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

// Only the increment range can end this walk: increments 0 to 32767 give 32768 elements, and the
// walk stops there instead of going on to negative increments.
TEST_F(DataCollection, TheLastIncrementDoesNotWrapIntoTheNegativeOnes) {
    // A host that answers every load: the walk still ends.
    simhost::Host().SetCallLogging(false);
    simhost::Host().SetRawResult("FX_LoadEData", 1);
    InciRecords records;
    records.LoadAllForItem(1, kTessellaneVersion);
    ASSERT_EQ(records.GetCount(), 32768);
    EXPECT_EQ(At<InciRecord>(records, 32767)->_GetDataID().other.inci, 32767);
}

// A collection dump is a header, two size lines, then for each element a marker line and that
// element's own dump; one item makes 8 lines, its item number last, and an empty collection stops
// after 3.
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

EDataID DetailID(std::int32_t entryNumber, std::int16_t inci) {
    EDataID id = EntryDetailDataID(entryNumber, inci);
    return id;
}

// Reads the entryDetail view of each data id rather than the other view used for items.
std::vector<int> DetailIncrements(__FCCollection& collection) {
    std::vector<int> incis;
    for (std::int32_t i = 0; i < collection.GetCount(); ++i) {
        incis.push_back(At<__FCBaseData>(collection, i)->_GetDataID().entryDetail.inci);
    }
    return incis;
}

// A note entry numbered 41 whose details the collections hold.
class EntryDetailCollection : public DataCollection {
  protected:
    static constexpr std::int32_t kEntry = 41;

    void SetUp() override {
        DataCollection::SetUp();
        for (const std::uint32_t tag : {kDetailTag, kOtherDetailTag}) {
            // Both detail tags are keyed by entry and increment in the simulated store, so Store
            // and Stored address detail records by those two numbers.
            simhost::Host().Document().Records().SetKeyLayout(tag,
                                                              simhost::KeyLayout::kEntryDetail);
        }
        record.entryNumber = kEntry;
        // The entry keeps a pointer to record; record is declared before entry, so it is destroyed
        // after it.
        entry = std::make_unique<FCNoteEntry>(&record, nullptr, nullptr);
    }

    // Details 0 .. count - 1 of the entry, each record filled with 10 + its increment.
    static void StoreDetails(std::uint32_t tag, std::int32_t entryNumber, int count) {
        for (int inci = 0; inci < count; ++inci) {
            Store(tag, DetailID(entryNumber, static_cast<std::int16_t>(inci)),
                  Bytes(6, static_cast<std::uint8_t>(10 + inci)));
        }
    }

    static std::vector<Bytes> StoredDetails(std::uint32_t tag, std::int32_t entryNumber) {
        std::vector<Bytes> stored;
        // Reads from increment 0 until the first empty record, so a gap ends the list; the removal
        // tests rely on this to see that stored details stay gapless.
        for (std::int16_t inci = 0;; ++inci) {
            Bytes bytes = Stored(tag, DetailID(entryNumber, inci));
            if (bytes.empty()) return stored;
            stored.push_back(std::move(bytes));
        }
    }

    EXENTRY record{};
    std::unique_ptr<FCNoteEntry> entry;
};

// Entry 41 has three default-kind details, entry 42 two and the other kind one; only entry 41's
// three are loaded, and switching the tag replaces them with the other kind's single detail.
TEST_F(EntryDetailCollection, LoadAllClonesTheDetailsOfItsEntryOnly) {
    StoreDetails(kDetailTag, kEntry, 3);
    StoreDetails(kDetailTag, kEntry + 1, 2);
    StoreDetails(kOtherDetailTag, kEntry, 1);
    DetailRecords details(entry.get());
    details.LoadAll(kTessellaneVersion);

    EXPECT_EQ(DetailIncrements(details), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(HeldRecords(details), StoredDetails(kDetailTag, kEntry));
    for (std::int32_t i = 0; i < details.GetCount(); ++i) {
        auto* detail = At<DetailRecord>(details, i);
        EXPECT_EQ(detail->_GetDataID().entryDetail.entryNumber, kEntry);
        EXPECT_EQ(detail->GetConnectNoteEntry(), nullptr) << "clones carry no back reference";
    }
    EXPECT_EQ(DetailRecord::alive, 3);

    details.LoadAll(kTessellaneVersion);
    EXPECT_EQ(DetailIncrements(details), (std::vector<int>{0, 1, 2})) << "a second load replaces";
    EXPECT_EQ(DetailRecord::alive, 3);

    details.SetElementTag(kOtherDetailTag);
    details.LoadAll(kTessellaneVersion);
    ASSERT_EQ(HeldRecords(details), StoredDetails(kOtherDetailTag, kEntry));
    EXPECT_EQ(At<DetailRecord>(details, 0)->GetCustomTag(), kOtherDetailTag);
    EXPECT_EQ(DetailRecord::alive, 1);
}

// With a null note entry LoadAll neither frees the hand-added element nor asks the host anything.
TEST_F(EntryDetailCollection, WithoutANoteEntryLoadAllKeepsWhatTheCollectionHolds) {
    StoreDetails(kDetailTag, kEntry, 2);
    DetailRecords details(nullptr);
    details.Add(new DetailRecord(kTessellaneVersion));
    details.LoadAll(kTessellaneVersion);
    EXPECT_EQ(details.GetCount(), 1);
    EXPECT_EQ(DetailRecord::alive, 1) << "no working element was made";
    EXPECT_EQ(simhost::Host().TotalCalls(), 0);
}

TEST_F(EntryDetailCollection, DestroyItemAtKeepsCollectionAndHostInStep) {
    // Each case stores details 10, 11, ... under entry 41 and removes one index; for 4 details,
    // removing index 1 leaves 10, 12 and 13 at increments 0, 1 and 2, the later two lowered by
    // one.
    struct Case {
        int stored;
        std::int32_t index;
        std::vector<int> remainingBytes;  // the first byte of each remaining record
        // The expected result of DestroyItemAt; removing the only detail expects false, while its
        // element is still destroyed and nothing stays stored.
        bool remain;
    };
    const Case cases[] = {
        {4, 1, {10, 12, 13}, true},
        {4, 0, {11, 12, 13}, true},
        {4, 3, {10, 11, 12}, true},
        {1, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " details, removing " << c.index);
        // Removes what the previous case left under entry 41 so each case starts from its own
        // stored count; entry 42's two details are stored beside them.
        simhost::Host().Document().Records().EraseOwner(
            simhost::Host().Document().Records().KeyOf(kDetailTag, DetailID(kEntry, 0)));
        StoreDetails(kDetailTag, kEntry, c.stored);
        StoreDetails(kDetailTag, kEntry + 1, 2);
        DetailRecords details(entry.get());
        details.LoadAll(kTessellaneVersion);

        EXPECT_EQ(details.DestroyItemAt(c.index), c.remain);

        // One fewer object alive than stored: only the removed element was destroyed.
        EXPECT_EQ(DetailRecord::alive, c.stored - 1) << "the element is destroyed, once";
        const auto stored = StoredDetails(kDetailTag, kEntry);
        std::vector<int> firstBytes;
        for (const Bytes& bytes : stored) firstBytes.push_back(bytes[0]);
        EXPECT_EQ(firstBytes, c.remainingBytes);
        // Each element is keyed to the record it holds: increments 0, 1, 2 ...
        std::vector<int> expectedIncis;
        // Elements must carry increments 0 to n-1 matching the stored records; an element left
        // with its old increment would show here and in the save check below.
        for (std::size_t i = 0; i < stored.size(); ++i) expectedIncis.push_back(int(i));
        EXPECT_EQ(DetailIncrements(details), expectedIncis);
        EXPECT_EQ(HeldRecords(details), stored);
        EXPECT_EQ(StoredDetails(kDetailTag, kEntry + 1).size(), 2u) << "another entry's details";

        // Saving after the removal writes each element back to its own record.
        for (std::int32_t i = 0; i < details.GetCount(); ++i) {
            auto* detail = At<DetailRecord>(details, i);
            // Byte 1 becomes byte 0 plus 100; if an element saved under another increment, some
            // stored pair would not match.
            detail->record[1] = static_cast<std::uint8_t>(detail->record[0] + 100);
            EXPECT_TRUE(detail->Save());
        }
        for (const Bytes& bytes : StoredDetails(kDetailTag, kEntry)) {
            EXPECT_EQ(bytes[1], bytes[0] + 100);
        }
    }
}

// An element from entry 42 at increment 2 and one of the other kind at increment 2 are added
// beside entry 41's three loaded details.
TEST_F(EntryDetailCollection, DestroyItemAtLowersOnlyTheLaterDetailsOfTheSameEntryAndKind) {
    StoreDetails(kDetailTag, kEntry, 3);
    StoreDetails(kDetailTag, kEntry + 1, 3);
    StoreDetails(kOtherDetailTag, kEntry, 3);
    DetailRecords details(entry.get());
    details.LoadAll(kTessellaneVersion);
    // Details of another entry and of another kind, put in by hand.
    auto* otherEntry = new DetailRecord(kTessellaneVersion);
    ASSERT_TRUE(otherEntry->Load(kEntry + 1, 2));
    auto* otherKind = new DetailRecord(kTessellaneVersion);
    otherKind->SetCustomTag(kOtherDetailTag);
    ASSERT_TRUE(otherKind->Load(kEntry, 2));
    details.Add(otherEntry);
    details.Add(otherKind);

    EXPECT_TRUE(details.DestroyItemAt(0));
    // Removing entry 41's increment 0 lowers its other two to 0 and 1, while both added elements
    // keep increment 2 and their stored records stay three each.
    EXPECT_EQ(DetailIncrements(details), (std::vector<int>{0, 1, 2, 2}));
    EXPECT_EQ(StoredDetails(kDetailTag, kEntry + 1).size(), 3u);
    EXPECT_EQ(StoredDetails(kOtherDetailTag, kEntry).size(), 3u);
}

// Indexes -1 and 3 fall outside the three elements and return false before any host call.
TEST_F(EntryDetailCollection, DestroyItemAtChangesNothingWhenThereIsNothingToRemove) {
    StoreDetails(kDetailTag, kEntry, 3);
    DetailRecords details(entry.get());
    details.LoadAll(kTessellaneVersion);
    const int callsBefore = simhost::Host().TotalCalls();

    EXPECT_FALSE(details.DestroyItemAt(-1));
    EXPECT_FALSE(details.DestroyItemAt(3));
    EXPECT_EQ(simhost::Host().TotalCalls(), callsBefore) << "the host is not asked";

    // A record the host keeps keeps its element and every increment.
    simhost::Host().Faults().FailRecordCall(simhost::RecordCall::kDelete, kDetailTag);
    EXPECT_FALSE(details.DestroyItemAt(1));
    EXPECT_EQ(simhost::Host().Faults().InjectedFailures(), 1);
    EXPECT_EQ(DetailIncrements(details), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(HeldRecords(details), StoredDetails(kDetailTag, kEntry));
    EXPECT_EQ(DetailRecord::alive, 3);
}

// Adding element 1 again puts the same pointer in slots 1 and 2; destroying slot 1 drops the count
// to 2 but keeps the object, which is freed once when the collection goes.
TEST_F(EntryDetailCollection, AnElementAddedTwiceIsDestroyedOnlyWithItsLastSlot) {
    StoreDetails(kDetailTag, kEntry, 2);
    {
        DetailRecords details(entry.get());
        details.LoadAll(kTessellaneVersion);
        details.Add(details.GetItemAt(1));

        EXPECT_TRUE(details.DestroyItemAt(1));
        EXPECT_EQ(details.GetCount(), 2);
        EXPECT_EQ(DetailRecord::alive, 2) << "still held in the last slot";
    }
    EXPECT_EQ(DetailRecord::alive, 0);
}

TEST_F(EntryDetailCollection, DumpsNameTheCollectionAndTheDetailsKeys) {
    StoreDetails(kDetailTag, kEntry, 2);
    DetailRecords details(entry.get());
    details.LoadAll(kTessellaneVersion);
    const auto lines = ConsoleLines([&] { details.DebugDump(); });
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "======== DebugDump === Class Name: __FCCollectionEntryDetail ========");
    EXPECT_EQ(lines[2], "Number of items:  2");
    EXPECT_EQ(lines[9], "===> Object item:  1");
    EXPECT_EQ(lines[13], "_dataid.entryDetail.entryNumber:  41");
    EXPECT_EQ(lines[14], "_dataid.entryDetail.inci:  1");
}

// A host answering every load still stops the detail walk at increment 32767, with 32768 elements.
TEST_F(EntryDetailCollection, AHostAnsweringEveryLoadStillEndsTheWalk) {
    simhost::Host().SetCallLogging(false);
    simhost::Host().SetRawResult("FX_LoadEData", 1);
    DetailRecords details(entry.get());
    details.LoadAll(kTessellaneVersion);
    ASSERT_EQ(details.GetCount(), 32768);
    EXPECT_EQ(At<DetailRecord>(details, 32767)->_GetDataID().entryDetail.inci, 32767);
}

}  // namespace
