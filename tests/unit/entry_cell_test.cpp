// Entry cells over the simulated host: loading one frame per shown layer,
// failing as a whole, saving, searching by position, and copying entries
// from one frame into another.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "document_builder.h"
#include "hostbind.h"
#include "simhost.h"
#include "tessellane_collections.h"
#include "tessellane_noteentries.h"

namespace {

using simhost::DocumentBuilder;
using simhost::EntrySpec;
using simhost::FrameMatcher;
using simhost::Host;

// Reads a field of a packed record by value, never through a misaligned reference.
template <typename T>
T Value(T field) {
    return field;
}

// Staves 7 and 3 in slots 1 and 2, so that a slot never passes for a staff.
class EntryCellTest : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        Host().SetCallLogging(true);
        DocumentBuilder().Staves({7, 3}).Measures(2);
        loadedAtStart = LoadedTGFCounter;
    }
    void TearDown() override { EXPECT_EQ(Host().LiveFrameCount(), 0); }

    static int Calls(const char* function) { return Host().CallCount(function); }
    // The layer index of every frame load, in call order.
    static std::vector<std::int16_t> LoadedLayers() {
        std::vector<std::int16_t> layers;
        for (const auto& call : Host().CallLog()) {
            if (call.function == "FX_LoadTGF") {
                layers.push_back(static_cast<std::int16_t>(call.arguments[3]));
            }
        }
        return layers;
    }
    static std::vector<std::int32_t> EntryNumbers(const FCNoteEntryCell& cell) {
        std::vector<std::int32_t> numbers;
        for (std::int32_t i = 0; i < cell.GetCount(); ++i) {
            numbers.push_back(cell.GetEntryAt(i)->GetEntryNumber());
        }
        return numbers;
    }
    static bool NoFrames(const FCNoteEntryCell& cell) {
        for (std::int32_t layer = 0; layer < FCNoteEntryCell::kMaxLayers; ++layer) {
            if (cell._GetLayerFrame(layer) != nullptr) return false;
        }
        return true;
    }

    std::int32_t loadedAtStart = 0;
};

// Staff 3, measure 2: two entries in layer 0, one in layer 1, none in layer
// 2 and two in layer 3. Answers the entry numbers in layer order.
std::vector<std::int32_t> FillFourLayers() {
    std::vector<std::int32_t> numbers;
    DocumentBuilder builder;
    builder.At(3, 2, 0).Note(1024, {{0}, {2}});
    numbers.push_back(builder.LastEntryNumber());
    builder.Rest(1024);
    numbers.push_back(builder.LastEntryNumber());
    builder.At(3, 2, 1).Note(2048, {{-1}});
    numbers.push_back(builder.LastEntryNumber());
    builder.At(3, 2, 3).Note(512, {{4}});
    numbers.push_back(builder.LastEntryNumber());
    builder.Note(512, {{5}, {7}, {9}});
    numbers.push_back(builder.LastEntryNumber());
    // Another cell, which must not show up.
    builder.At(7, 2, 0).Note(1024, {{1}});
    return numbers;
}

