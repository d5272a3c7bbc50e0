// Entry layers over the simulated host: one chain across the measures of a
// range, hidden layers, saving with the quiet reload of frames whose entries
// the host numbered, copying a layer to another place with its tuplets, and
// frames the host refuses to load.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console_lines.h"
#include "document_builder.h"
#include "hostbind.h"
#include "sim_tags.h"
#include "simhost.h"
#include "tessellane_entrylayers.h"
#include "tessellane_noteentries.h"

namespace {

using simhost::CellLayer;
using simhost::DocumentBuilder;
using simhost::EntrySpec;
using simhost::FrameMatcher;
using simhost::FrameTable;
using simhost::Host;

// Reads a field of a packed record by value, never through a misaligned reference.
template <typename T>
T Value(T field) {
    return field;
}

std::vector<std::uint8_t> TupletBytes(std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(simhost::tags::kTupletRecordSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(seed + i);
    return bytes;
}

EDataID TupletID(std::int32_t entryNumber, std::int16_t inci) {
    EDataID id = EntryDetailDataID(entryNumber, inci);
    return id;
}

const std::vector<std::uint8_t>* StoredTuplet(std::int32_t entryNumber, std::int16_t inci) {
    const simhost::RecordStore& store = Host().Document().Records();
    return store.Find(store.KeyOf(simhost::tags::kTuplet, TupletID(entryNumber, inci)));
}

// Staves 7 and 3 in slots 1 and 2, so that a slot never passes for a staff;
// four measures. Staff 3, layer 0 holds three entries in measure 1 and two in
// measure 2; the second entry starts two tuplets, the fourth one.
class EntryLayerTest : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        DocumentBuilder builder;
        builder.Staves({7, 3}).Measures(4);
        builder.At(3, 1).Note(1024, {{0}});
        numbers.push_back(builder.LastEntryNumber());
        builder.Entry(EntrySpec(512).Notes({{1}, {3}}).Flags(entryflags::kTuplet));
        numbers.push_back(builder.LastEntryNumber());
        builder.Rest(512);
        numbers.push_back(builder.LastEntryNumber());
        builder.At(3, 2).Entry(EntrySpec(2048).Notes({{2}}).Flags(entryflags::kTuplet));
        numbers.push_back(builder.LastEntryNumber());
        builder.Note(2048, {{4}, {6}});
        numbers.push_back(builder.LastEntryNumber());
        builder.Record(simhost::tags::kTuplet, TupletID(numbers[1], 0), TupletBytes(0x10));
        builder.Record(simhost::tags::kTuplet, TupletID(numbers[1], 1), TupletBytes(0x50));
        builder.Record(simhost::tags::kTuplet, TupletID(numbers[3], 0), TupletBytes(0x90));
        loadedAtStart = LoadedTGFCounter;
    }
    // (The binding's counter also counts refused loads; the host's own count
    // of live frames is the leak check.)
    void TearDown() override { EXPECT_EQ(Host().LiveFrameCount(), 0); }

    static std::vector<std::int32_t> EntryNumbers(const FCNoteEntryLayer& layer) {
        std::vector<std::int32_t> result;
        for (std::int32_t i = 0; i < layer.GetCount(); ++i) {
            result.push_back(layer.GetEntryAt(i)->GetEntryNumber());
        }
        return result;
    }
    // Walks the chain from the first entry: every link must be mirrored and
    // lead through the layer's entries in collection order.
    static void ExpectChainInOrder(const FCNoteEntryLayer& layer) {
        for (std::int32_t i = 0; i < layer.GetCount(); ++i) {
            FCNoteEntry* entry = layer.GetEntryAt(i);
            EXPECT_EQ(entry->GetPrevious(), i == 0 ? nullptr : layer.GetEntryAt(i - 1)) << i;
            EXPECT_EQ(entry->GetNext(), layer.GetEntryAt(i + 1)) << i;
        }
    }
    // Every entry views a record of a live frame of the layer, and its notes
    // view that record.
    static void ExpectEntriesViewLiveFrames(const FCNoteEntryLayer& layer) {
        for (std::int32_t i = 0; i < layer.GetCount(); ++i) {
            FCNoteEntry* entry = layer.GetEntryAt(i);
            EXTGF2005a* frame = entry->_GetFrame();
            ASSERT_EQ(Host().Frames().StateOf(frame), FrameTable::State::kLive) << i;
            const std::int32_t index = entry->_CalcTGFIndex();
            ASSERT_GE(index, 0) << i;
            EXPECT_EQ(entry->_GetEntryRecord(), &frame->entries[index]);
            for (std::int32_t n = 0; n < entry->GetCount(); ++n) {
                EXPECT_EQ(entry->GetNoteAt(n)->_GetNoteRecord(), &frame->entries[index].notes[n]);
            }
        }
    }
    static const std::vector<EXENTRY>& Stored(std::int16_t staff, std::int16_t measure,
                                              std::int16_t layer) {
        return Host().Document().Entries(CellLayer{staff, measure, layer});
    }

