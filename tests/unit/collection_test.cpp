// The owning collection, its walks and sort, the iterator handler's defaults
// and the cell.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console_lines.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"

namespace {

// An element that tells how often it was destroyed.
class Numbered : public __FCBase {
  public:
    // The destructions map may be null, as for the stack object in the handler-defaults test; the
    // destructor then records nothing.
    Numbered(int number, std::map<int, int>* destructions)
        : value(number), destructions_(destructions) {}
    ~Numbered() override {
        // Counting per value, rather than setting a flag, lets the tests see a second destruction
        // of the same element as a count of 2.
        if (destructions_ != nullptr) ++(*destructions_)[value];
    }
    const char* ClassName() override { return "Numbered"; }
    void DebugDump() override {
        __FCBase::DebugDump();
        // The dump test expects the base header line first, then the line "Value:  7" for an
        // element holding 7.
        DebugOutDigit("Value: ", value);
    }
    int value;

  private:
    std::map<int, int>* destructions_;
};

// Assumes a non-null Numbered; callers such as Values turn null slots into 0 before calling this.
int ValueOf(__FCBase* element) {
    return static_cast<Numbered*>(element)->value;
}

// A handler built from lambdas, recording what it was handed.
class ScriptedHandler : public FCIteratorHandler {
  public:
    // The defaults keep every walk going, match nothing and order by ascending value, because a
    // negative difference means the first element is smaller.
    std::function<bool(__FCBase*)> onIterate = [](__FCBase*) { return true; };
    std::function<bool(__FCBase*)> onMatch = [](__FCBase*) { return false; };
    std::function<std::int32_t(__FCBase*, __FCBase*)> onCompare = [](__FCBase* a, __FCBase* b) {
        return ValueOf(a) - ValueOf(b);
    };
    std::vector<int> iterated;
    std::vector<std::pair<int, int>> indexed;  // value, index
    int matchCalls = 0;
    int compareCalls = 0;

    // The value is recorded before the scripted answer is taken, so a test still sees the element
    // at which a walk stopped.
    bool Iterate(__FCBase* element) override {
        iterated.push_back(ValueOf(element));
        return onIterate(element);
    }
    // Shares onIterate with Iterate, so a stop rule applies to both kinds of walk, but records
    // into its own vector so a test can tell which method the collection called.
    bool IterateIndex(__FCBase* element, std::int32_t index) override {
        indexed.emplace_back(ValueOf(element), index);
        return onIterate(element);
    }
    bool Match(__FCBase* element) override {
        ++matchCalls;
        return onMatch(element);
    }
    std::int32_t Compare(__FCBase* first, __FCBase* second) override {
        ++compareCalls;
        return onCompare(first, second);
    }
};

class CollectionTest : public testing::Test {
  protected:
    // Adds one element per value; 0 stands for a null element.
    void Fill(const std::vector<int>& values) {
        // The collection takes ownership of each new element; destruction is counted through the
        // fixture's map.
        for (int v : values) collection.Add(v == 0 ? nullptr : new Numbered(v, &destructions));
    }
    // Maps null slots to 0, the same code Fill uses, so a filled list reads back unchanged.
    std::vector<int> Values() const {
        std::vector<int> values;
        for (std::int32_t i = 0; i < collection.GetCount(); ++i) {
            __FCBase* e = collection.GetItemAt(i);
            values.push_back(e == nullptr ? 0 : ValueOf(e));
        }
        return values;
    }