TEST_F(EntryCellTest, LoadMakesTheEntriesLayerByLayerLinkedOnlyWithinTheirLayer) {
    const auto numbers = FillFourLayers();
    {
        FCNoteEntryCell cell(2, 3);
        EXPECT_EQ(cell.GetCount(), 0);
        EXPECT_EQ(Calls("FX_LoadTGF"), 0);
        ASSERT_TRUE(cell.Load());
        EXPECT_EQ(EntryNumbers(cell), numbers);

        // Each layer has its frame, loaded for the staff's slot (2), the
        // measure and the layer, with load flag 1.
        for (std::int16_t layer = 0; layer < 4; ++layer) {
            ASSERT_NE(cell._GetLayerFrame(layer), nullptr) << "layer " << layer;
            EXPECT_EQ(Value(cell._GetLayerFrame(layer)->layer), layer);
        }
        for (const auto& call : Host().CallLog()) {
            if (call.function != "FX_LoadTGF") continue;
            EXPECT_EQ(call.arguments[0], 0u);
            EXPECT_EQ(call.arguments[1], 2u);
            EXPECT_EQ(call.arguments[2], 2u);
            EXPECT_EQ(call.arguments[4], 1u);
            EXPECT_EQ(call.arguments[5], kTessellaneVersion);
        }
        EXPECT_EQ(LoadedLayers(), (std::vector<std::int16_t>{0, 1, 2, 3}));

        // Entries view their own frame's records; the links stay in a layer.
        const std::vector<std::int16_t> layerOf = {0, 0, 1, 3, 3};
        const std::vector<std::int32_t> indexInFrame = {0, 1, 0, 0, 1};
        for (std::int32_t i = 0; i < cell.GetCount(); ++i) {
            FCNoteEntry* entry = cell.GetEntryAt(i);
            EXTGF2005a* frame = cell._GetLayerFrame(layerOf[i]);
            EXPECT_EQ(entry->_GetFrame(), frame);
            EXPECT_EQ(entry->_GetEntryRecord(), &frame->entries[indexInFrame[i]]);
            EXPECT_EQ(entry->GetMeasure(), 2);
            EXPECT_EQ(entry->GetStaff(), 3);
        }
        EXPECT_EQ(cell.GetEntryAt(2)->GetCount(), 1);
        EXPECT_EQ(cell.GetEntryAt(4)->GetCount(), 3);
        EXPECT_EQ(cell.GetEntryAt(0)->GetPrevious(), nullptr);
        EXPECT_EQ(cell.GetEntryAt(0)->GetNext(), cell.GetEntryAt(1));
        EXPECT_EQ(cell.GetEntryAt(1)->GetPrevious(), cell.GetEntryAt(0));
        EXPECT_EQ(cell.GetEntryAt(1)->GetNext(), nullptr);
        EXPECT_EQ(cell.GetEntryAt(2)->GetPrevious(), nullptr);
        EXPECT_EQ(cell.GetEntryAt(2)->GetNext(), nullptr);
        EXPECT_EQ(cell.GetEntryAt(3)->GetPrevious(), nullptr);
        EXPECT_EQ(cell.GetEntryAt(3)->GetNext(), cell.GetEntryAt(4));
        EXPECT_EQ(Calls("FX_FreeTGF"), 0);
    }
    // The cell gives every frame back once.
    EXPECT_EQ(Calls("FX_FreeTGF"), 4);
    EXPECT_EQ(LoadedTGFCounter, loadedAtStart);
}

TEST_F(EntryCellTest, HiddenLayersAreLeftOutWithoutFailing) {
    FillFourLayers();
    struct Case {
        std::set<std::int16_t> hidden;
        std::vector<std::int16_t> loaded;
        std::int32_t entries;
    };
    const std::vector<Case> cases = {
        {{1}, {0, 2, 3}, 4},
        {{0, 3}, {1, 2}, 1},
        {{0, 1, 2, 3}, {}, 0},
    };
    for (const Case& c : cases) {
        Host().ResetCallCounts();
        Host().hiddenLayers = c.hidden;
        {
            FCNoteEntryCell cell(2, 3);
            EXPECT_TRUE(cell.Load());
            EXPECT_EQ(LoadedLayers(), c.loaded);
            EXPECT_EQ(cell.GetCount(), c.entries);
            for (const std::int16_t layer : c.hidden)
                EXPECT_EQ(cell._GetLayerFrame(layer), nullptr);
        }
        EXPECT_EQ(Host().LiveFrameCount(), 0);
    }
    EXPECT_EQ(LoadedTGFCounter, loadedAtStart);
}

TEST_F(EntryCellTest, AShownLayerThatCannotLoadEmptiesTheCellAndFreesTheLayersBefore) {
    FillFourLayers();
    FCNoteEntryCell cell(2, 3);
    // A cell that held entries and frames before the failing load.
    ASSERT_TRUE(cell.Load());
    ASSERT_EQ(cell.GetCount(), 5);
    Host().ResetCallCounts();

    Host().Faults().FailFrameLoad(FrameMatcher().Layer(2));
    EXPECT_FALSE(cell.Load());
    // The four old frames, then layers 0 and 1 of the new load; layer 3 is
    // never asked for.
    EXPECT_EQ(LoadedLayers(), (std::vector<std::int16_t>{0, 1, 2}));
    EXPECT_EQ(Calls("FX_FreeTGF"), 4 + 2);
    EXPECT_EQ(Host().LiveFrameCount(), 0);
    EXPECT_EQ(cell.GetCount(), 0);
    EXPECT_TRUE(NoFrames(cell));
    // Nothing is left to save.
    EXPECT_TRUE(cell.Save());
    EXPECT_EQ(Calls("FX_SaveTGF"), 0);
}