    std::vector<std::int32_t> numbers;
    std::int32_t loadedAtStart = 0;
};

TEST_F(EntryLayerTest, EntriesOfTwoMeasuresChainAcrossTheBarline) {
    Host().SetCallLogging(true);
    {
        FCNoteEntryLayer layer(0, 3, 1, 2);
        EXPECT_EQ(layer.GetCount(), 0);
        EXPECT_EQ(layer._GetFrameCount(), 0);
        EXPECT_EQ(Host().CallCount("FX_LoadTGF"), 0);
        ASSERT_TRUE(layer.Load());
        EXPECT_EQ(EntryNumbers(layer), numbers);
        ExpectChainInOrder(layer);
        ExpectEntriesViewLiveFrames(layer);
        ASSERT_EQ(layer._GetFrameCount(), 2);
        const std::vector<std::int16_t> measureOf = {1, 1, 1, 2, 2};
        for (std::int32_t i = 0; i < layer.GetCount(); ++i) {
            EXPECT_EQ(layer.GetEntryAt(i)->GetMeasure(), measureOf[i]);
            EXPECT_EQ(layer.GetEntryAt(i)->GetStaff(), 3);
            EXPECT_EQ(layer.GetEntryAt(i)->_GetFrame(), layer._GetFrame(measureOf[i] - 1));
        }
        EXPECT_EQ(layer.GetEntryAt(4)->GetCount(), 2);
        // Each frame is loaded for the staff's slot, its measure and the
        // layer, with load flag 1.
        std::vector<std::int16_t> measures;
        for (const auto& call : Host().CallLog()) {
            if (call.function != "FX_LoadTGF") continue;
            EXPECT_EQ(call.arguments[0], 0u);
            EXPECT_EQ(call.arguments[1], 2u);
            EXPECT_EQ(call.arguments[3], 0u);
            EXPECT_EQ(call.arguments[4], 1u);
            EXPECT_EQ(call.arguments[5], kTessellaneVersion);
            measures.push_back(static_cast<std::int16_t>(call.arguments[2]));
        }
        EXPECT_EQ(measures, (std::vector<std::int16_t>{1, 2}));

        // A second load gives the first frames back and starts afresh.
        EXTGF2005a* firstFrame = layer._GetFrame(0);
        ASSERT_TRUE(layer.Load());
        EXPECT_EQ(Host().Frames().StateOf(firstFrame), FrameTable::State::kFreed);
        EXPECT_EQ(Host().LiveFrameCount(), 2);
        EXPECT_EQ(EntryNumbers(layer), numbers);
        ExpectChainInOrder(layer);
    }
    EXPECT_EQ(Host().CallCount("FX_FreeTGF"), 4);
    EXPECT_EQ(LoadedTGFCounter, loadedAtStart);
}

TEST_F(EntryLayerTest, RangesUpToTheLastMeasureAndEmptyRanges) {
    FCNoteEntryLayer toTheEnd(0, 3, 2, -1);
    EXPECT_EQ(toTheEnd.GetEndMeasure(), 4);
    ASSERT_TRUE(toTheEnd.Load());
    EXPECT_EQ(toTheEnd._GetFrameCount(), 3);
    EXPECT_EQ(EntryNumbers(toTheEnd), (std::vector<std::int32_t>{numbers[3], numbers[4]}));

    // An end before the start fails both loads without asking the host.
    Host().ResetCallCounts();
    FCNoteEntryLayer backwards(0, 3, 2, 1);
    EXPECT_FALSE(backwards.Load());
    EXPECT_FALSE(backwards._LoadRedir(1, 7, 1));
    EXPECT_EQ(Host().TotalCalls(), 0);
    EXPECT_EQ(backwards._GetFrameCount(), 0);
    EXPECT_EQ(backwards.GetStaff(), 3);
}