    std::map<int, int> destructions;
    // Declared after destructions, so it is destroyed first and its elements' destructors still
    // write into a live map.
    __FCCollection collection;
};

// The expected capacities trace this: count 1 gives capacity 10, count 11 gives 20 and count 21
// gives 30.
TEST_F(CollectionTest, GrowsInStepsOfTenAtTheFirstEleventhAndTwentyFirstElement) {
    EXPECT_EQ(collection._GetCapacity(), 0);
    std::vector<std::pair<int, int>> capacityAfter;  // count, capacity
    for (int v = 1; v <= 21; ++v) {
        Fill({v});
        capacityAfter.emplace_back(collection.GetCount(), collection._GetCapacity());
    }
    EXPECT_EQ(capacityAfter[0], std::make_pair(1, 10));
    EXPECT_EQ(capacityAfter[9], std::make_pair(10, 10));
    EXPECT_EQ(capacityAfter[10], std::make_pair(11, 20));
    EXPECT_EQ(capacityAfter[19], std::make_pair(20, 20));
    EXPECT_EQ(capacityAfter[20], std::make_pair(21, 30));
    // Growth keeps the elements in place and in order.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(ValueOf(collection.GetItemAt(i)), i + 1);
}

TEST_F(CollectionTest, RequireElementGivesTenSpareSlotsAtAMultipleOfTenAndIgnoresNoMore) {
    // An empty collection needing exactly 10 slots gets 20, ten spare beyond the need.
    collection._RequireElement(10);
    EXPECT_EQ(collection._GetCapacity(), 20);
    Fill(std::vector<int>(20, 7));
    // Zero and negative requests leave the capacity of 20 untouched even though it is full.
    for (int further : {0, -1, -100}) {
        collection._RequireElement(further);
        EXPECT_EQ(collection._GetCapacity(), 20) << further;
    }
    // 20 held plus 3 more gives a need of 23, which rounds up to 30 without changing the count.
    collection._RequireElement(3);  // 23 needed
    EXPECT_EQ(collection._GetCapacity(), 30);
    EXPECT_EQ(collection.GetCount(), 20);
}

TEST_F(CollectionTest, IndexAccessOutsideTheCountGivesNullOrFalse) {
    Fill({1, 2, 3});
    collection._RequireElement(5);  // spare slots beyond the count must stay out of reach
    // With capacity 10 and count 3, indexes 4 and 9 lie inside the array but beyond the count, and
    // the test expects them to be refused all the same.
    for (std::int32_t index : {-1, 3, 4, 9, 1000}) {
        EXPECT_EQ(collection.GetItemAt(index), nullptr) << index;
        EXPECT_FALSE(collection.DeleteItemAt(index)) << index;
    }
    EXPECT_EQ(Values(), (std::vector<int>{1, 2, 3}));
}

TEST_F(CollectionTest, OwnsItsElementsAndDestroysEachExactlyOnce) {
    {
        // The inner scope destroys owner before the check below.
        __FCCollection owner;
        auto* twice = new Numbered(2, &destructions);
        owner.Add(new Numbered(1, &destructions));
        owner.Add(twice);
        owner.Add(nullptr);
        owner.Add(twice);  // the same object in two slots
        owner.Add(new Numbered(3, &destructions));
        EXPECT_TRUE(owner.ElementExists(twice));
        EXPECT_TRUE(destructions.empty());
    }
    // Value 2 sat in two slots yet is expected to be destroyed once.
    EXPECT_EQ(destructions, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
}

TEST_F(CollectionTest, DeleteItemAtHandsTheElementToTheCaller) {
    Fill({1, 2, 3, 4});
    __FCBase* second = collection.GetItemAt(1);
    // Removal shifts later elements down without destroying the removed one, so the test must
    // delete second and last itself.
    EXPECT_TRUE(collection.DeleteItemAt(1));
    EXPECT_EQ(Values(), (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(collection.ElementExists(second));
    __FCBase* last = collection.GetItemAt(2);
    EXPECT_TRUE(collection.DeleteItemAt(2));
    EXPECT_EQ(Values(), (std::vector<int>{1, 3}));
    EXPECT_EQ(collection._GetCapacity(), 10);  // capacity never shrinks
    EXPECT_TRUE(destructions.empty());
    EXPECT_EQ(ValueOf(second), 2);  // still alive
    delete second;
    delete last;
    // Destroys the two remaining elements (1 and 3) and nulls their slots while the count stays 2;
    // the fixture's destructor then meets only nulls.
    collection._FreeElements();
    // Freed slots are null, the count is the caller's to reset.
    EXPECT_EQ(Values(), (std::vector<int>{0, 0}));
    EXPECT_EQ(destructions, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST_F(CollectionTest, ForEachSkipsNullElementsAndCountsTrueAnswers) {
    Fill({1, 0, 2, 3});
    ScriptedHandler all;
    // Four slots with one null give three visits, and all three return true.
    EXPECT_EQ(collection.ForEach(&all), 3);
    EXPECT_EQ(all.iterated, (std::vector<int>{1, 2, 3}));

    ScriptedHandler stopAtTwo;
    stopAtTwo.onIterate = [](__FCBase* e) { return ValueOf(e) != 2; };
    // Element 1 answers true and element 2 answers false, so the walk stops there: count 1, and 3
    // is never visited.
    EXPECT_EQ(collection.ForEach(&stopAtTwo), 1);
    EXPECT_EQ(stopAtTwo.iterated, (std::vector<int>{1, 2}));

    ScriptedHandler stopAtFirst;
    stopAtFirst.onIterate = [](__FCBase*) { return false; };
    EXPECT_EQ(collection.ForEach(&stopAtFirst), 0);
    EXPECT_EQ(stopAtFirst.iterated.size(), 1u);

    FCIteratorHandler defaults;
    // The base handler's Iterate answers true, so all three elements count; a null handler visits
    // nothing.
    EXPECT_EQ(collection.ForEach(&defaults), 3);
    EXPECT_EQ(collection.ForEach(nullptr), 0);
}

TEST_F(CollectionTest, ForEachIndexPassesEachElementsOwnIndex) {
    Fill({5, 0, 6});
    ScriptedHandler handler;
    EXPECT_EQ(collection.ForEachIndex(&handler), 2);
    // Indexes are slot positions that count the null slot, so 6 reports 2, not 1.
    EXPECT_EQ(handler.indexed, (std::vector<std::pair<int, int>>{{5, 0}, {6, 2}}));
    EXPECT_TRUE(handler.iterated.empty());
}

TEST_F(CollectionTest, WalksVisitElementsTheHandlerAppends) {
    Fill({1, 2});
    ScriptedHandler handler;
    // Each element below 4 appends its successor + 2: 1 -> 3, 2 -> 4, 3 -> 5.
    handler.onIterate = [&](__FCBase* e) {
        // The walk checks the count at each step, so the appended elements are visited too. 1
        // appends 3, 2 appends 4, 3 appends 5, and 4 and 5 append nothing: five visits.
        if (ValueOf(e) < 4) Fill({ValueOf(e) + 2});
        return true;
    };
    EXPECT_EQ(collection.ForEach(&handler), 5);
    EXPECT_EQ(handler.iterated, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(CollectionTest, WalksEndEarlyWhenTheHandlerShrinksTheCollection) {
    Fill({1, 2, 3, 4});
    ScriptedHandler handler;
    std::vector<__FCBase*> taken;
    // Taking out the current element moves the next one into its index: it is not visited.
    handler.onIterate = [&](__FCBase* e) {
        if (ValueOf(e) == 2) {
            taken.push_back(e);
            // Removing index 1 while the walk is there moves 3 into index 1, and the next step
            // reads index 2, which now holds 4. The pointer is kept in taken because removal does
            // not destroy it.
            collection.DeleteItemAt(1);
        }
        return true;
    };
    EXPECT_EQ(collection.ForEach(&handler), 3);
    EXPECT_EQ(handler.iterated, (std::vector<int>{1, 2, 4}));
    for (__FCBase* e : taken) delete e;
}

TEST_F(CollectionTest, ToEndFromStartsAtTheGivenIndex) {
    Fill({1, 2, 3});
    struct Case {
        std::int32_t start;
        std::vector<int> visited;
    };
    // A start at or past the count visits nothing, while negative starts, down to INT32_MIN, walk
    // from index 0.
    for (const Case& c : {Case{1, {2, 3}}, Case{2, {3}}, Case{3, {}}, Case{7, {}},
                          Case{-2, {1, 2, 3}}, Case{INT32_MIN, {1, 2, 3}}}) {
        ScriptedHandler handler;
        EXPECT_EQ(collection.ToEndFrom(c.start, &handler), static_cast<int>(c.visited.size()))
            << c.start;
        EXPECT_EQ(handler.iterated, c.visited) << c.start;
    }
}

TEST_F(CollectionTest, FindFirstAnswersTheFirstMatchInIndexOrderAndKeepsIt) {
    Fill({0, 4, 7, 8, 9});
    ScriptedHandler evenAbove4;
    evenAbove4.onMatch = [](__FCBase* e) { return ValueOf(e) > 4 && ValueOf(e) % 2 == 0; };
    __FCBase* found = collection.FindFirst(&evenAbove4);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(ValueOf(found), 8);
    // Elements 4, 7 and 8 are asked about; the search stops at 8, so 9 never is.
    EXPECT_EQ(evenAbove4.matchCalls, 3);  // the null slot is not asked about
    // The found element stays in the collection.
    EXPECT_TRUE(collection.ElementExists(found));

    FCIteratorHandler defaults;
    EXPECT_EQ(collection.FindFirst(&defaults), nullptr);
    EXPECT_EQ(collection.FindFirst(nullptr), nullptr);
}

TEST_F(CollectionTest, SortOrdersAscendingByCompareWithAllPairsCompared) {
    struct Case {
        std::vector<int> before;
        std::vector<int> after;
    };
    for (const Case& c : {Case{{3, 1, 2}, {1, 2, 3}}, Case{{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}},
                          Case{{1, 2, 3, 4}, {1, 2, 3, 4}}, Case{{2, 9, 2, 1}, {1, 2, 2, 9}},
                          Case{{4}, {4}}, Case{{}, {}}}) {
        __FCCollection fresh;
        for (int v : c.before) fresh.Add(new Numbered(v, &destructions));
        ScriptedHandler handler;
        fresh.Sort(&handler);
        std::vector<int> sorted;
        for (std::int32_t i = 0; i < fresh.GetCount(); ++i)
            sorted.push_back(ValueOf(fresh.GetItemAt(i)));
        EXPECT_EQ(sorted, c.after);
        const int n = static_cast<int>(c.before.size());
        // Each pair is compared once whatever the input order. Three elements take 3 calls, five
        // take 10, and zero or one take none.
        EXPECT_EQ(handler.compareCalls, n * (n - 1) / 2);
    }
}

TEST_F(CollectionTest, SortLeavesNullElementsAndEqualElementsWhereTheyAre) {
    Fill({3, 0, 1, 2});
    ScriptedHandler byValue;
    collection.Sort(&byValue);
    // The null keeps index 1, and the values 3, 1, 2 are sorted into slots 0, 2 and 3.
    EXPECT_EQ(Values(), (std::vector<int>{1, 0, 2, 3}));

    ScriptedHandler allEqual;
    allEqual.onCompare = [](__FCBase*, __FCBase*) { return 0; };
    __FCCollection other;
    for (int v : {9, 8, 7}) other.Add(new Numbered(v, &destructions));
    other.Sort(&allEqual);
    EXPECT_EQ(ValueOf(other.GetItemAt(0)), 9);
    EXPECT_EQ(ValueOf(other.GetItemAt(2)), 7);
    // Compare answering 0 for every pair moves nothing, and three elements still cost 3 calls.
    EXPECT_EQ(allEqual.compareCalls, 3);
}

TEST(IteratorHandler, DefaultsGoOnMatchNothingAndLeaveTheSaveFlagClear) {
    FCIteratorHandler handler;
    Numbered dummy(1, nullptr);
    EXPECT_TRUE(handler.Iterate(&dummy));
    EXPECT_TRUE(handler.IterateIndex(&dummy, 3));
    EXPECT_FALSE(handler.Match(&dummy));
    EXPECT_EQ(handler.Compare(&dummy, &dummy), 0);
    EXPECT_TRUE(handler.PreProcess());
    EXPECT_TRUE(handler.PreProcessIfExist());
    EXPECT_FALSE(handler.GetSaveFlag());
    // The constructor argument sets the save flag.
    EXPECT_TRUE(FCIteratorHandler(true).GetSaveFlag());
    EXPECT_STREQ(handler.ClassName(), "FCIteratorHandler");
}

TEST_F(CollectionTest, DebugDumpListsCapacityCountAndEachElementsOwnDump) {
    Fill({7, 0});
    collection.Add(new FCCell(3, 4));
    // "Array size" reports capacity 10, and the count of 3 includes the null slot, which prints
    // "(null element)" in place of a dump.
    EXPECT_EQ(ConsoleLines([&] { collection.DebugDump(); }),
              (std::vector<std::string>{
                  "======== DebugDump === Class Name: __FCCollection ========",
                  "Array size:  10",
                  "Number of items:  3",
                  "===> Object item:  0",
                  "======== DebugDump === Class Name: Numbered ========",
                  "Value:  7",
                  "===> Object item:  1",
                  "(null element)",
                  "===> Object item:  2",
                  "======== DebugDump === Class Name: FCCell ========",
              }));
}

TEST_F(CollectionTest, DebugDumpOfAnEmptiedCollectionShowsItsCapacityAndNoItems) {
    Fill(std::vector<int>(11, 1));
    // Each element is deleted before it is removed, because removal hands it back undestroyed.
    // Index 0 is reused because the rest shift down.
    while (collection.GetCount() > 0) {
        delete collection.GetItemAt(0);
        collection.DeleteItemAt(0);
    }
    // Eleven elements raised the capacity to 20, and emptying the collection leaves it at 20.
    EXPECT_EQ(ConsoleLines([&] { collection.DebugDump(); }),
              (std::vector<std::string>{
                  "======== DebugDump === Class Name: __FCCollection ========",
                  "Array size:  20",
                  "Number of items:  0",
              }));
}

TEST(Cell, KeepsMeasureAndStaffAndDumpsOnlyItsHeader) {
    FCCell cell(12, 3);
    EXPECT_EQ(cell.GetMeasure(), 12);
    EXPECT_EQ(cell.GetStaff(), 3);
    EXPECT_STREQ(cell.ClassName(), "FCCell");
    // A cell dumps its class header and nothing for its measure or staff.
    EXPECT_EQ(ConsoleLines([&] { cell.DebugDump(); }),
              (std::vector<std::string>{"======== DebugDump === Class Name: FCCell ========"}));
}

}  // namespace
