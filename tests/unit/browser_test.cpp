// Browsers over the simulated host: the data-record walks with their
// preparation and completion calls, and the region walks over note entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document_builder.h"
#include "hostbind.h"
#include "record_test_classes.h"
#include "region_support.h"
#include "simhost.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_noteentries.h"

namespace {

using recordtests::Bytes;
using recordtests::Fixed;
using recordtests::ItemID;
using recordtests::kFixedTag;
using recordtests::Store;

// Reads a field of a packed record by value, never through a misaligned reference.
template <typename T>
T Value(T field) {
    // EXPECT_EQ binds its arguments by const reference, so passing a packed member straight to it
    // would bind a reference to a possibly misaligned field; copying it into this parameter first
    // gives an aligned value.
    return field;
}

// A one-number record that counts its living objects.
class CountedRecord : public Fixed<__FCNoInciOther> {
  public:
    CountedRecord() { ++alive; }
    ~CountedRecord() override { --alive; }
    // Shared by every CountedRecord. SetUp clears it and TearDown expects it back at zero, so a
    // working object that a browser creates and never deletes fails the test.
    static inline int alive = 0;
};

// Counts the working objects a walk asks for, so tests can tell one object reused for every record
// from one object per record.
class CountedBrowser : public __FCBrowserNoInciOther {
  public:
    __FCNoInciOther* CreateAnObject() override {
        ++created;
        // The browser takes ownership of this object. After each walk the live count falls back to
        // zero, except where FindFirst hands its object to the caller.
        return new CountedRecord;
    }
    int created = 0;
};

// A handler that writes down every call it gets (with the item number of
// the record it was handed) and answers as it was told.
class ScriptedHandler : public FCIteratorHandler {
  public:
    bool PreProcess() override {
        calls.push_back("PreProcess");
        return preProcess;
    }
    bool PreProcessIfExist() override {
        calls.push_back("PreProcessIfExist");
        return preProcessIfExist;
    }
    void PostProcessIfExist() override { calls.push_back("PostProcessIfExist"); }
    void PostProcess() override { calls.push_back("PostProcess"); }
    bool Iterate(__FCBase* element) override {
        const std::uint16_t item = ItemOf(element);
        calls.push_back("Iterate " + std::to_string(item));
        handed.push_back(element);
        // An empty stopAt never equals an item number, so by default every record lets the walk go
        // on.
        return stopAt != item;
    }
    bool Match(__FCBase* element) override {
        const std::uint16_t item = ItemOf(element);
        calls.push_back("Match " + std::to_string(item));
        // An empty matchAt never equals an item, so by default nothing matches.
        return matchAt == item;
    }

    bool preProcess = true;
    bool preProcessIfExist = true;
    std::optional<std::uint16_t> stopAt;   // Iterate answers false for this item
    std::optional<std::uint16_t> matchAt;  // Match answers true for this item
    std::vector<std::string> calls;
    std::vector<__FCBase*> handed;