TEST_F(EntryCellTest, ReloadGivesBackTheOldFramesAndDoesNotDoubleTheEntries) {
    FillFourLayers();
    {
        FCNoteEntryCell cell(2, 3);
        ASSERT_TRUE(cell.Load());
        const std::vector<std::int32_t> first = EntryNumbers(cell);
        ASSERT_TRUE(cell.Load());
        EXPECT_EQ(EntryNumbers(cell), first);
        EXPECT_EQ(Calls("FX_FreeTGF"), 4);
        EXPECT_EQ(Host().LiveFrameCount(), 4);
    }
    EXPECT_EQ(Calls("FX_FreeTGF"), 8);
    EXPECT_EQ(LoadedTGFCounter, loadedAtStart);
}

// The frame table has room for twenty layers: a host reporting more has
// only its first twenty loaded, and every frame is still given back.
TEST_F(EntryCellTest, AHostWithMoreLayersThanTheCellHoldsHasItsFirstTwentyLoaded) {
    DocumentBuilder builder;
    builder.Layers(25);
    for (std::int16_t layer = 0; layer < 25; ++layer) builder.At(3, 1, layer).Note(1024, {{layer}});
    {
        FCNoteEntryCell cell(1, 3);
        ASSERT_TRUE(cell.Load());
        EXPECT_EQ(Calls("FX_LoadTGF"), FCNoteEntryCell::kMaxLayers);
        EXPECT_EQ(LoadedLayers().back(), FCNoteEntryCell::kMaxLayers - 1);
        ASSERT_EQ(cell.GetCount(), FCNoteEntryCell::kMaxLayers);
        EXPECT_EQ(cell.GetEntryAt(19)->GetNoteAt(0)->GetDisplacement(), 19);
        EXPECT_EQ(cell._GetLayerFrame(FCNoteEntryCell::kMaxLayers), nullptr);
    }
    EXPECT_EQ(Calls("FX_FreeTGF"), FCNoteEntryCell::kMaxLayers);
    EXPECT_EQ(LoadedTGFCounter, loadedAtStart);
}

// A host whose layer count shrinks after the load still gets every frame
// back; negative counts load nothing.
TEST_F(EntryCellTest, EveryFrameIsGivenBackWhateverLayerCountTheHostReportsLater) {
    FillFourLayers();
    {
        FCNoteEntryCell cell(2, 3);
        ASSERT_TRUE(cell.Load());
        Host().maxLayers = 1;
    }
    EXPECT_EQ(Calls("FX_FreeTGF"), 4);
    EXPECT_EQ(LoadedTGFCounter, loadedAtStart);

    Host().maxLayers = -3;
    FCNoteEntryCell cell(2, 3);
    EXPECT_TRUE(cell.Load());
    EXPECT_EQ(cell.GetCount(), 0);
    EXPECT_EQ(Calls("FX_LoadTGF"), 4);
}

TEST_F(EntryCellTest, SaveWritesEveryLayerAndReportsAnyRefusedOne) {
    FillFourLayers();
    const auto untouched = Host().Document().Snapshot();
    FCNoteEntryCell cell(2, 3);
    ASSERT_TRUE(cell.Load());
    // Change layer 0's first entry and layer 3's last entry in place.
    cell.GetEntryAt(0)->GetNoteAt(0)->_GetNoteRecord()->displacement = 11;
    cell.GetEntryAt(4)->GetNoteAt(2)->_GetNoteRecord()->displacement = -11;
    EXPECT_EQ(Host().Document().Snapshot(), untouched);

    Host().Faults().FailFrameSave(FrameMatcher().Layer(0));
    EXPECT_FALSE(cell.Save());
    // The refused layer did not stop the others.
    EXPECT_EQ(Calls("FX_SaveTGF"), 4);
    const auto& layer0 = Host().Document().Entries({3, 2, 0});
    const auto& layer3 = Host().Document().Entries({3, 2, 3});
    EXPECT_EQ(Value(layer0[0].notes[0].displacement), 0);
    EXPECT_EQ(Value(layer3[1].notes[2].displacement), -11);
    // Entries and frames stay loaded, and a later save may succeed.
    EXPECT_EQ(cell.GetCount(), 5);
    EXPECT_EQ(Host().LiveFrameCount(), 4);

    Host().Faults() = simhost::SimFaults{};
    EXPECT_TRUE(cell.Save());
    EXPECT_EQ(Value(Host().Document().Entries({3, 2, 0})[0].notes[0].displacement), 11);
}