TEST_F(EntryLayerTest, AHiddenLayerLoadsNoFramesAndSavesNothing) {
    DocumentBuilder().HideLayer(0);
    FCNoteEntryLayer layer(0, 3, 1, 2);
    EXPECT_TRUE(layer.IsShownLayersOnly());
    ASSERT_TRUE(layer.Load());
    EXPECT_EQ(layer.GetCount(), 0);
    EXPECT_EQ(layer._GetFrameCount(), 2);
    EXPECT_EQ(layer._GetFrame(0), nullptr);
    EXPECT_EQ(layer._GetFrame(1), nullptr);
    EXPECT_EQ(Host().CallCount("FX_GetShowLayer"), 2);
    EXPECT_EQ(Host().CallCount("FX_LoadTGF"), 0);
    EXPECT_TRUE(layer.Save());
    EXPECT_EQ(Host().CallCount("FX_SaveTGF"), 0);
    // A measure without a frame has no duration, and the host is not handed
    // an empty slot.
    EXPECT_EQ(layer.CalcFrameDuration(1), 0u);
    EXPECT_EQ(Host().CallCount("FX_GetTGFDuration"), 0);
}

TEST_F(EntryLayerTest, FrameDurationsInsideTheRangeOnly) {
    FCNoteEntryLayer layer(0, 3, 1, 2);
    ASSERT_TRUE(layer.Load());
    EXPECT_EQ(layer.CalcFrameDuration(1), 2048u);
    EXPECT_EQ(layer.CalcFrameDuration(2), 4096u);
    EXPECT_EQ(Host().CallCount("FX_GetTGFDuration"), 2);
    for (std::int32_t outside : {0, 3, -1, 70000}) {
        EXPECT_EQ(layer.CalcFrameDuration(outside), 0u) << outside;
    }
    EXPECT_EQ(Host().CallCount("FX_GetTGFDuration"), 2);
}

TEST_F(EntryLayerTest, ARefusedFrameFailsTheWholeLoad) {
    Host().Faults().FailFrameLoad(FrameMatcher().Staff(3).Measure(2));
    FCNoteEntryLayer layer(0, 3, 1, 2);
    EXPECT_FALSE(layer.Load());
    EXPECT_EQ(layer.GetCount(), 0);
    EXPECT_EQ(layer._GetFrameCount(), 0);
    EXPECT_EQ(Host().LiveFrameCount(), 0);
    EXPECT_EQ(Host().CallCount("FX_FreeTGF"), 1);
}

TEST_F(EntryLayerTest, SaveWritesEveryFrameAndGoesOnPastAFailure) {
    FCNoteEntryLayer layer(0, 3, 1, 2);
    ASSERT_TRUE(layer.Load());
    layer.GetEntryAt(0)->GetNoteAt(0)->_GetNoteRecord()->displacement = 5;
    layer.GetEntryAt(4)->GetNoteAt(1)->_GetNoteRecord()->displacement = -4;
    Host().Faults().FailFrameSave(FrameMatcher().Measure(1));
    EXPECT_FALSE(layer.Save());
    EXPECT_EQ(Host().CallCount("FX_SaveTGF"), 2);
    EXPECT_EQ(Value(Stored(3, 1, 0)[0].notes[0].displacement), 0);
    EXPECT_EQ(Value(Stored(3, 2, 0)[1].notes[1].displacement), -4);
    // Numbered entries need no reload.
    EXPECT_EQ(Host().CallCount("FX_LoadTGF"), 2);
}