  private:
    static std::uint16_t ItemOf(__FCBase* element) {
        // The cast holds only because CountedBrowser hands out CountedRecord objects.
        return static_cast<__FCNoInciOther*>(element)->GetItemNo();
    }
};

using CallList = std::vector<std::string>;

class DataBrowserTest : public recordtests::RecordTest {
  protected:
    void SetUp() override {
        RecordTest::SetUp();
        // Cleared after the base set-up so that a count left from an earlier test cannot fail this
        // one.
        CountedRecord::alive = 0;
    }
    void TearDown() override {
        EXPECT_EQ(CountedRecord::alive, 0) << "a working object outlived its walk";
        RecordTest::TearDown();
    }
    // Stores one record under each item number; its first byte is the number.
    static void StoreItems(std::initializer_list<std::uint16_t> items) {
        for (const std::uint16_t item : items) {
            // Putting the item number in the first byte lets a test check that a loaded object
            // holds that item's bytes, not only its number.
            Store(kFixedTag, ItemID(item), Bytes{static_cast<std::uint8_t>(item), 0, 0, 0, 0, 0});
        }
    }
};

TEST_F(DataBrowserTest, ForEachHandsEveryRecordInOneObjectBetweenTheBrackets) {
    StoreItems({1, 2, 3});
    CountedBrowser browser;
    ScriptedHandler handler;
    // The result is the number of Iterate calls that answered true. A single working object is
    // reloaded for each record, which is why the first and last handed pointers are equal.
    EXPECT_EQ(browser.ForEach(&handler), 3);
    EXPECT_EQ(handler.calls, (CallList{"PreProcess", "PreProcessIfExist", "Iterate 1", "Iterate 2",
                                       "Iterate 3", "PostProcessIfExist", "PostProcess"}));
    EXPECT_EQ(browser.created, 1);
    ASSERT_EQ(handler.handed.size(), 3u);
    EXPECT_EQ(handler.handed[0], handler.handed[2]);
}

TEST_F(DataBrowserTest, ForEachLeavesOutWhatThePreparationsOrTheRecordsDoNotAllow) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> items;
        bool preProcess;
        bool preProcessIfExist;
        std::optional<std::uint16_t> stopAt;
        CallList calls;
        std::int32_t result;
        int created;
    };
    // Read the cases as follows. If PreProcess answers false, the walk creates no object and makes
    // no further calls. The IfExist pair is called only when a record from item 1 up exists, so a
    // store holding only item 0 goes straight to PostProcess. If PreProcessIfExist answers false,
    // nothing is iterated, yet PostProcess still runs. A stop at item 2 counts only item 1, but
    // both completions still run.
    const std::vector<Case> cases = {
        {"cancelled", {1, 2}, false, true, {}, {"PreProcess"}, 0, 0},
        {"no records", {}, true, true, {}, {"PreProcess", "PostProcess"}, 0, 1},
        {"only item 0 stored", {0}, true, true, {}, {"PreProcess", "PostProcess"}, 0, 1},
        {"elements skipped",
         {1, 2},
         true,
         false,
         {},
         {"PreProcess", "PreProcessIfExist", "PostProcess"},
         0,
         1},
        {"stopped at the second",
         {1, 2, 3},
         true,
         true,
         2,
         {"PreProcess", "PreProcessIfExist", "Iterate 1", "Iterate 2", "PostProcessIfExist",
          "PostProcess"},
         1,
         1},
    };
    for (const Case& c : cases) {
        // Each case needs an empty store; otherwise records from the previous case would be walked
        // too.
        simhost::Host().Reset();
        for (const std::uint16_t item : c.items) StoreItems({item});
        CountedBrowser browser;
        ScriptedHandler handler;
        handler.preProcess = c.preProcess;
        handler.preProcessIfExist = c.preProcessIfExist;
        handler.stopAt = c.stopAt;
        EXPECT_EQ(browser.ForEach(&handler), c.result) << c.what;
        EXPECT_EQ(handler.calls, c.calls) << c.what;
        EXPECT_EQ(browser.created, c.created) << c.what;
        EXPECT_EQ(CountedRecord::alive, 0) << c.what;
    }
}

TEST_F(DataBrowserTest, FindFirstHandsTheMatchLoadedToTheCallerWithoutTheFinalCompletion) {
    StoreItems({1, 2, 3, 4});
    CountedBrowser browser;
    ScriptedHandler handler;
    handler.matchAt = 3;
    // FindFirst leaves its working object loaded with the match and gives it to the caller. The
    // unique_ptr deletes it at the end of the test body, before TearDown checks the live count.
    std::unique_ptr<__FCBase> found(browser.FindFirst(&handler));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<CountedRecord*>(found.get())->GetItemNo(), 3);
    EXPECT_EQ(static_cast<CountedRecord*>(found.get())->record[0], 3);
    EXPECT_EQ(handler.calls, (CallList{"PreProcess", "PreProcessIfExist", "Match 1", "Match 2",
                                       "Match 3", "PostProcessIfExist"}));
    EXPECT_EQ(CountedRecord::alive, 1);
}