TEST_F(EntryCellTest, FindClosestPosTakesTheNearestEntryAndTheEarlierOnATie) {
    DocumentBuilder().At(3, 1).Rest(1024).Note(1024, {{0}}).Rest(1024);
    DocumentBuilder().At(3, 1, 1).Entry(EntrySpec(256).Position(3000));
    DocumentBuilder().At(7, 1).Entry(EntrySpec(1024).Position(0));
    DocumentBuilder().At(7, 2).Entry(EntrySpec(1024).Position(0x7FFFFFF0));
    FCNoteEntryCell cell(1, 3);
    ASSERT_TRUE(cell.Load());
    struct Case {
        std::int32_t position;
        std::int32_t expectedIndex;  // -1: none
    };
    const std::vector<Case> cases = {
        {1536, 1},                           // 512 from both 1024 and 2048: the earlier wins
        {0, 0},    {-100, 0},  {2600, 3},    // 552 from 2048, 400 from 3000 in layer 1 ...
        {2524, 2},                           // ... and a tie between them goes to layer 0's entry
        {2700, 3}, {22999, 3}, {23000, -1},  // 20000 away is not close enough
    };
    for (const Case& c : cases) {
        FCNoteEntry* expected = c.expectedIndex < 0 ? nullptr : cell.GetEntryAt(c.expectedIndex);
        EXPECT_EQ(cell.FindClosestPos(c.position), expected) << "position " << c.position;
    }

    FCNoteEntryCell single(1, 7);
    ASSERT_TRUE(single.Load());
    EXPECT_EQ(single.FindClosestPos(19999), single.GetEntryAt(0));
    EXPECT_EQ(single.FindClosestPos(20000), nullptr);

    // Positions as far apart as 32 bits allow are simply far.
    FCNoteEntryCell far(2, 7);
    ASSERT_TRUE(far.Load());
    EXPECT_EQ(far.FindClosestPos(-0x7FFFFFF0), nullptr);
    EXPECT_EQ(far.FindClosestPos(0x7FFFFFFF), far.GetEntryAt(0));

    FCNoteEntryCell empty(2, 3);
    ASSERT_TRUE(empty.Load());
    EXPECT_EQ(empty.FindClosestPos(0), nullptr);
}

TEST_F(EntryCellTest, GetRegionItemAtKeepsEntriesBetweenTheStartAndEndPositions) {
    DocumentBuilder().At(3, 1).Rest(1024).Note(1024, {{0}}).Rest(1024);
    FCNoteEntryCell cell(1, 3);
    ASSERT_TRUE(cell.Load());
    struct Case {
        const char* what;
        std::int16_t startMeasure;
        std::int32_t startPosition;
        std::int16_t endMeasure;
        std::int32_t endPosition;
        std::vector<bool> inside;  // for the entries at 0, 1024 and 2048
    };
    const std::vector<Case> cases = {
        {"from the start", 1, 0, 2, 0, {true, true, true}},
        {"from just after the start", 1, 1, 2, 0, {false, true, true}},
        {"from an entry's position", 1, 1024, 2, 0, {false, true, true}},
        {"to an entry's position", 0, 5000, 1, 1024, {true, true, false}},
        {"to just before it", 0, 5000, 1, 1023, {true, false, false}},
        {"within the one measure", 1, 1, 1, 2048, {false, true, true}},
        {"a middle measure", 0, 5000, 2, 0, {true, true, true}},
    };
    for (const Case& c : cases) {
        EREGION record{};
        record.startMeasure = c.startMeasure;
        record.startPosition = c.startPosition;
        record.endMeasure = c.endMeasure;
        record.endPosition = c.endPosition;
        FCMusicRegion region(&record);
        for (std::int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(cell.GetRegionItemAt(i, &region), c.inside[i] ? cell.GetEntryAt(i) : nullptr)
                << c.what << ", entry " << i;
        }
        EXPECT_EQ(cell.GetRegionItemAt(3, &region), nullptr);
        EXPECT_EQ(cell.GetRegionItemAt(-1, &region), nullptr);
    }
}

// Entry flags the copies lose: those that announce entry details.
constexpr std::uint32_t kDetailFlags = 0x007A54C0;

