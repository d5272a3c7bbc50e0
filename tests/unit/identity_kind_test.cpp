// The identity kinds: which record is first and next, how records are stored
// under a given or a new key, and the cell detail's increment walk.
#include <gtest/gtest.h>

#include "console_lines.h"
#include "record_test_classes.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"

namespace {

using namespace recordtests;
using Item = Fixed<__FCNoInciOther>;
using InciItem = Fixed<__FCInciOther>;

// Wraps the fixed six-byte test record in the global kind under kGlobalTag, so it is keyed by a
// global number.
class Global : public Fixed<__FCGlobals> {
  public:
    Global() : Fixed<__FCGlobals>(kTessellaneVersion, kGlobalTag) {}
};

// Wraps the same record in the cell-detail kind under kCellTag, keyed by staff, measure and
// increment.
class CellRecord : public Fixed<__FCCellDetail> {
  public:
    CellRecord() : Fixed<__FCCellDetail>(kTessellaneVersion, kCellTag) {}
};

class IdentityKind : public RecordTest {};

TEST_F(IdentityKind, ClassNamesFollowTheKind) {
    Item item;
    InciItem inciItem;
    FixedInci inci;
    Global global;
    CellRecord cell;
    // The class name follows the identity kind rather than the wrapper, and both incremented kinds
    // report "__FCOther".
    EXPECT_STREQ(item.ClassName(), "__FCNoInciOther");
    EXPECT_STREQ(inciItem.ClassName(), "__FCOther");
    EXPECT_STREQ(inci.ClassName(), "__FCOther");
    EXPECT_STREQ(global.ClassName(), "__FCGlobals");
    EXPECT_STREQ(cell.ClassName(), "__FCCellDetail");
}

TEST_F(IdentityKind, FirstRecordIsItemOneGlobalZeroAndNoneForIncrementedItems) {
    for (std::uint8_t n : {0, 1, 2}) {
        // Items 0 to 2 are stored under both tags, filled with n and 10 + n respectively, so the
        // bytes show which record was loaded.
        Store(kFixedTag, ItemID(n), Bytes(6, n));
        Store(kGlobalTag, GlobalID(n), Bytes(6, static_cast<std::uint8_t>(10 + n)));
    }
    Item item;
    ASSERT_TRUE(item.LoadFirst());
    // LoadFirst for an item without increments starts at item 1 and skips item 0, even though item
    // 0 is stored.
    EXPECT_EQ(item.GetItemNo(), 1);
    EXPECT_EQ(HeldBytes(item), Bytes(6, 1));

    Global global;
    ASSERT_TRUE(global.LoadFirst());
    // For globals, the first record is number 0, and LoadNext steps to number 1.
    EXPECT_EQ(global._GetDataID().global.number, 0);
    EXPECT_EQ(HeldBytes(global), Bytes(6, 10));
    ASSERT_TRUE(global.LoadNext());
    EXPECT_EQ(global._GetDataID().global.number, 1);

    const int callsBefore = simhost::Host().TotalCalls();
    InciItem inciItem;
    EXPECT_FALSE(inciItem.LoadFirst());
    // An item with increments has no first record, and LoadFirst fails without asking the host at
    // all.
    EXPECT_EQ(simhost::Host().TotalCalls(), callsBefore) << "the host is not asked";
}

TEST_F(IdentityKind, ItemsWithIncrementsLoadExactlyTheGivenKey) {
    Store(kFixedTag, ItemID(5, 0), Bytes(6, 50));
    Store(kFixedTag, ItemID(5, 2), Bytes(6, 52));
    Store(kInciTag, ItemID(5, 2), Bytes(6, 62));
    InciItem inciItem;
    // Only the exact key (5, 2) is loaded; (5, 1) is not stored, and the load fails rather than
    // falling back to a neighbouring increment.
    ASSERT_TRUE(inciItem.Load(5, 2));
    EXPECT_EQ(HeldBytes(inciItem), Bytes(6, 52));
    EXPECT_FALSE(inciItem.Load(5, 1));

    FixedInci inci;
    ASSERT_TRUE(inci.Load(5, 2));
    EXPECT_EQ(inci._GetDataID().other.cmper, 5);
    EXPECT_EQ(inci._GetDataID().other.inci, 2);
    // The bytes 62 show that FixedInci reads kInciTag and not kFixedTag.
    EXPECT_EQ(HeldBytes(inci), Bytes(6, 62));
}

TEST_F(IdentityKind, LoadAndSaveAsKeyOneItemWithIncrementZero) {
    Store(kFixedTag, ItemID(7, 0), Bytes(6, 7));
    Store(kFixedTag, ItemID(7, 1), Bytes(6, 71));
    Item item;
    // Load(7) is keyed as item 7, increment 0, so it reads the 7s and not the 71s stored at
    // increment 1.
    ASSERT_TRUE(item.Load(7));
    EXPECT_EQ(HeldBytes(item), Bytes(6, 7));

    item.record[0] = 99;
    // SaveAs writes under item 8 and makes 8 the item's number, while item 7 stays as stored.
    ASSERT_TRUE(item.SaveAs(8));
    EXPECT_EQ(item.GetItemNo(), 8);
    EXPECT_EQ(Stored(kFixedTag, ItemID(8))[0], 99);
    EXPECT_EQ(Stored(kFixedTag, ItemID(7)), Bytes(6, 7)) << "the loaded item is left alone";

    Item unloaded;
    EXPECT_FALSE(unloaded.SaveAs(9));
    // The single save counted is SaveAs(8); the unloaded item's SaveAs fails before reaching the
    // host.
    EXPECT_EQ(Calls("FX_SaveEData"), 1);
}

TEST_F(IdentityKind, SaveNewAsksTheHostForANewItemAndKeepsItsNumber) {
    for (std::uint8_t n : {1, 2, 3}) Store(kFixedTag, ItemID(n), Bytes(6, n));
    Item unloaded;
    EXPECT_FALSE(unloaded.SaveNew());
    EXPECT_EQ(unloaded.GetItemNo(), 0);
    // An unloaded item neither creates a record nor changes its number from 0.
    EXPECT_EQ(Calls("FX_CreateEData"), 0);

    // The version given here reaches the host as the fifth argument of FX_CreateEData, as checked
    // below.
    Item item(0x0E000000);
    ASSERT_TRUE(item.Load(2));
    item.record[5] = 42;
    ASSERT_TRUE(item.SaveNew());
    // Items 1 to 3 are stored, and the host hands out 4 as the next free number.
    EXPECT_EQ(item.GetItemNo(), 4);
    // The new record is item 2's bytes with byte 5 set to 42, and item 2 itself is left unchanged.
    EXPECT_EQ(Stored(kFixedTag, ItemID(4)), (Bytes{2, 2, 2, 2, 2, 42}));
    EXPECT_EQ(Stored(kFixedTag, ItemID(2)), Bytes(6, 2));
    const auto creates = Logged("FX_CreateEData");
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0][3], kFixedSize);
    EXPECT_EQ(creates[0][4], 0x0E000000u);
}