TEST_F(DataBrowserTest, FindFirstWithoutAMatchAnswersNull) {
    StoreItems({1, 2});
    struct Case {
        bool preProcess;
        bool preProcessIfExist;
        CallList calls;
    };
    // Unlike a walk that ends in a match, a walk that matches nothing ends with PostProcess but no
    // PostProcessIfExist. As in ForEach, a false PreProcessIfExist skips both the matching and
    // PostProcessIfExist.
    const std::vector<Case> cases = {
        {true, true, {"PreProcess", "PreProcessIfExist", "Match 1", "Match 2", "PostProcess"}},
        {true, false, {"PreProcess", "PreProcessIfExist", "PostProcess"}},
        {false, true, {"PreProcess"}},
    };
    for (const Case& c : cases) {
        CountedBrowser browser;
        ScriptedHandler handler;
        handler.preProcess = c.preProcess;
        handler.preProcessIfExist = c.preProcessIfExist;
        // Item 9 is never stored, so no record can match.
        handler.matchAt = 9;
        EXPECT_EQ(browser.FindFirst(&handler), nullptr);
        EXPECT_EQ(handler.calls, c.calls);
        // An object is created only when the walk gets past PreProcess.
        EXPECT_EQ(browser.created, c.preProcess ? 1 : 0);
        EXPECT_EQ(CountedRecord::alive, 0);
    }
}

TEST_F(DataBrowserTest, LoadAnElementAnswersTheLoadedItemOrNull) {
    StoreItems({0, 2});
    CountedBrowser browser;
    // Item 0 is loaded directly here, even though the walks never hand it out.
    for (const std::uint16_t item : {0, 2}) {
        std::unique_ptr<__FCBaseData> element(browser.LoadAnElement(item));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(static_cast<CountedRecord*>(element.get())->GetItemNo(), item);
        EXPECT_EQ(static_cast<CountedRecord*>(element.get())->record[0], item);
    }
    EXPECT_EQ(browser.LoadAnElement(1), nullptr);
    // Each call creates its own object, the failed load of item 1 included. That object is deleted
    // rather than returned, as the live-count check in TearDown confirms.
    EXPECT_EQ(browser.created, 3);
}

TEST_F(DataBrowserTest, ToEndFromWalksFromTheItemToTheLastWithoutBrackets) {
    StoreItems({1, 2, 4, 5});
    struct Case {
        std::uint16_t from;
        std::optional<std::uint16_t> stopAt;
        CallList calls;
        std::int32_t result;
    };
    // ToEndFrom calls no preparation or completion and counts only Iterate calls that answered
    // true. For example, starting at 1 with a stop at 4 gives Iterate 1, 2 and 4, a result of 2.
    // Starting at an item that is not stored, such as 3, walks nothing, even though 4 and 5 exist.
    const std::vector<Case> cases = {
        {2, {}, {"Iterate 2", "Iterate 4", "Iterate 5"}, 3},
        {4, 4, {"Iterate 4"}, 0},
        {1, 4, {"Iterate 1", "Iterate 2", "Iterate 4"}, 2},
        {3, {}, {}, 0},  // not stored
    };
    for (const Case& c : cases) {
        CountedBrowser browser;
        ScriptedHandler handler;
        handler.stopAt = c.stopAt;
        EXPECT_EQ(browser.ToEndFrom(c.from, &handler), c.result) << "from " << c.from;
        EXPECT_EQ(handler.calls, c.calls) << "from " << c.from;
        EXPECT_EQ(CountedRecord::alive, 0);
    }
}

