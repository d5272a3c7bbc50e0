// The measures of a region, the measure browser, measure-number regions in
// both host layouts, pages and the staff systems' layout, over the simulated
// host.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document_builder.h"
#include "hostbind.h"
#include "region_support.h"
#include "running_host_version.h"
#include "sim_tags.h"
#include "simhost.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_measurelayout.h"
#include "tessellane_scorerecords.h"

namespace {

using simhost::DocumentBuilder;
using simhost::Host;
using Bytes = std::vector<std::uint8_t>;

EDataID ItemID(std::uint16_t item) {
    EDataID id{};
    id.other.cmper = item;
    return id;
}

void Store(std::uint32_t tag, std::uint16_t item, Bytes bytes) {
    simhost::RecordStore& store = Host().Document().Records();
    store.Put(store.KeyOf(tag, ItemID(item)), std::move(bytes));
}

Bytes Stored(std::uint32_t tag, std::uint16_t item) {
    const simhost::RecordStore& store = Host().Document().Records();
    const Bytes* stored = store.Find(store.KeyOf(tag, ItemID(item)));
    return stored != nullptr ? *stored : Bytes{};
}

void Erase(std::uint32_t tag, std::uint16_t item) {
    simhost::RecordStore& store = Host().Document().Records();
    store.Erase(store.KeyOf(tag, ItemID(item)));
}

void WriteInt16(Bytes& bytes, std::size_t offset, std::int16_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Bytes that all differ, so that a stray write or a lost byte shows.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(0x40 + 3 * i);
    return bytes;
}

class MeasureLayoutTest : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        Host().SetCallLogging(true);
    }
    void TearDown() override { Host().Reset(); }

    // Measures 1 to 6 with the keys 1 to 6, so that each can be told apart.
    static void SixMeasures() { DocumentBuilder().Staves({1}).Measures({1, 2, 3, 4, 5, 6}); }
    static std::vector<std::int16_t> Keys(FCMeasures& measures) {
        std::vector<std::int16_t> keys;
        for (std::int32_t i = 0; i < measures.GetCount(); ++i) {
            FCKeySignature* key = measures.GetMeasureAt(i)->GetKeySignature();
            keys.push_back(key != nullptr ? static_cast<std::int16_t>(key->GetKeyValue()) : -99);
        }
        return keys;
    }
};

TEST_F(MeasureLayoutTest, LoadRegionGathersTheStoredMeasuresOfTheRegionInOrder) {
    SixMeasures();
    Erase(simhost::tags::kMeasure, 4);
    const EREGION record = MakeRegion(3, 0, 5, 0x7FFFFFFF, 1, 1);
    FCMusicRegion region(&record);

    FCMeasures measures;
    measures.LoadRegion(&region, kTessellaneVersion);
    ASSERT_EQ(measures.GetCount(), 2);
    EXPECT_EQ(measures.GetMeasureAt(0)->GetItemNo(), 3);
    EXPECT_EQ(measures.GetMeasureAt(1)->GetItemNo(), 5);
    EXPECT_EQ(Keys(measures), (std::vector<std::int16_t>{3, 5}));
    EXPECT_NE(measures.GetMeasureAt(0), measures.GetMeasureAt(1));
    // One load per measure of the region, nothing stepped past its end.
    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 3);
    EXPECT_EQ(Host().CallCount("FX_NextEData"), 0);

    // A reload replaces the contents; a region without stored measures
    // empties the collection.
    measures.LoadRegion(&region, kTessellaneVersion);
    EXPECT_EQ(Keys(measures), (std::vector<std::int16_t>{3, 5}));
    const EREGION beyond = MakeRegion(8, 0, 9, 0x7FFFFFFF, 1, 1);
    FCMusicRegion empty(&beyond);
    measures.LoadRegion(&empty, kTessellaneVersion);
    EXPECT_EQ(measures.GetCount(), 0);

    // The elements are the collection's measures, built with the version
    // value given.
    measures.LoadRegion(&region, 0x0E000000);
    ASSERT_EQ(measures.GetCount(), 2);
    EXPECT_EQ(measures.GetMeasureAt(1)->GetVersion(), 0x0E000000u);
    EXPECT_STREQ(measures.ClassName(), "FCMeasures");
}

// Counts what the walk hands out, and the distinct objects it was given.
class MeasureRecorder : public FCIteratorHandler {
  public:
    bool Iterate(__FCBase* element) override {
        auto* measure = dynamic_cast<FCMeasure*>(element);
        if (measure == nullptr) return false;
        numbers.push_back(measure->GetItemNo());
        objects.push_back(measure);
        return numbers.size() < stopAfter;
    }
    std::vector<std::uint16_t> numbers;
    std::vector<FCMeasure*> objects;
    std::size_t stopAfter = 1000;
};

