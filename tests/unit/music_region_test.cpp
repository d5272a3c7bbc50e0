// The music region over the simulated document, and the cells made from it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console_lines.h"
#include "document_builder.h"
#include "region_support.h"
#include "simhost.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"

namespace {

using simhost::DocumentBuilder;
using simhost::Host;

// The end position the tests treat as "to the end of the measure". The dump prints it as
// 2147483647.
constexpr std::int32_t kEndOfMeasure = 0x7FFFFFFF;

// The slots default to 1, so a test that leaves them out covers slot 1 only.
EREGION Region(std::int16_t startMeasure, std::int32_t startPosition, std::int16_t endMeasure,
               std::int32_t endPosition, std::int16_t startSlot = 1, std::int16_t endSlot = 1) {
    return MakeRegion(startMeasure, startPosition, endMeasure, endPosition, startSlot, endSlot);
}

// Compares every byte, so a region's stored record can be shown to be an exact copy of the one it
// was given.
bool SameBytes(const EREGION& a, const EREGION& b) {
    return std::memcmp(&a, &b, sizeof(EREGION)) == 0;
}

// Records the cells it is handed and answers false at the call given.
class CellRecorder : public FCIteratorHandler {
  public:
    // The default of 0 never matches, because the count is at least 1 after each push, so this
    // recorder never stops a walk.
    explicit CellRecorder(int stopAtCall = 0) : _stopAtCall(stopAtCall) {}
    bool Iterate(__FCBase* element) override {
        const auto* cell = static_cast<FCCell*>(element);
        visited.emplace_back(cell->GetMeasure(), cell->GetStaff());
        return static_cast<int>(visited.size()) != _stopAtCall;
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> visited;

  private:
    int _stopAtCall;
};

// Lists the cells in index order as (measure, staff) pairs.
std::vector<std::pair<std::int32_t, std::int32_t>> CellsOf(FCCells& cells) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (std::int32_t i = 0; i < cells.GetCount(); ++i) {
        out.emplace_back(cells.GetCellAt(i)->GetMeasure(), cells.GetCellAt(i)->GetStaff());
    }
    return out;
}

class MusicRegionTest : public testing::Test {
  protected:
    // Only the host is reset here. Each test builds the document it needs.
    void SetUp() override { Host().Reset(); }
};

TEST_F(MusicRegionTest, WithoutAHostRecordEverythingIsZeroAndNoDocumentIsCurrent) {
    FCMusicRegion region(nullptr);
    // A null record leaves the region all zero. No document number is taken and the host is never
    // queried.
    EXPECT_TRUE(SameBytes(*region._GetEnigmaRegion(), EREGION{}));
    EXPECT_EQ(region.GetDocumentNumber(), FCMusicRegion::kNoDocument);
    EXPECT_EQ(Host().CallCount("FX_GetCurrentEnigmaDocument"), 0);
    EXPECT_FALSE(region.IsCurrentDocument());
    // Measure range 0 to 0, positions 0 to 0: partial, and measure 0 only.
    EXPECT_TRUE(region.IsMeasureIncluded(0));
    EXPECT_FALSE(region.IsMeasureIncluded(1));
    // Measures 0 to 0 with positions 0 to 0 make the region partial. IsPartial is false only when
    // the start is 0 and the end is kEndOfMeasure.
    EXPECT_TRUE(region.IsPartial());
}

TEST_F(MusicRegionTest, AHostRecordBelongsToTheDocumentCurrentWhenItWasGiven) {
    Host().currentDocument = 3;
    const EREGION given = Region(2, 256, 9, 768, 1, 4);
    // The document number is captured from the host when the record is given (3).
    // IsCurrentDocument compares it with the host's current document at call time, so it turns
    // false once the host moves to 4.
    FCMusicRegion region(&given);
    EXPECT_TRUE(SameBytes(*region._GetEnigmaRegion(), given));
    EXPECT_EQ(region.GetDocumentNumber(), 3);
    EXPECT_TRUE(region.IsCurrentDocument());
    Host().currentDocument = 4;
    EXPECT_FALSE(region.IsCurrentDocument());

    const EREGION other = Region(5, 0, 6, kEndOfMeasure);
    // SetEnigmaRegion copies the new record and captures the document current now, which is 4.
    region.SetEnigmaRegion(&other);
    EXPECT_TRUE(SameBytes(*region._GetEnigmaRegion(), other));
    EXPECT_EQ(region.GetDocumentNumber(), 4);
}

TEST_F(MusicRegionTest, FullDocumentIsTheHostsWholeDocumentRegion) {
    Host().currentDocument = 2;
    // The selection is set only to show that SetFullDocument ignores it.
    DocumentBuilder().Staves({4, 9, 2}).Measures(5).Selection(Region(2, 512, 3, 1024, 2, 2));
    FCMusicRegion region;
    region.SetFullDocument();
    // The whole document: measures 1 to 5 at positions 0 to the end of the measure, and slots 1 to
    // 3, one per staff. It costs exactly one FX_GetCurERegions call.
    EXPECT_TRUE(SameBytes(*region._GetEnigmaRegion(), Region(1, 0, 5, kEndOfMeasure, 1, 3)));
    EXPECT_EQ(region.GetDocumentNumber(), 2);
    EXPECT_FALSE(region.IsPartial());
    EXPECT_EQ(Host().CallCount("FX_GetCurERegions"), 1);
}

TEST_F(MusicRegionTest, MeasuresFromFirstToLastInclusive) {
    const EREGION given = Region(3, 0, 5, kEndOfMeasure);
    FCMusicRegion region(&given);
    for (const auto& [measure, included] : std::vector<std::pair<std::int16_t, bool>>{
             {2, false}, {3, true}, {4, true}, {5, true}, {6, false}}) {
        EXPECT_EQ(region.IsMeasureIncluded(measure), included) << measure;
    }
    // A start measure after the end measure includes no measure at all. The range is not read in
    // reverse.
    const EREGION backwards = Region(5, 0, 3, kEndOfMeasure);
    FCMusicRegion empty(&backwards);
    for (std::int16_t measure = 2; measure <= 6; ++measure) {
        EXPECT_FALSE(empty.IsMeasureIncluded(measure)) << measure;
    }
}

TEST_F(MusicRegionTest, PartialUnlessFromMeasureStartToMeasureEnd) {
    struct Case {
        std::int32_t start;
        std::int32_t end;
        bool partial;
    };
    // A start of -1 is partial as well. Only exactly 0 and kEndOfMeasure give a full region.
    for (const Case& c :
         {Case{0, kEndOfMeasure, false}, Case{0, kEndOfMeasure - 1, true},
          Case{1, kEndOfMeasure, true}, Case{0, 0, true}, Case{-1, kEndOfMeasure, true}}) {
        const EREGION given = Region(1, c.start, 2, c.end);
        FCMusicRegion region(&given);
        EXPECT_EQ(region.IsPartial(), c.partial) << c.start << " " << c.end;
    }
}

TEST_F(MusicRegionTest, PositionLimitsApplyInTheFirstAndLastMeasureOnly) {
    DocumentBuilder().Staves({1, 2}).Measures(6);
    // Measures 3 to 5 on staves 1 and 2. Position 512 limits measure 3 and position 1536 limits
    // measure 5, both inclusive.
    const EREGION given = Region(3, 512, 5, 1536, 1, 2);
    FCMusicRegion region(&given);
    struct Case {
        std::int32_t measure;
        std::int32_t staff;
        std::int32_t position;
        bool within;
    };
    // Measure 3 checks only the lower limit, so 4096 is within. Measure 5 checks only the upper
    // limit, so 0 is within. Measure 4 has no limits, which admits even -1 and kEndOfMeasure.
    // Measures 2 and 6 and staff 3 fall outside.
    for (const Case& c :
         {Case{3, 1, 512, true}, Case{3, 1, 511, false}, Case{3, 2, 4096, true},
          Case{5, 2, 1536, true}, Case{5, 2, 1537, false}, Case{5, 1, 0, true},
          Case{4, 1, -1, true}, Case{4, 2, 0, true}, Case{4, 1, kEndOfMeasure, true},
          Case{2, 1, 1024, false}, Case{6, 1, 1024, false}, Case{4, 3, 1024, false}}) {
        FCCell cell(c.measure, c.staff);
        EXPECT_EQ(region.IsCellPosWithin(&cell, c.position), c.within)
            << "measure " << c.measure << " staff " << c.staff << " pos " << c.position;
    }
    // A null cell is never within the region.
    EXPECT_FALSE(region.IsCellPosWithin(nullptr, 1024));

    // A one-measure region applies both limits.
    const EREGION single = Region(4, 256, 4, 768, 1, 2);
    // With start and end in the same measure, both limits apply: 256 to 768 inclusive.
    FCMusicRegion one(&single);
    for (const auto& [position, within] : std::vector<std::pair<std::int32_t, bool>>{
             {255, false}, {256, true}, {512, true}, {768, true}, {769, false}}) {
        FCCell cell(4, 1);
        EXPECT_EQ(one.IsCellPosWithin(&cell, position), within) << position;
    }
}

TEST_F(MusicRegionTest, StavesCountByNumberNotBySlot) {
    // Slots 1 to 5 hold staves 2, 9, 5, 6, 4; the region covers slots 1 to 4.
    DocumentBuilder().Staves({2, 9, 5, 6, 4}).Measures(1);
    const EREGION given = Region(1, 0, 1, kEndOfMeasure, 1, 4);
    FCMusicRegion region(&given);
    // The start staff is the staff in slot 1, which is 2. The end staff is the staff in slot 4,
    // which is 6. A staff is included when its number lies between them, so staff 3 counts even
    // though it sits in no slot.
    EXPECT_EQ(region.CalcStartStaff(), 2);
    EXPECT_EQ(region.CalcEndStaff(), 6);
    for (const auto& [staff, included] : std::vector<std::pair<std::int16_t, bool>>{{1, false},
                                                                                    {2, true},
                                                                                    {3, true},
                                                                                    {4, true},
                                                                                    {5, true},
                                                                                    {6, true},
                                                                                    {7, false},
                                                                                    {9, false}}) {
        EXPECT_EQ(region.IsStaffIncluded(staff), included) << staff;
    }
    // Staff 4, at slot 5 outside the slot range, is inside by number; staff 9,
    // at slot 2 inside the slot range, is not.
    FCCell slotFive(1, 4);
    FCCell slotTwo(1, 9);
    EXPECT_TRUE(region.IsCellPosWithin(&slotFive, 0));
    EXPECT_FALSE(region.IsCellPosWithin(&slotTwo, 0));
}

TEST_F(MusicRegionTest, StaffBelowTheFirstAsksTheHostOnce) {
    // Staves 3 and 5 sit in slots 1 and 2.
    DocumentBuilder().Staves({3, 5});
    const EREGION given = Region(1, 0, 1, kEndOfMeasure, 1, 2);
    FCMusicRegion region(&given);
    Host().ResetCallCounts();
    // Staff 2 is below the start staff, so the end slot is never looked up. Staff 4 needs both
    // lookups, which brings the count from 1 to 3.
    EXPECT_FALSE(region.IsStaffIncluded(2));
    EXPECT_EQ(Host().CallCount("FX_SlotToInst"), 1);
    EXPECT_TRUE(region.IsStaffIncluded(4));
    EXPECT_EQ(Host().CallCount("FX_SlotToInst"), 3);
}

TEST_F(MusicRegionTest, EachSlotIsCountedInItsOwnStaffList) {
    DocumentBuilder().Staves({1, 2, 3}).StaffList(7, {6, 8}).StaffList(9, {3, 4});
    EREGION given = Region(1, 0, 1, kEndOfMeasure, 2, 1);
    given.startInstrumentList = 7;  // slot 2 of list 7: staff 8
    given.endInstrumentList = 9;    // slot 1 of list 9: staff 3
    FCMusicRegion region(&given);
    // Each end is read from its own list. This gives an end staff of 3, below the start staff of
    // 8.
    EXPECT_EQ(region.CalcStartStaff(), 8);
    EXPECT_EQ(region.CalcEndStaff(), 3);
}

TEST_F(MusicRegionTest, TopSlotHoldingAHigherStaffThanTheBottomSlotIncludesNoStaff) {
    // Slot 1 holds staff 5 and slot 3 holds staff 3. The numeric range from 5 down to 3 is empty,
    // so no staff and no cell is included.
    DocumentBuilder().Staves({5, 4, 3}).Measures(2);
    const EREGION given = Region(1, 0, 2, kEndOfMeasure, 1, 3);
    FCMusicRegion region(&given);
    for (std::int16_t staff = 1; staff <= 6; ++staff) {
        EXPECT_FALSE(region.IsStaffIncluded(staff)) << staff;
        FCCell cell(1, staff);
        EXPECT_FALSE(region.IsCellPosWithin(&cell, 0)) << staff;
    }
}

TEST_F(MusicRegionTest, DebugDumpPrintsTheRegionAndItsStaves) {
    DocumentBuilder().Staves({4, 9, 2});
    EREGION given = Region(3, 512, 5, kEndOfMeasure, 1, 3);
    // The dump prints a single instrument list line. The start and end staves are read from slots
    // 1 and 3 and printed as found, even with the end below the start.
    given.endInstrumentList = 0;
    FCMusicRegion region(&given);
    EXPECT_EQ(ConsoleLines([&] { region.DebugDump(); }),
              (std::vector<std::string>{
                  "======== DebugDump === Class Name: FCMusicRegion ========",
                  "Start measure:  3",
                  "Start measure pos:  512",
                  "End measure:  5",
                  "End measure pos:  2147483647",
                  "Instrument list:  0",
                  "Start slot:  1",
                  "End slot:  3",
                  "Start staff:  4",
                  "End staff:  2",
              }));
}

TEST_F(MusicRegionTest, CellsAreMadeMeasureMajorWithTheStavesOfTheSlots) {
    // The default list holds staves 4, 9, 2 and 7. List 3 holds staves 1, 6 and 5.
    DocumentBuilder().Staves({4, 9, 2, 7}).StaffList(3, {1, 6, 5});
    FCCells cells;
    EXPECT_STREQ(cells.ClassName(), "FCCells");
    const EREGION twoByThree = Region(1, 0, 2, kEndOfMeasure, 1, 3);
    FCMusicRegion region(&twoByThree);
    // Cells are ordered measure-major: every slot of measure 1, then every slot of measure 2.
    // Within a measure they follow slot order, not staff number.
    cells.ApplyRegion(&region);
    using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(CellsOf(cells), (Cells{{1, 4}, {1, 9}, {1, 2}, {2, 4}, {2, 9}, {2, 2}}));

    // A second region replaces the cells; every slot is counted in the start list.
    EREGION listed = Region(7, 0, 7, kEndOfMeasure, 2, 3);
    listed.startInstrumentList = 3;
    listed.endInstrumentList = 0;
    FCMusicRegion other(&listed);
    // Applying a second region replaces the six earlier cells rather than adding to them. Slots 2
    // and 3 of list 3 give staves 6 and 5.
    cells.ApplyRegion(&other);
    EXPECT_EQ(CellsOf(cells), (Cells{{7, 6}, {7, 5}}));

    const EREGION noMeasures = Region(3, 0, 2, kEndOfMeasure, 1, 3);
    FCMusicRegion backwards(&noMeasures);
    // Measures running backwards give no cells.
    cells.ApplyRegion(&backwards);
    EXPECT_EQ(cells.GetCount(), 0);
    const EREGION noSlots = Region(1, 0, 2, kEndOfMeasure, 3, 2);
    FCMusicRegion upsideDown(&noSlots);
    // Slots running backwards give no cells as well.
    cells.ApplyRegion(&upsideDown);
    EXPECT_EQ(cells.GetCount(), 0);
}

TEST_F(MusicRegionTest, CellWalksAtOneMeasureOrStaff) {
    DocumentBuilder().Staves({4, 9, 2});
    const EREGION given = Region(1, 0, 3, kEndOfMeasure, 1, 3);
    FCMusicRegion region(&given);
    FCCells cells;
    cells.ApplyRegion(&region);
    // The null entry is not counted.
    cells.Add(nullptr);  // passed over without a call
    using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;

    CellRecorder atMeasure;
    // The result counts the calls that answered true.
    EXPECT_EQ(cells.ForEachAtMeasure(2, &atMeasure), 3);
    EXPECT_EQ(atMeasure.visited, (Cells{{2, 4}, {2, 9}, {2, 2}}));

    CellRecorder atStaff;
    EXPECT_EQ(cells.ForEachAtStaff(9, &atStaff), 3);
    EXPECT_EQ(atStaff.visited, (Cells{{1, 9}, {2, 9}, {3, 9}}));

    // The walk stops at the first false answer, which is not counted.
    CellRecorder stopping(2);
    // The stop comes at the second of staff 2's three cells. That leaves a count of 1, and cell
    // (3, 2) is never visited.
    EXPECT_EQ(cells.ForEachAtStaff(2, &stopping), 1);
    EXPECT_EQ(stopping.visited, (Cells{{1, 2}, {2, 2}}));

    CellRecorder none;
    // Measure 4 and staff 3 have no cells here, so nothing is visited and both walks return 0.
    EXPECT_EQ(cells.ForEachAtMeasure(4, &none), 0);
    EXPECT_EQ(cells.ForEachAtStaff(3, &none), 0);
    EXPECT_TRUE(none.visited.empty());
    // A null handler also gives 0.
    EXPECT_EQ(cells.ForEachAtMeasure(1, nullptr), 0);
}

}  // namespace