TEST_F(DataBrowserTest, GetCountCountsFromItemZero) {
    struct Case {
        std::vector<std::uint16_t> items;
        std::int32_t count;
    };
    // Records need not be consecutive to be counted: {0, 1, 2, 7} gives 4. Without item 0,
    // however, the count is 0.
    const std::vector<Case> cases = {
        {{0, 1, 2, 7}, 4},
        {{1, 2, 3}, 0},  // no item 0: nothing is counted
        {{0}, 1},
        {{}, 0},
    };
    for (const Case& c : cases) {
        simhost::Host().Reset();
        for (const std::uint16_t item : c.items) StoreItems({item});
        CountedBrowser browser;
        EXPECT_EQ(browser.GetCount(), c.count);
        EXPECT_EQ(CountedRecord::alive, 0);
    }
}

using simhost::DocumentBuilder;
using simhost::FrameMatcher;
using simhost::Host;

struct CellVisit {
    std::int32_t measure;
    std::int32_t staff;
    // The defaulted equality lets EXPECT_EQ compare whole visit lists.
    bool operator==(const CellVisit&) const = default;
};

// A region browser that writes down the cells it is handed.
class CellRecorder : public __FCBrowserRegionBase {
  public:
    // Answers nothing; these tests use only the region walks.
    __FCBase* FindFirst(FCIteratorHandler* /*handler*/) override { return nullptr; }
    bool RegionIterateCellHandler(FCCell* cell, FCIteratorHandler* /*handler*/,
                                  FCMusicRegion* /*region*/) override {
        visits.push_back({cell->GetMeasure(), cell->GetStaff()});
        // Answers true while fewer than stopAfter cells have been visited. With stopAfter 2 the
        // second cell answers false; a negative value never stops.
        return stopAfter < 0 || static_cast<int>(visits.size()) < stopAfter;
    }
    int stopAfter = -1;  // answers false for the cell of this number (from 1)
    std::vector<CellVisit> visits;
};

EREGION Region(std::int16_t startMeasure, std::int16_t startSlot, std::int16_t endMeasure,
               std::int16_t endSlot, std::int32_t startPosition = 0,
               std::int32_t endPosition = 0x7FFFFFFF) {
    // Reorders the arguments into MakeRegion's order. The default positions, 0 to 0x7FFFFFFF, span
    // whole measures.
    return MakeRegion(startMeasure, startPosition, endMeasure, endPosition, startSlot, endSlot);
}

class RegionBrowserTest : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        // Call logging must be on before the walk so that LoadedCells can read the frame loads
        // from the log.
        Host().SetCallLogging(true);
        loadedAtStart = LoadedTGFCounter;
    }
    // After every walk: no frame live, the frame counter where it started.
    void TearDown() override {
        EXPECT_EQ(Host().LiveFrameCount(), 0);
        // A frame that was loaded and never released would leave the counter above its starting
        // value.
        EXPECT_EQ(LoadedTGFCounter, loadedAtStart);
    }
    // The (measure, staff) of every frame load, staff by its slot in list 0.
    static std::vector<CellVisit> LoadedCells() {
        std::vector<CellVisit> cells;
        for (const auto& call : Host().CallLog()) {
            // Only frame loads whose fourth argument is 0 are kept. The second argument is read as
            // the slot and the third as the measure.
            if (call.function != "FX_LoadTGF" || call.arguments[3] != 0) continue;
            const auto slot = static_cast<std::int16_t>(call.arguments[1]);
            cells.push_back({static_cast<std::int16_t>(call.arguments[2]),
                             Host().Document().StaffAtSlot(slot, 0)});
        }
        return cells;
    }

    std::int32_t loadedAtStart = 0;
};

TEST_F(RegionBrowserTest, CellsAreVisitedMeasureByMeasureAndStaffByStaffNumber) {
    // Staff 9 sits between staves 2 and 4 in the score but is not visited;
    // staff 3, which the score does not have, is.
    DocumentBuilder().Staves({2, 9, 4}).Measures(3);
    const EREGION record = Region(2, 1, 3, 3);
    FCMusicRegion region(&record);
    CellRecorder browser;
    FCIteratorHandler handler;
    // Slots 1 and 3 of list 0 hold staves 2 and 4, and the walk runs over staff numbers 2 to 4,
    // not over slots. That gives 2 measures × 3 staves = 6 cells.
    EXPECT_EQ(browser.ForEachInRegion(&handler, &region), 6);
    EXPECT_EQ(browser.visits,
              (std::vector<CellVisit>{{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}}));
}