TEST_F(IdentityKind, SaveNewAsksForItem0xFFFF) {
    Store(kFixedTag, ItemID(2), Bytes(6, 2));
    Item item;
    ASSERT_TRUE(item.Load(2));
    // A host that answers success without writing a number leaves the request in place.
    simhost::Host().SetRawResult("FX_CreateEData", 1);
    ASSERT_TRUE(item.SaveNew());
    // The host reports success without writing a number, so the item keeps the 0xFFFF it put into
    // the request.
    EXPECT_EQ(item.GetItemNo(), 0xFFFF);
}

TEST_F(IdentityKind, ARefusedSaveNewLeavesTheItemNumberAsItWas) {
    Store(kFixedTag, ItemID(2), Bytes(6, 2));
    Item item;
    ASSERT_TRUE(item.Load(2));
    // Refused only when asked for 0xFFFF: the refusal shows what was asked.
    simhost::Host().Faults().FailRecordCall(simhost::RecordCall::kCreate, kFixedTag,
                                            ItemID(0xFFFF));
    EXPECT_FALSE(item.SaveNew());
    EXPECT_EQ(item.GetItemNo(), 2);
    EXPECT_EQ(simhost::Host().Faults().InjectedFailures(), 1);
    EXPECT_EQ(simhost::Host().Document().Records().Count(kFixedTag), 1u);
}