TEST_F(MeasureLayoutTest, TheBrowserHandsOutEveryStoredMeasureOnceInOneObject) {
    SixMeasures();
    Erase(simhost::tags::kMeasure, 2);
    FCBrowserMeasures browser;
    EXPECT_STREQ(browser.ClassName(), "FCBrowserMeasures");

    MeasureRecorder all;
    EXPECT_EQ(browser.ForEach(&all), 5);
    EXPECT_EQ(all.numbers, (std::vector<std::uint16_t>{1, 3, 4, 5, 6}));
    for (FCMeasure* object : all.objects) EXPECT_EQ(object, all.objects.front());

    // A handler that stops after the third measure sees no fourth.
    MeasureRecorder three;
    three.stopAfter = 3;
    EXPECT_EQ(browser.ForEach(&three), 2);
    EXPECT_EQ(three.numbers, (std::vector<std::uint16_t>{1, 3, 4}));

    // Single measures, walks from a measure on, and the count from measure 0,
    // which the document does not store.
    const std::unique_ptr<__FCBaseData> fifth(browser.LoadAnElement(5));
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(dynamic_cast<FCMeasure&>(*fifth).GetKeySignature()->GetKeyValue(), 5);
    EXPECT_EQ(browser.LoadAnElement(2), nullptr);
    MeasureRecorder fromFour;
    EXPECT_EQ(browser.ToEndFrom(4, &fromFour), 3);
    EXPECT_EQ(fromFour.numbers, (std::vector<std::uint16_t>{4, 5, 6}));
    EXPECT_EQ(browser.GetCount(), 0);

    const std::unique_ptr<FCMeasure> made(browser.CreateAnObject());
    EXPECT_EQ(made->GetLoadedSize(), 0);
    EXPECT_EQ(made->GetVersion(), kTessellaneVersion);
}

// The layout of one host generation: data size and field offsets.
struct NumberRegionLayout {
    std::uint32_t hostVersion;
    std::uint32_t size;
    std::size_t startMeasure;
    std::size_t endMeasure;
    std::size_t startNumber;
};
const NumberRegionLayout kLayouts[] = {
    {0x0EFFFFFF, 88, 6, 8, 16},
    {0x0F000000, 196, 132, 134, 140},
    {0x10000000, 196, 132, 134, 140},
};

TEST_F(MeasureLayoutTest, NumberRegionsAreReadAndSetInTheRunningHostsLayout) {
    for (const NumberRegionLayout& layout : kLayouts) {
        SCOPED_TRACE(layout.hostVersion);
        RunningHostVersion running(layout.hostVersion);
        Host().Reset();

        // A stored region: measures 4 to 9, numbered from 21.
        Bytes stored = Pattern(layout.size);
        WriteInt16(stored, layout.startMeasure, 4);
        WriteInt16(stored, layout.endMeasure, 10);
        WriteInt16(stored, layout.startNumber, 20);
        Store(simhost::tags::kMeasureNumberRegion, 2, stored);

        FCMeasureNumberRegion region(kTessellaneVersion);
        EXPECT_EQ(region.DataSize(), layout.size);
        ASSERT_TRUE(region.Load(2));
        EXPECT_EQ(region.GetLoadedSize(), static_cast<std::int32_t>(layout.size));
        EXPECT_EQ(region.GetStartMeasure(), 4);
        EXPECT_EQ(region.GetEndMeasure(), 9);
        EXPECT_EQ(region.GetStartNumber(), 21);

        // Measures 3 to 10 from number 1: the host keeps 3, 11 and 0.
        region.SetStartMeasure(3);
        region.SetEndMeasure(10);
        region.SetStartNumber(1);
        EXPECT_EQ(region.GetStartMeasure(), 3);
        EXPECT_EQ(region.GetEndMeasure(), 10);
        EXPECT_EQ(region.GetStartNumber(), 1);
        for (const auto& [measure, inside] : std::vector<std::pair<std::int16_t, bool>>{
                 {2, false}, {3, true}, {10, true}, {11, false}}) {
            EXPECT_EQ(region.ContainsMeasure(measure), inside) << measure;
        }
        ASSERT_TRUE(region.Save());
        Bytes expected = stored;
        WriteInt16(expected, layout.startMeasure, 3);
        WriteInt16(expected, layout.endMeasure, 11);
        WriteInt16(expected, layout.startNumber, 0);
        EXPECT_EQ(Stored(simhost::tags::kMeasureNumberRegion, 2), expected);

        // A clone holds its own copy of the record.
        const std::unique_ptr<__FCBaseData> clone(region.CreateClone());
        auto& copy = dynamic_cast<FCMeasureNumberRegion&>(*clone);
        EXPECT_EQ(copy.GetLoadedSize(), static_cast<std::int32_t>(layout.size));
        EXPECT_EQ(copy.GetItemNo(), 2);
        EXPECT_EQ(copy.GetEndMeasure(), 10);
        copy.SetEndMeasure(12);
        EXPECT_EQ(region.GetEndMeasure(), 10);
        ASSERT_TRUE(copy.SaveAs(3));
        WriteInt16(expected, layout.endMeasure, 13);
        EXPECT_EQ(Stored(simhost::tags::kMeasureNumberRegion, 3), expected);
    }
}