TEST_F(RegionBrowserTest, AStopEndsTheWalkAtOnceWithoutCountingThatCell) {
    DocumentBuilder().Staves({1, 2, 3}).Measures(2);
    const EREGION record = Region(1, 1, 2, 3);
    FCMusicRegion region(&record);
    CellRecorder browser;
    browser.stopAfter = 2;
    FCIteratorHandler handler;
    // The result counts only cells whose handler call answered true: the second cell answered
    // false, so the count is 1 and no third cell is visited.
    EXPECT_EQ(browser.ForEachInRegion(&handler, &region), 1);
    EXPECT_EQ(browser.visits, (std::vector<CellVisit>{{1, 1}, {1, 2}}));
}

TEST_F(RegionBrowserTest, RegionsThatHoldNoCellVisitNone) {
    // Staff list 7 has staff 5 in its top slot and staff 3 in its bottom one.
    DocumentBuilder().Staves({1, 2, 3, 4, 5}).Measures(3).StaffList(7, {5, 4, 3});
    EREGION upsideDown = Region(1, 1, 3, 3);
    upsideDown.startInstrumentList = 7;
    upsideDown.endInstrumentList = 7;
    // The first region's start slot holds staff 5 and its end slot staff 3; the second starts at
    // measure 3 and ends at measure 2. Both ranges run backwards, so no cell is visited.
    for (const EREGION& record : {upsideDown, Region(3, 1, 2, 5)}) {
        FCMusicRegion region(&record);
        CellRecorder browser;
        FCIteratorHandler handler;
        EXPECT_EQ(browser.ForEachInRegion(&handler, &region), 0);
        EXPECT_TRUE(browser.visits.empty());
    }
}