TEST_F(EntryLayerTest, ACloneAtAnotherPlaceIsWrittenOnlyBySaveAndThenViewsFreshFrames) {
    FCNoteEntryLayer source(0, 3, 1, 2);
    ASSERT_TRUE(source.Load());
    // A change not saved is not copied: the clone copies what the document holds.
    source.GetEntryAt(0)->GetNoteAt(0)->_GetNoteRecord()->displacement = 9;
    const auto before = Host().Document().Snapshot();

    const std::unique_ptr<FCNoteEntryLayer> clone(source.CreateCloneEntries(1, 7, 3));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetLayerIndex(), 1);
    EXPECT_EQ(clone->GetStaff(), 7);
    EXPECT_EQ(clone->GetStartMeasure(), 3);
    EXPECT_EQ(clone->GetEndMeasure(), 4);
    ASSERT_EQ(clone->GetCount(), 5);
    EXPECT_EQ(EntryNumbers(*clone), (std::vector<std::int32_t>(5, 0)));
    ExpectChainInOrder(*clone);
    EXPECT_EQ(clone->GetEntryAt(0)->GetMeasure(), 3);
    EXPECT_EQ(clone->GetEntryAt(4)->GetMeasure(), 4);
    EXPECT_EQ(clone->GetEntryAt(4)->GetStaff(), 7);
    EXPECT_EQ(clone->GetEntryAt(0)->GetNoteAt(0)->GetDisplacement(), 0);
    // The copies lose the flags of the details they do not carry.
    EXPECT_FALSE(clone->GetEntryAt(1)->_IsEntryFlagSet(entryflags::kTuplet));
    // The source layer is as it was; the document too, until the clone saves.
    EXPECT_EQ(source.GetStaff(), 3);
    EXPECT_EQ(EntryNumbers(source), numbers);
    EXPECT_EQ(Host().Document().Snapshot(), before);
    EXPECT_EQ(Host().LiveFrameCount(), 4);

    std::vector<EXTGF2005a*> oldFrames = {clone->_GetFrame(0), clone->_GetFrame(1)};
    const int loadsBefore = Host().CallCount("FX_LoadTGF");
    ASSERT_TRUE(clone->Save());
    // Both frames held unnumbered entries: both were reloaded quietly, the old
    // ones freed, and no frame is left over.
    EXPECT_EQ(Host().CallCount("FX_LoadTGF"), loadsBefore + 2);
    for (EXTGF2005a* old : oldFrames) {
        EXPECT_EQ(Host().Frames().StateOf(old), FrameTable::State::kFreed);
    }
    EXPECT_EQ(Host().LiveFrameCount(), 4);
    ExpectEntriesViewLiveFrames(*clone);
    ExpectChainInOrder(*clone);
    EXPECT_NE(clone->_GetFrame(0), oldFrames[0]);
    EXPECT_EQ(clone->GetEntryAt(3)->_GetFrame(), clone->_GetFrame(1));

    // The entries now carry the numbers the document gave them.
    const auto& third = Stored(7, 3, 1);
    const auto& fourth = Stored(7, 4, 1);
    ASSERT_EQ(third.size(), 3u);
    ASSERT_EQ(fourth.size(), 2u);
    EXPECT_EQ(
        EntryNumbers(*clone),
        (std::vector<std::int32_t>{third[0].entryNumber, third[1].entryNumber, third[2].entryNumber,
                                   fourth[0].entryNumber, fourth[1].entryNumber}));
    for (std::int32_t number : EntryNumbers(*clone)) EXPECT_NE(number, 0);
    EXPECT_EQ(Value(fourth[1].notes[1].displacement), 6);
    EXPECT_EQ(clone->GetEntryAt(4)->GetNoteAt(1)->GetDisplacement(), 6);
    // Saved again, nothing needs a reload.
    ASSERT_TRUE(clone->Save());
    EXPECT_EQ(Host().CallCount("FX_LoadTGF"), loadsBefore + 2);
}