TEST_F(MeasureLayoutTest, NumberRegionsNeverPassTheirAreaWhenTheHostVersionChanges) {
    Store(simhost::tags::kMeasureNumberRegion, 1, Pattern(88));
    Store(simhost::tags::kMeasureNumberRegion, 2, Pattern(196));
    RunningHostVersion oldHost(0x0E000000);
    FCMeasureNumberRegion region(kTessellaneVersion);
    ASSERT_TRUE(region.Load(1));

    // Under a newer host the record still held is written as it was loaded,
    // and the next load takes the newer layout.
    SetTessellaneVersion(0x0F000200);
    EXPECT_EQ(region.DataSize(), 88u);
    ASSERT_TRUE(region.Save());
    EXPECT_EQ(Stored(simhost::tags::kMeasureNumberRegion, 1), Pattern(88));
    ASSERT_TRUE(region.Load(2));
    EXPECT_EQ(region.DataSize(), 196u);
    EXPECT_EQ(region.GetLoadedSize(), 196);

    // An unloaded region gives its clone nothing to save.
    FCMeasureNumberRegion unloaded(kTessellaneVersion);
    const std::unique_ptr<__FCBaseData> clone(unloaded.CreateClone());
    EXPECT_EQ(clone->GetLoadedSize(), 0);
    EXPECT_FALSE(clone->Save());
    EXPECT_STREQ(region.ClassName(), "FCMeasureNumberRegion");
}

TEST_F(MeasureLayoutTest, APageIsLaidOutAgainAndReloaded) {
    Bytes page = Pattern(simhost::tags::kPageRecordSize);
    WriteInt16(page, simhost::tags::kPageFirstSystemOffset, 4);
    Store(simhost::tags::kPage, 2, page);
    Host().Document().laidOutFirstSystems = {{1, 1}, {2, 6}};

    FCPage second(kTessellaneVersion);
    ASSERT_TRUE(second.Load(2));
    EXPECT_EQ(second.GetFirstSystem(), 4);
    Host().ResetCallCounts();
    EXPECT_TRUE(second.UpdateLayout(true));
    EXPECT_EQ(second.GetFirstSystem(), 6);
    EXPECT_EQ(Host().Document().lastLayoutUpdate, (std::pair<std::int16_t, std::int16_t>{2, 1}));
    // The host was asked for page 2 with the state, then the page reloaded.
    std::vector<std::string> calls;
    for (const auto& call : Host().CallLog()) calls.push_back(call.function);
    EXPECT_EQ(calls, (std::vector<std::string>{"FX_UpdateLayout", "FX_LoadEData"}));
    EXPECT_EQ(Host().CallLog()[0].arguments[2], kTessellaneVersion);

    // A page that is not stored cannot be reloaded.
    FCPage missing(kTessellaneVersion);
    missing.Load(9);
    EXPECT_FALSE(missing.UpdateLayout(false));
    EXPECT_EQ(Host().Document().lastLayoutUpdate, (std::pair<std::int16_t, std::int16_t>{9, 0}));

    // A page is never written back.
    const int saves = Host().CallCount("FX_SaveEData") + Host().CallCount("FX_CreateEData");
    EXPECT_FALSE(second.Save());
    EXPECT_FALSE(second.SaveAs(3));
    EXPECT_FALSE(second.SaveNew());
    EXPECT_EQ(Host().CallCount("FX_SaveEData") + Host().CallCount("FX_CreateEData"), saves);
    const std::unique_ptr<__FCBaseData> clone(second.CreateClone());
    EXPECT_EQ(dynamic_cast<FCPage&>(*clone).GetFirstSystem(), 6);
}

TEST_F(MeasureLayoutTest, TheFullLayoutStartsAtPageOneAndAnswersTheHost) {
    Host().Document().laidOutFirstSystems = {{1, 1}, {2, 5}};
    FCStaffSystems systems;
    EXPECT_EQ(systems.UpdateFullLayout(), 1u);
    EXPECT_EQ(Host().Document().lastLayoutUpdate, (std::pair<std::int16_t, std::int16_t>{1, 0}));
    FCPage second(kTessellaneVersion);
    ASSERT_TRUE(second.Load(2));
    EXPECT_EQ(second.GetFirstSystem(), 5);

    Host().SetRawResult("FX_UpdateLayout", 0x1234);
    EXPECT_EQ(systems.UpdateFullLayout(), 0x1234u);
    EXPECT_STREQ(systems.ClassName(), "FCStaffSystems");
}

}  // namespace