TEST_F(RegionBrowserTest, ForEachWalksTheWholeDocument) {
    DocumentBuilder().Staves({1, 3}).Measures(2);
    Host().Document().selection = Region(2, 2, 2, 2);
    CellRecorder browser;
    FCIteratorHandler handler;
    // The selection set above covers only measure 2, slot 2. Even so, the walk covers measures 1
    // to 2 and staff numbers 1 to 3, including staff 2, which the score lacks. The host's current
    // region is still read exactly once.
    EXPECT_EQ(browser.ForEach(&handler), 6);
    EXPECT_EQ(browser.visits,
              (std::vector<CellVisit>{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(Host().CallCount("FX_GetCurERegions"), 1);
}

// Where an entry handed to a handler was.
struct EntryVisit {
    std::int32_t measure;
    std::int32_t staff;
    std::int32_t layer;
    std::int32_t position;
    bool operator==(const EntryVisit&) const = default;
};

// Raises every note of each entry it is handed by one step and marks the
// entry's last note for deletion, without packing: the browser packs.
class NoteRaiser : public FCIteratorHandler {
  public:
    // The save flag decides whether the browser writes the visited cells back. With false,
    // FX_SaveTGF is never called.
    explicit NoteRaiser(bool save) : FCIteratorHandler(save) {}
    bool Iterate(__FCBase* element) override {
        auto* entry = static_cast<FCNoteEntry*>(element);
        handed.push_back({entry->GetMeasure(), entry->GetStaff(), entry->_GetFrame()->layer,
                          entry->GetDurationPos()});
        for (std::int32_t i = 0; i < entry->GetCount(); ++i) {
            EXNOTE* note = entry->GetNoteAt(i)->_GetNoteRecord();
            // The cast is needed because adding 1 promotes the displacement to int.
            note->displacement = static_cast<std::int16_t>(note->displacement + 1);
        }
        // Only chords lose their last note, so a single-note entry is never emptied. After
        // packing, a chord with displacements 0 and 2 becomes one note at 1, and the layer-1 chord
        // 4 and 6 becomes one note at 5.
        if (entry->GetCount() > 1) entry->GetNoteAt(entry->GetCount() - 1)->_SetDeletionMark(true);
        // Entries are numbered from 1 in the order handed, across all cells.
        return static_cast<int>(handed.size()) != stopAt;
    }
    int stopAt = -1;  // Iterate answers false for the entry of this number (from 1)
    std::vector<EntryVisit> handed;
};

// Staves 1 to 3 over three measures; every cell has chords (displacements
// 0 and 2) at 0, 1024 and 2048 in layer 0; cell (1, 1) also one at 512 in
// layer 1.
class NoteEntryBrowserTest : public RegionBrowserTest {
  protected:
    void SetUp() override {
        RegionBrowserTest::SetUp();
        DocumentBuilder builder;
        builder.Staves({1, 2, 3}).Measures(3);
        for (std::int16_t measure = 1; measure <= 3; ++measure) {
            for (std::int16_t staff = 1; staff <= 3; ++staff) {
                builder.At(staff, measure);
                // The three notes of 1024 each fall at positions 0, 1024 and 2048.
                for (int i = 0; i < 3; ++i) builder.Note(1024, {{0}, {2}});
            }
        }
        builder.At(1, 1, 1).Entry(simhost::EntrySpec(512).Position(512).Notes({{4}, {6}}));
    }
    static const EXENTRY& Stored(std::int16_t staff, std::int16_t measure, int index,
                                 std::int16_t layer = 0) {
        // Reads the host document directly, so it shows what was saved, not what the frames held
        // during the walk.
        return Host().Document().Entries({staff, measure, layer})[static_cast<std::size_t>(index)];
    }
};

TEST_F(NoteEntryBrowserTest, AStopInTheSecondCellStillSavesThatCellAndMakesNoThird) {
    const EREGION record = Region(1, 1, 2, 3);
    FCMusicRegion region(&record);
    FCBrowserNoteEntries browser;
    NoteRaiser handler(true);
    // Cell (1, 1) hands out four entries: three in layer 0 and then the one in layer 1.
    handler.stopAt = 5;  // the first entry of the second cell
    // The stopped second cell does not count, so the result is 1.
    EXPECT_EQ(browser.ForEachInRegion(&handler, &region), 1);
    // Layer by layer within a cell.
    EXPECT_EQ(handler.handed,
              (std::vector<EntryVisit>{
                  {1, 1, 0, 0}, {1, 1, 0, 1024}, {1, 1, 0, 2048}, {1, 1, 1, 512}, {1, 2, 0, 0}}));
    EXPECT_EQ(LoadedCells(), (std::vector<CellVisit>{{1, 1}, {1, 2}}));

    // The stopping entry was packed and saved; the entries after it were not
    // handed out and are stored as they were.
    for (const EXENTRY* entry : {&Stored(1, 1, 2), &Stored(1, 1, 0, 1), &Stored(2, 1, 0)}) {
        EXPECT_EQ(Value(entry->noteCount), 1);
        // The layer-1 chord started at 4, so its packed note is at 5; the layer-0 chords started
        // at 0, so theirs are at 1.
        EXPECT_EQ(Value(entry->notes[0].displacement), entry == &Stored(1, 1, 0, 1) ? 5 : 1);
    }
    EXPECT_EQ(Value(Stored(2, 1, 1).noteCount), 2);
    EXPECT_EQ(Value(Stored(2, 1, 1).notes[0].displacement), 0);
    EXPECT_EQ(Value(Stored(3, 1, 0).notes[0].displacement), 0);
}

TEST_F(NoteEntryBrowserTest, WithTheSaveFlagClearTheDocumentIsUnchanged) {
    const auto before = Host().Document().Snapshot();
    const EREGION record = Region(1, 1, 3, 3);
    FCMusicRegion region(&record);
    FCBrowserNoteEntries browser;
    NoteRaiser handler(false);
    EXPECT_EQ(browser.ForEachInRegion(&handler, &region), 9);
    // 9 cells with 3 entries each, plus the extra layer-1 entry of cell (1, 1), gives 28.
    EXPECT_EQ(handler.handed.size(), 9u * 3u + 1u);
    EXPECT_EQ(Host().CallCount("FX_SaveTGF"), 0);
    EXPECT_EQ(Host().Document().Snapshot(), before);

    // The same walk with the flag set changes every entry, packed.
    NoteRaiser saver(true);
    EXPECT_EQ(browser.ForEachInRegion(&saver, &region), 9);
    EXPECT_NE(Host().Document().Snapshot(), before);
    for (const auto& [where, entries] : Host().Document().AllEntries()) {
        for (const EXENTRY& entry : entries) {
            EXPECT_EQ(Value(entry.noteCount), 1);
            EXPECT_EQ(Value(entry.notes[0].displacement), where.layer == 0 ? 1 : 5);
        }
    }
}

TEST_F(NoteEntryBrowserTest, OnlyEntriesBetweenTheStartAndEndPositionsAreHandedOut) {
    struct Case {
        const char* what;
        EREGION record;
        std::vector<EntryVisit> handed;
    };
    // Both end positions are inclusive. Positions 1024 to 1024 over three measures hand out 1024
    // and 2048 of measure 1, all of measure 2, and 0 and 1024 of measure 3. A range of 1 to 2047
    // leaves out 0 and 2048.
    const std::vector<Case> cases = {
        {"three measures",
         Region(1, 2, 3, 2, 1024, 1024),
         {{1, 2, 0, 1024},
          {1, 2, 0, 2048},
          {2, 2, 0, 0},
          {2, 2, 0, 1024},
          {2, 2, 0, 2048},
          {3, 2, 0, 0},
          {3, 2, 0, 1024}}},
        {"one measure", Region(2, 3, 2, 3, 1, 2047), {{2, 3, 0, 1024}}},
        {"one position", Region(2, 1, 2, 1, 2048, 2048), {{2, 1, 0, 2048}}},
    };
    for (const Case& c : cases) {
        FCMusicRegion region(&c.record);
        FCBrowserNoteEntries browser;
        NoteRaiser handler(false);
        browser.ForEachInRegion(&handler, &region);
        EXPECT_EQ(handler.handed, c.handed) << c.what;
    }
}

TEST_F(NoteEntryBrowserTest, ACellThatCannotBeLoadedIsHandedOutEmpty) {
    Host().Faults().FailFrameLoad(FrameMatcher().Staff(2).Measure(1).Layer(1));
    // The refused load counts on the frame counter as well.
    ++loadedAtStart;
    // Positions 0 to 0 over slots 1 to 3 pick one entry per cell.
    const EREGION record = Region(1, 1, 1, 3, 0, 0);
    FCMusicRegion region(&record);
    FCBrowserNoteEntries browser;
    NoteRaiser handler(true);
    // The cell whose load failed is still counted, as 3 shows, but its handler gets no entries and
    // the cell is not written: its entry keeps displacement 0, while staff 3 is saved with 1.
    EXPECT_EQ(browser.ForEachInRegion(&handler, &region), 3);
    EXPECT_EQ(handler.handed, (std::vector<EntryVisit>{{1, 1, 0, 0}, {1, 3, 0, 0}}));
    EXPECT_EQ(Value(Stored(2, 1, 0).notes[0].displacement), 0);
    EXPECT_EQ(Value(Stored(3, 1, 0).notes[0].displacement), 1);
}

TEST_F(NoteEntryBrowserTest, FindFirstAnswersNullWithoutWalking) {
    FCBrowserNoteEntries browser;
    FCIteratorHandler handler;
    EXPECT_EQ(browser.FindFirst(&handler), nullptr);
    // Not a single host call is made, so FindFirst returns before any walk or region read.
    EXPECT_EQ(Host().TotalCalls(), 0);
    EXPECT_STREQ(browser.ClassName(), "__FCBrowserBase");
}

}  // namespace