TEST_F(IdentityKind, ACellDetailWalksTheIncrementsOfItsCell) {
    constexpr std::int32_t kMeasure = 4, kStaff = 2;
    // Increments 0 to 2 of staff 2, measure 4 are stored, plus increment 0 of the next measure,
    // which the walk must not reach.
    for (std::uint8_t inci : {0, 1, 2})
        Store(kCellTag, CellID(kStaff, kMeasure, inci), Bytes(6, inci));
    Store(kCellTag, CellID(kStaff, kMeasure + 1, 0), Bytes(6, 9));  // the next cell
    FCCell cell(kMeasure, kStaff);
    CellRecord detail;
    // The detail takes its key from the connected cell, and without one LoadFirst loads nothing,
    // as the next test shows.
    detail.SetConnectCell(&cell);

    std::vector<Bytes> walked;
    // The walk ends at the first failed load, increment 3, so the record of measure 5 is never
    // reached.
    for (bool loaded = detail.LoadFirst(); loaded; loaded = detail.LoadNext()) {
        walked.push_back(HeldBytes(detail));
    }
    EXPECT_EQ(walked, (std::vector<Bytes>{Bytes(6, 0), Bytes(6, 1), Bytes(6, 2)}));
    EXPECT_EQ(detail._GetDataID().detail.cmper1, kStaff);
    EXPECT_EQ(detail._GetDataID().detail.cmper2, kMeasure);
    EXPECT_EQ(detail._GetDataID().detail.inci, 2) << "the last increment found";
    // After the failed load of increment 3 nothing is held, so Save fails without a host call, and
    // no FX_NextEData call is made because each step loads increment + 1 directly.
    EXPECT_EQ(detail.GetLoadedSize(), 0);
    EXPECT_FALSE(detail.Save());
    EXPECT_EQ(Calls("FX_SaveEData"), 0);
    EXPECT_EQ(Calls("FX_NextEData"), 0) << "increments are counted, not asked for";
}

TEST_F(IdentityKind, ACellDetailWithoutACellLoadsNothing) {
    CellRecord detail;
    EXPECT_FALSE(detail.LoadFirst());
    // With no cell connected, not even a host call is made.
    EXPECT_EQ(simhost::Host().TotalCalls(), 0);
}

TEST_F(IdentityKind, ACellDetailKeysItsCellInSixteenBits) {
    Store(kCellTag, CellID(3, 7, 0), Bytes(6, 1));
    // Measure 0x10007 cut to 16 bits is 7, so the record stored at (3, 7, 0) is found.
    FCCell cell(0x10000 + 7, 3);
    CellRecord detail;
    detail.SetConnectCell(&cell);
    ASSERT_TRUE(detail.LoadFirst());
    EXPECT_EQ(detail._GetDataID().detail.cmper2, 7);
}

TEST_F(IdentityKind, DebugDumpsNameTheKeyFields) {
    // Item 65535 is printed unsigned in the key line, as checked below.
    Store(kFixedTag, ItemID(65535), Bytes(6, 1));
    Item item;
    ASSERT_TRUE(item.Load(65535));
    const auto itemLines = ConsoleLines([&] { item.DebugDump(); });
    ASSERT_EQ(itemLines.size(), 4u);
    EXPECT_EQ(itemLines[0], "======== DebugDump === Class Name: __FCNoInciOther ========");
    EXPECT_EQ(itemLines[2], "Loaded size:  6");
    EXPECT_EQ(itemLines[3], "dataid.other.cmper:  65535");

    Store(kCellTag, CellID(40000, 12, 0), Bytes(6, 1));
    Store(kCellTag, CellID(40000, 12, 1), Bytes(6, 1));
    FCCell cell(12, 40000);
    CellRecord detail;
    detail.SetConnectCell(&cell);
    ASSERT_TRUE(detail.LoadFirst());
    ASSERT_TRUE(detail.LoadNext());
    const std::vector<std::string> keyLines{"_dataid.detail.cmper1 40000",
                                            "_dataid.detail.cmper2 12", "_dataid.detail.inci 1"};
    auto cellLines = ConsoleLines([&] { detail.DebugDump(); });
    // Eight lines: the header, block address, loaded size, three key lines, and the cell's measure
    // and staff.
    ASSERT_EQ(cellLines.size(), 8u);
    EXPECT_EQ(cellLines[0], "======== DebugDump === Class Name: __FCCellDetail ========");
    EXPECT_EQ(std::vector<std::string>(cellLines.begin() + 3, cellLines.end()),
              (std::vector<std::string>{keyLines[0], keyLines[1], keyLines[2], "Cell measure:  12",
                                        "Cell staff:  40000"}));

    // Without a cell there is no cell to describe.
    detail.SetConnectCell(nullptr);
    cellLines = ConsoleLines([&] { detail.DebugDump(); });
    // Without a cell, only the three key lines follow the first three lines.
    EXPECT_EQ(std::vector<std::string>(cellLines.begin() + 3, cellLines.end()), keyLines);
}

}  // namespace
