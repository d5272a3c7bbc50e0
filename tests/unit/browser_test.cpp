// Browsers over the simulated host: the data-record walks with their
// preparation and completion calls, and the region walks over note entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "record_test_classes.h"
#include "tessellane_collections.h"

namespace {

using recordtests::Bytes;
using recordtests::Fixed;
using recordtests::ItemID;
using recordtests::kFixedTag;
using recordtests::Store;

// A one-number record that counts its living objects.
class CountedRecord : public Fixed<__FCNoInciOther> {
  public:
    CountedRecord() { ++alive; }
    ~CountedRecord() override { --alive; }
    static inline int alive = 0;
};

class CountedBrowser : public __FCBrowserNoInciOther {
  public:
    __FCNoInciOther* CreateAnObject() override {
        ++created;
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
        return stopAt != item;
    }
    bool Match(__FCBase* element) override {
        const std::uint16_t item = ItemOf(element);
        calls.push_back("Match " + std::to_string(item));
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
        return static_cast<__FCNoInciOther*>(element)->GetItemNo();
    }
};

using CallList = std::vector<std::string>;

class DataBrowserTest : public recordtests::RecordTest {
  protected:
    void SetUp() override {
        RecordTest::SetUp();
        CountedRecord::alive = 0;
    }
    void TearDown() override {
        EXPECT_EQ(CountedRecord::alive, 0) << "a working object outlived its walk";
        RecordTest::TearDown();
    }
    // Stores one record under each item number; its first byte is the number.
    static void StoreItems(std::initializer_list<std::uint16_t> items) {
        for (const std::uint16_t item : items) {
            Store(kFixedTag, ItemID(item), Bytes{static_cast<std::uint8_t>(item), 0, 0, 0, 0, 0});
        }
    }
};

TEST_F(DataBrowserTest, ForEachHandsEveryRecordInOneObjectBetweenTheBrackets) {
    StoreItems({1, 2, 3});
    CountedBrowser browser;
    ScriptedHandler handler;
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
        handler.matchAt = 9;
        EXPECT_EQ(browser.FindFirst(&handler), nullptr);
        EXPECT_EQ(handler.calls, c.calls);
        EXPECT_EQ(browser.created, c.preProcess ? 1 : 0);
        EXPECT_EQ(CountedRecord::alive, 0);
    }
}

TEST_F(DataBrowserTest, LoadAnElementAnswersTheLoadedItemOrNull) {
    StoreItems({0, 2});
    CountedBrowser browser;
    for (const std::uint16_t item : {0, 2}) {
        std::unique_ptr<__FCBaseData> element(browser.LoadAnElement(item));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(static_cast<CountedRecord*>(element.get())->GetItemNo(), item);
        EXPECT_EQ(static_cast<CountedRecord*>(element.get())->record[0], item);
    }
    EXPECT_EQ(browser.LoadAnElement(1), nullptr);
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

}  // namespace