TEST_F(EntryLayerTest, TupletsAreStoredForTheEntriesAtTheSamePositions) {
    FCNoteEntryLayer source(0, 3, 1, 2);
    ASSERT_TRUE(source.Load());
    const std::unique_ptr<FCNoteEntryLayer> clone(source.CreateCloneEntries(1, 7, 3));

    // Before the save the copies have no numbers to hang tuplets on.
    Host().ResetCallCounts();
    EXPECT_TRUE(clone->CloneTuplets(&source));
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 0);
    EXPECT_FALSE(clone->GetEntryAt(1)->_IsEntryFlagSet(entryflags::kTuplet));

    ASSERT_TRUE(clone->Save());
    clone->GetEntryAt(2)->_SetEntryFlagBits(entryflags::kTuplet, true);
    ASSERT_TRUE(clone->CloneTuplets(&source));
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 3);
    const std::vector<bool> flagged = {false, true, true, true, false};
    for (std::int32_t i = 0; i < clone->GetCount(); ++i) {
        // An entry whose source starts no tuplet keeps its flag as it was.
        EXPECT_EQ(clone->GetEntryAt(i)->_IsEntryFlagSet(entryflags::kTuplet), flagged[i]) << i;
    }
    const std::int32_t second = clone->GetEntryAt(1)->GetEntryNumber();
    const std::int32_t fourth = clone->GetEntryAt(3)->GetEntryNumber();
    ASSERT_NE(StoredTuplet(second, 0), nullptr);
    ASSERT_NE(StoredTuplet(second, 1), nullptr);
    ASSERT_NE(StoredTuplet(fourth, 0), nullptr);
    EXPECT_EQ(*StoredTuplet(second, 0), TupletBytes(0x10));
    EXPECT_EQ(*StoredTuplet(second, 1), TupletBytes(0x50));
    EXPECT_EQ(*StoredTuplet(fourth, 0), TupletBytes(0x90));
    EXPECT_EQ(StoredTuplet(fourth, 1), nullptr);

    // The flags reach the document with the next save, and a reload sees the
    // tuplets on the copies.
    ASSERT_TRUE(clone->Save());
    EXPECT_NE(Stored(7, 3, 1)[1].flags & entryflags::kTuplet, 0u);
    FCNoteEntryLayer reloaded(1, 7, 3, 4);
    ASSERT_TRUE(reloaded.Load());
    EDTTuplet2005 definition{};
    ASSERT_TRUE(reloaded.GetEntryAt(1)->_GetTupletDef(1, &definition));
    EXPECT_EQ(std::vector<std::uint8_t>(definition.bytes, definition.bytes + 30),
              TupletBytes(0x50));
}

TEST_F(EntryLayerTest, TupletsAreNotClonedBetweenLayersOfDifferentSizes) {
    FCNoteEntryLayer five(0, 3, 1, 2);
    ASSERT_TRUE(five.Load());
    FCNoteEntryLayer one(0, 3, 2, 2);
    ASSERT_TRUE(one.Load());
    ASSERT_EQ(one.GetCount(), 2);
    one.GetEntryAt(0)->_SetEntryFlagBits(entryflags::kTuplet, false);
    const auto before = Host().Document().Snapshot();
    EXPECT_FALSE(one.CloneTuplets(&five));
    EXPECT_FALSE(five.CloneTuplets(&one));
    EXPECT_FALSE(one.CloneTuplets(nullptr));
    EXPECT_FALSE(one.GetEntryAt(0)->_IsEntryFlagSet(entryflags::kTuplet));
    EXPECT_EQ(Host().Document().Snapshot(), before);
}