TEST_F(EntryCellTest, CopyEntriesReplacesTheDestinationsEntriesByCopies) {
    DocumentBuilder source;
    source.At(7, 1).Entry(EntrySpec(1024).Notes({{1}, {3}}).Flags(0xFFFFFFFF));
    source.Rest(512).Entry(EntrySpec(256).Position(3000).Notes({{-2}}).Flags(kDetailFlags));
    DocumentBuilder destination;
    destination.At(3, 2);
    for (int i = 0; i < 5; ++i) destination.Note(128, {{static_cast<std::int16_t>(i)}});

    FCNoteEntryCell from(1, 7);
    FCNoteEntryCell to(2, 3);
    ASSERT_TRUE(from.Load());
    ASSERT_TRUE(to.Load());
    EXTGF2005a* sourceFrame = from._GetLayerFrame(0);
    EXTGF2005a* destinationFrame = to._GetLayerFrame(0);
    sourceFrame->entries[0].flags2 = 0xFFFF;
    const std::vector<EXENTRY> originals(sourceFrame->entries, sourceFrame->entries + 3);

    __FCNoteEntryCollection copier;
    copier._CopyEntries(sourceFrame, destinationFrame);
    EXPECT_EQ(Calls("FX_DeleteEXENTRY"), 1);
    EXPECT_EQ(Calls("FX_InsertEXENTRY"), 1);
    ASSERT_EQ(Value(destinationFrame->entryCount), 3);
    for (int k = 0; k < 3; ++k) {
        EXENTRY expected = originals[k];
        expected.entryNumber = 0;  // the inserted blank records' numbers
        expected.flags = expected.flags & ~kDetailFlags;
        expected.flags2 = static_cast<std::uint16_t>(expected.flags2 & ~0x0020);
        EXPECT_EQ(std::memcmp(&destinationFrame->entries[k], &expected, sizeof(EXENTRY)), 0)
            << "entry " << k;
    }
    EXPECT_EQ(Value(destinationFrame->entries[0].flags2), 0xFFDF);
    EXPECT_EQ(Value(destinationFrame->entries[2].flags), entryflags::kNote);
    // The source is left as it was.
    EXPECT_EQ(std::memcmp(sourceFrame->entries, originals.data(), 3 * sizeof(EXENTRY)), 0);
}

TEST_F(EntryCellTest, CopyEntriesNeverWritesPastWhatTheDestinationHolds) {
    for (std::int16_t measure : {1, 2}) {
        DocumentBuilder().At(7, measure).Note(1024, {{1}}).Note(1024, {{2}});
        DocumentBuilder().At(3, measure).Note(1024, {{5}});
    }
    FCNoteEntryCell from(1, 7);
    FCNoteEntryCell to(1, 3);
    FCNoteEntryCell otherFrom(2, 7);
    FCNoteEntryCell otherTo(2, 3);
    for (FCNoteEntryCell* cell : {&from, &to, &otherFrom, &otherTo}) ASSERT_TRUE(cell->Load());
    __FCNoteEntryCollection copier;

    // Copying a frame into itself leaves it alone.
    EXTGF2005a* source = from._GetLayerFrame(0);
    const EXENTRY before = source->entries[0];
    copier._CopyEntries(source, source);
    ASSERT_EQ(Value(source->entryCount), 2);
    EXPECT_EQ(std::memcmp(&source->entries[0], &before, sizeof(EXENTRY)), 0);
    EXPECT_EQ(Calls("FX_DeleteEXENTRY"), 0);

    // A host that refuses the insert: nothing is written into the emptied array.
    Host().SetRawResult("FX_InsertEXENTRY", 0);
    copier._CopyEntries(source, to._GetLayerFrame(0));
    EXPECT_EQ(Calls("FX_InsertEXENTRY"), 1);
    EXPECT_EQ(Value(to._GetLayerFrame(0)->entryCount), 0);

    // A host that refuses the removal: the destination keeps its entries.
    EXTGF2005a* destination = otherTo._GetLayerFrame(0);
    const EXENTRY kept = destination->entries[0];
    Host().SetRawResult("FX_DeleteEXENTRY", 0);
    copier._CopyEntries(otherFrom._GetLayerFrame(0), destination);
    EXPECT_EQ(Calls("FX_InsertEXENTRY"), 1);
    ASSERT_EQ(Value(destination->entryCount), 1);
    EXPECT_EQ(std::memcmp(&destination->entries[0], &kept, sizeof(EXENTRY)), 0);
}

}  // namespace