TEST_F(EntryLayerTest, ARefusedFrameFailsTheRedirectedLoadAsAWhole) {
    struct Case {
        const char* what;
        FrameMatcher refused;
    };
    const Case cases[] = {
        {"target frame", FrameMatcher().Staff(7).Measure(4)},
        {"source frame", FrameMatcher().Staff(3).Measure(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FCNoteEntryLayer source(0, 3, 1, 2);
        ASSERT_TRUE(source.Load());
        Host().Faults() = simhost::SimFaults();
        Host().Faults().FailFrameLoad(c.refused);
        const std::unique_ptr<FCNoteEntryLayer> clone(source.CreateCloneEntries(1, 7, 3));
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetCount(), 0);
        EXPECT_EQ(clone->_GetFrameCount(), 0);
        // Only the source layer's own frames are still live.
        EXPECT_EQ(Host().LiveFrameCount(), 2);
        EXPECT_EQ(EntryNumbers(source), numbers);
        EXPECT_TRUE(clone->Save());
        Host().Faults() = simhost::SimFaults();
    }
}

TEST_F(EntryLayerTest, AFreshCopyThatCannotBeLoadedLeavesTheEntriesOnTheSavedFrame) {
    FCNoteEntryLayer source(0, 3, 1, 2);
    ASSERT_TRUE(source.Load());
    const std::unique_ptr<FCNoteEntryLayer> clone(source.CreateCloneEntries(1, 7, 3));
    EXTGF2005a* fourthMeasure = clone->_GetFrame(1);
    Host().Faults().FailFrameLoad(FrameMatcher().Staff(7).Measure(4));
    // The host numbered the entries, but the layer could not see the numbers
    // of measure 4: the save says so.
    EXPECT_FALSE(clone->Save());
    EXPECT_EQ(Stored(7, 4, 1).size(), 2u);
    EXPECT_EQ(clone->_GetFrame(1), fourthMeasure);
    EXPECT_EQ(Host().Frames().StateOf(fourthMeasure), FrameTable::State::kLive);
    ExpectEntriesViewLiveFrames(*clone);
    ExpectChainInOrder(*clone);
    EXPECT_NE(clone->GetEntryAt(0)->GetEntryNumber(), 0);
    EXPECT_EQ(clone->GetEntryAt(3)->GetEntryNumber(), 0);
    // A save that fails is not followed by a reload.
    Host().Faults() = simhost::SimFaults();
    Host().Faults().FailFrameSave(FrameMatcher().Measure(4));
    const int loads = Host().CallCount("FX_LoadTGF");
    EXPECT_FALSE(clone->Save());
    EXPECT_EQ(Host().CallCount("FX_LoadTGF"), loads);
}

TEST_F(EntryLayerTest, EntriesWithoutARecordInTheFreshCopyLeaveTheLayer) {
    FCNoteEntryLayer layer(0, 3, 1, 2);
    ASSERT_TRUE(layer.Load());
    // Another hand shortened measure 1 in the document.
    std::string problem;
    ASSERT_TRUE(Host().Document().StoreEntries(CellLayer{3, 1, 0}, {Stored(3, 1, 0)[0]}, problem))
        << problem;
    EXTGF2005a* old = layer._GetFrame(0);
    EXTGF2005a* fresh = layer._SilentTGFUpdate(old);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(layer._GetFrame(0), fresh);
    EXPECT_EQ(Host().Frames().StateOf(old), FrameTable::State::kFreed);
    EXPECT_EQ(EntryNumbers(layer), (std::vector<std::int32_t>{numbers[0], numbers[3], numbers[4]}));
    ExpectChainInOrder(layer);
    ExpectEntriesViewLiveFrames(layer);

    // A frame the layer does not hold is neither reloaded nor freed.
    EXTGF2005a* foreign = FX_LoadTGF(0, 2, 3, 0, 1, kTessellaneVersion);
    ASSERT_NE(foreign, nullptr);
    const int loads = Host().CallCount("FX_LoadTGF");
    EXPECT_EQ(layer._SilentTGFUpdate(foreign), foreign);
    EXPECT_EQ(layer._SilentTGFUpdate(nullptr), nullptr);
    EXPECT_EQ(Host().CallCount("FX_LoadTGF"), loads);
    FX_FreeTGF(foreign, kTessellaneVersion);
}

TEST_F(EntryLayerTest, DebugDumpPrintsTheEntriesThePlaceAndTheFrames) {
    FCNoteEntryLayer layer(0, 3, 2, 3);
    ASSERT_TRUE(layer.Load());
    std::vector<std::string> expected = {
        "======== DebugDump === Class Name: FCNoteEntryLayer ========",
        "Array size:  10",
        "Number of items:  2",
    };
    for (std::int32_t i = 0; i < 2; ++i) {
        expected.push_back("===> Object item:  " + std::to_string(i));
        for (const auto& line : ConsoleLines([&] { layer.GetEntryAt(i)->DebugDump(); })) {
            expected.push_back(line);
        }
    }
    const std::vector<std::string> place = {
        "======== DebugDump === Class Name: FCNoteEntryLayer ========",
        "Layer:  0",
        "Staff:  3",
        "Start measure:  2",
        "End measure:  3",
        "TGF Frame counter:  2",
    };
    expected.insert(expected.end(), place.begin(), place.end());
    for (std::int32_t k = 0; k < 2; ++k) {
        const EXTGF2005a* frame = layer._GetFrame(k);
        const std::vector<std::string> lines = {
            "=> TGF No " + std::to_string(k),
            "===> .frame  " + std::to_string(Value(frame->frame)),
            "===> .inst  2",
            "===> .staffSlot  3",
            "===> .meas  " + std::to_string(2 + k),
        };
        expected.insert(expected.end(), lines.begin(), lines.end());
    }
    EXPECT_EQ(ConsoleLines([&] { layer.DebugDump(); }), expected);
}

}  // namespace
