// Expressions of measures: the staves each one shows on through its staff
// list, the expressions of a cell, and the text definition an expression
// leads to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console_lines.h"
#include "record_test_classes.h"
#include "sim_expressions.h"
#include "standin.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_expressions.h"
#include "tessellane_scorerecords.h"

namespace {

using namespace recordtests;
using Mode = FCStaffListElement::STAFFLIST_MODES;

// kSODY is the tag expression records are read and written under, and the four kOt tags hold
// staff-list elements; StaffList.ModesNameTheirTags maps modes 0 to 3 onto kOtDC, kOtdc, kOtIO and
// kOtio in that order.
constexpr std::uint32_t kSODY = 0x534F4459;
constexpr std::uint32_t kOtDC = 0x6F744443;
constexpr std::uint32_t kOtdc = 0x6F746463;
constexpr std::uint32_t kOtIO = 0x6F74494F;
constexpr std::uint32_t kOtio = 0x6F74696F;

// Every record a test stores or erases goes into this simulated host document, which is the same
// one the tessellane classes read from and write to.
simhost::SimDocument& Document() {
    return simhost::Host().Document();
}

// The increments of the expressions a collection holds, in its order.
std::vector<std::int16_t> IncisOf(const FCExpressions& expressions) {
    // Reads the increment from each expression's data ID in collection order, so a test can
    // compare which records of a measure were kept, for example {1, 3}.
    std::vector<std::int16_t> incis;
    for (std::int32_t i = 0; i < expressions.GetCount(); ++i) {
        incis.push_back(expressions.GetExpressionAt(i)->_GetDataID().other.inci);
    }
    return incis;
}

// Only FX_LoadEData calls whose first argument is one of the four staff-list tags are counted, so
// loads of the expression itself under kSODY do not add to the total.
int StaffListLoads() {
    int loads = 0;
    for (const auto& call : simhost::Host().CallLog()) {
        if (call.function != "FX_LoadEData") continue;
        const auto tag = static_cast<std::uint32_t>(call.arguments[0]);
        if (tag == kOtDC || tag == kOtdc || tag == kOtIO || tag == kOtio) ++loads;
    }
    return loads;
}

class Expression : public RecordTest {};

TEST_F(Expression, RoundTripsThroughTheHostWithItsOtherBytesUnchanged) {
    // AddExpression appends to measure 4, so the first call becomes increment 0 and the second
    // increment 1, as the Load(4, 0) and Load(4, 1) checks below expect.
    simhost::AddExpression(Document(), 4, {.definition = 12, .staff = 3, .staffList = 9});
    simhost::AddExpression(Document(), 4, {.definition = 13, .staff = -2, .shape = true});
    FCExpression expression(kTessellaneVersion);
    EXPECT_EQ(expression.Tag(), kSODY);
    EXPECT_EQ(expression.DataSize(), 24u);
    EXPECT_FALSE(expression.LoadFirst()) << "expressions are reached by measure and increment";

    ASSERT_TRUE(expression.Load(4, 1));
    // Allocate returns storage inside the object and the data block points at it, so a load fills
    // the object itself rather than a separate buffer.
    EXPECT_EQ(expression._GetDataBlock(), expression.Allocate()) << "the record lies inside";
    EXPECT_EQ(expression.GetLoadedSize(), 24);
    EXPECT_EQ(expression.GetID(), 13);
    EXPECT_EQ(expression.GetStaff(), -2);
    // The second expression was added without a staff list, so it reads back as 0.
    EXPECT_EQ(expression.GetStaffListID(), 0);
    EXPECT_TRUE(expression.IsShape());

    ASSERT_TRUE(expression.Load(4, 0));
    EXPECT_EQ(expression.GetID(), 12);
    EXPECT_FALSE(expression.IsShape());
    expression.SetStaff(6);
    expression.SetStaffListID(2);
    expression.SetShape(true);
    ASSERT_TRUE(expression.Save());
    // The stored bytes must equal a freshly built record that keeps definition 12 and carries the
    // three values just set, so Save writes the changed fields and leaves every other byte as it
    // was loaded.
    EXPECT_EQ(
        Stored(kSODY, ItemID(4, 0)),
        simhost::ExpressionRecord({.definition = 12, .staff = 6, .staffList = 2, .shape = true}));

    // CreateClone hands back a new object that the caller owns, which is why it is held in a
    // unique_ptr.
    const std::unique_ptr<__FCBaseData> clone(expression.CreateClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->ClassName(), "FCExpression");
    auto* cloned = static_cast<FCExpression*>(clone.get());
    EXPECT_EQ(cloned->_GetDataBlock(), cloned->Allocate()) << "the clone's record is its own";
    EXPECT_EQ(HeldBytes(*cloned), HeldBytes(expression));
    EXPECT_EQ(cloned->_GetDataID().other.inci, 0);
    // Changing the clone's staff must leave the source at 6, so the clone does not share the
    // source's record.
    cloned->SetStaff(1);
    EXPECT_EQ(expression.GetStaff(), 6);
}

TEST_F(Expression, CloneOfAnUnloadedExpressionHoldsNoRecord) {
    FCExpression expression(kTessellaneVersion);
    const std::unique_ptr<__FCBaseData> clone(expression.CreateClone());
    ASSERT_NE(clone, nullptr);
    // The clone of an unloaded expression is unloaded too, so Save refuses it instead of writing
    // an empty record.
    EXPECT_EQ(clone->GetLoadedSize(), 0);
    EXPECT_FALSE(clone->Save());
}

// An expression on staff 3 with staff list 9, stored in three of the four
// kinds with different staves; staff list 8 has a gap after increment 1.
class Visibility : public RecordTest {
  protected:
    void SetUp() override {
        RecordTest::SetUp();
        // Staff list 9 has kOtDC elements {5, 7}, a kOtdc element {4}, kOtIO elements {6, 5}, and
        // nothing under kOtio.
        simhost::SetStaffListRecords(Document(), kOtDC, 9, {5, 7});
        simhost::SetStaffListRecords(Document(), kOtdc, 9, {4});
        simhost::SetStaffListRecords(Document(), kOtIO, 9, {6, 5});
        simhost::SetStaffListRecords(Document(), kOtDC, 8, {5, 7, 0, 4});
        // Erasing increment 2 of list 8 leaves increments 0, 1 and 3, and the gap case below shows
        // that staff 4, at increment 3, is never reached.
        Document().Records().Erase(Document().Records().KeyOf(kOtDC, ItemID(8, 2)));
    }

    // An expression on staff 3 with the staff list, loaded from the host.
    static std::unique_ptr<FCExpression> LoadedExpression(std::uint16_t staffList) {
        // Each call appends another expression to measure 1, so Load(1, 0) finds the new one only
        // when measure 1 starts out empty; the table test erases the previous case's expression
        // before each call.
        simhost::AddExpression(Document(), 1,
                               {.definition = 1, .staff = 3, .staffList = staffList});
        auto expression = std::make_unique<FCExpression>(kTessellaneVersion);
        EXPECT_TRUE(expression->Load(1, 0));
        return expression;
    }
};

// A staffList of 0 means no staff list, and mode is kept as a plain integer so that values outside
// the named modes can be cast in.
struct VisibilityCase {
    const char* what;
    std::uint16_t staffList;
    std::int32_t mode;
    std::vector<std::int16_t> visibleOn;
    std::vector<std::int16_t> hiddenOn;
};

TEST_F(Visibility, OwnStaffAndTheStavesOfTheStaffListOfTheMode) {
    // Each case is traced through the fixture's lists. Mode 0 reads kOtDC, so list 9 adds staves 5
    // and 7 to the own staff 3. Mode 3 reads kOtio, where list 9 has nothing, so only staff 3
    // shows. Modes 7 and -1 give the same result as mode 0. List 30 is stored under no tag, so
    // only the own staff shows.
    const VisibilityCase cases[] = {
        {"no staff list", 0, 0, {3}, {5, 7, 4, 6, 0, -3}},
        {"first kind", 9, 0, {3, 5, 7}, {4, 6, 2, 0}},
        {"second kind", 9, 1, {3, 4}, {5, 7, 6}},
        {"third kind", 9, 2, {3, 6, 5}, {4, 7}},
        {"kind with no such list", 9, 3, {3}, {5, 4, 6, 7}},
        {"unknown mode reads the first kind", 9, 7, {3, 5, 7}, {4, 6}},
        {"negative mode reads the first kind", 9, -1, {3, 5, 7}, {4, 6}},
        {"staff list that is not stored", 30, 0, {3}, {5, 7}},
        {"gap ends the staff list", 8, 0, {3, 5, 7}, {4, 0}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Removes the previous case's expression at measure 1, increment 0, so the expression
        // LoadedExpression adds next is the one Load(1, 0) finds.
        Document().Records().EraseOwner(Document().Records().KeyOf(kSODY, ItemID(1, 0)));
        const auto expression = LoadedExpression(test.staffList);
        for (const std::int16_t staff : test.visibleOn) {
            EXPECT_TRUE(expression->IsVisibleOnStaff(staff, static_cast<Mode>(test.mode)))
                << "staff " << staff;
        }
        for (const std::int16_t staff : test.hiddenOn) {
            EXPECT_FALSE(expression->IsVisibleOnStaff(staff, static_cast<Mode>(test.mode)))
                << "staff " << staff;
        }
    }
}

TEST_F(Visibility, TheStaffListIsReadOnlyWhenTheOwnStaffDoesNotAnswer) {
    const auto own = LoadedExpression(9);
    simhost::Host().ResetCallCounts();
    // Staff 3 is the expression's own staff, so the answer comes without loading a single
    // staff-list element.
    EXPECT_TRUE(own->IsVisibleOnStaff(3, FCStaffListElement::STAFFLIST_MODE_0));
    EXPECT_EQ(StaffListLoads(), 0);

    EXPECT_TRUE(own->IsVisibleOnStaff(5, FCStaffListElement::STAFFLIST_MODE_0));
    // Staff 5 sits at increment 0, yet there are three loads: the list is read to its end, through
    // increments 0 and 1 and then the failed load of increment 2, before the answer is given.
    EXPECT_EQ(StaffListLoads(), 3) << "increments 0 and 1, then the missing 2";
    for (const auto& call : Logged("FX_LoadEData")) {
        // Each kOtDC load passes kTessellaneVersion as its fifth argument, so staff-list elements
        // are read with the version the expression was built with.
        if (call[0] == kOtDC) {
            EXPECT_EQ(call[4], kTessellaneVersion);
        }
    }
}

TEST_F(Visibility, AnExpressionThatHoldsNoRecordShowsNowhere) {
    FCExpression neverLoaded(kTessellaneVersion);
    // An expression that was never loaded answers false, even for staff 0.
    EXPECT_FALSE(neverLoaded.IsVisibleOnStaff(0, FCStaffListElement::STAFFLIST_MODE_0));

    // A failed load leaves the earlier expression's bytes in the record.
    const auto expression = LoadedExpression(9);
    EXPECT_FALSE(expression->Load(1, 5));
    // After the failed load the expression answers false for its own staff 3 as well as for staff
    // 5, so the answer depends on the last load succeeding, not on the bytes left over from the
    // earlier load.
    EXPECT_FALSE(expression->IsVisibleOnStaff(3, FCStaffListElement::STAFFLIST_MODE_0));
    EXPECT_FALSE(expression->IsVisibleOnStaff(5, FCStaffListElement::STAFFLIST_MODE_0));
}

class ExpressionsInCell : public RecordTest {
  protected:
    void SetUp() override {
        RecordTest::SetUp();
        // Measure 2: incis 0 to 3, of which 1 (own staff) and 3 (staff list)
        // show on staff 3.
        simhost::AddExpression(Document(), 2, {.definition = 10, .staff = 1});
        // Increment 0 is on staff 1, increment 1 on staff 3, increment 2 on staff 4 with list 6,
        // and increment 3 on staff 5 with list 7.
        simhost::AddExpression(Document(), 2, {.definition = 11, .staff = 3});
        simhost::AddExpression(Document(), 2, {.definition = 12, .staff = 4, .staffList = 6});
        simhost::AddExpression(Document(), 2, {.definition = 13, .staff = 5, .staffList = 7});
        // In mode 0, list 6 holds {1, 2} and list 7 holds {2, 3}; in mode 1 only list 6 has an
        // element, {3}. For staff 3 this gives increments {1, 3} in mode 0 and {1, 2} in mode 1.
        simhost::SetStaffListRecords(Document(), kOtDC, 6, {1, 2});
        simhost::SetStaffListRecords(Document(), kOtDC, 7, {2, 3});
        simhost::SetStaffListRecords(Document(), kOtdc, 6, {3});
        // Expressions of other measures on staff 3.
        simhost::AddExpression(Document(), 1, {.definition = 20, .staff = 3});
        simhost::AddExpression(Document(), 3, {.definition = 21, .staff = 3});
    }
};

TEST_F(ExpressionsInCell, HoldsTheExpressionsShownOnTheStaffInIncrementOrder) {
    // FCCell takes the measure first, so this cell is measure 2, staff 3.
    FCCell cell(2, 3);
    FCExpressions expressions;
    expressions.LoadAllInCell(&cell, FCStaffListElement::STAFFLIST_MODE_0, kTessellaneVersion);
    EXPECT_EQ(IncisOf(expressions), (std::vector<std::int16_t>{1, 3}));
    EXPECT_EQ(expressions.GetExpressionAt(0)->GetID(), 11);
    EXPECT_EQ(expressions.GetExpressionAt(1)->GetID(), 13);
    // The expressions carry measure 2 as their cmper, which is the key they were loaded with.
    EXPECT_EQ(expressions.GetExpressionAt(1)->_GetDataID().other.cmper, 2);
    EXPECT_EQ(expressions.GetExpressionAt(1)->GetLoadedSize(), 24);

    // Loading again replaces the contents; the mode chooses the staff lists.
    expressions.LoadAllInCell(&cell, FCStaffListElement::STAFFLIST_MODE_1, kTessellaneVersion);
    // Mode 1 reads kOtdc, where list 6 holds staff 3, so increment 2 replaces increment 3.
    EXPECT_EQ(IncisOf(expressions), (std::vector<std::int16_t>{1, 2}));

    FCCell otherStaff(2, 1);
    expressions.LoadAllInCell(&otherStaff, FCStaffListElement::STAFFLIST_MODE_0,
                              kTessellaneVersion);
    // On staff 1, increment 0 is the own staff and increment 2 comes through list 6's kOtDC
    // element 1, giving {0, 2}.
    EXPECT_EQ(IncisOf(expressions), (std::vector<std::int16_t>{0, 2}));
}

TEST_F(ExpressionsInCell, EmptyForAMeasureWithoutExpressionsOrWithoutACell) {
    FCExpressions expressions;
    FCCell cell(2, 3);
    expressions.LoadAllInCell(&cell, FCStaffListElement::STAFFLIST_MODE_0, kTessellaneVersion);
    // The collection first holds two expressions, so the zero counts that follow show it was
    // cleared rather than never filled.
    ASSERT_EQ(expressions.GetCount(), 2);

    FCCell emptyMeasure(5, 3);
    expressions.LoadAllInCell(&emptyMeasure, FCStaffListElement::STAFFLIST_MODE_0,
                              kTessellaneVersion);
    EXPECT_EQ(expressions.GetCount(), 0);

    expressions.LoadAllInCell(&cell, FCStaffListElement::STAFFLIST_MODE_0, kTessellaneVersion);
    // A null cell also empties the collection instead of keeping the two expressions loaded just
    // before.
    expressions.LoadAllInCell(nullptr, FCStaffListElement::STAFFLIST_MODE_0, kTessellaneVersion);
    EXPECT_EQ(expressions.GetCount(), 0);
}

TEST_F(ExpressionsInCell, AGapInTheIncrementsEndsTheMeasure) {
    auto& records = Document().Records();
    // Without increment 2 the walk through measure 2 stops there, so increment 3, which would show
    // through list 7, is never loaded and only {1} remains.
    records.Erase(records.KeyOf(kSODY, ItemID(2, 2)));
    FCCell cell(2, 3);
    FCExpressions expressions;
    expressions.LoadAllInCell(&cell, FCStaffListElement::STAFFLIST_MODE_0, kTessellaneVersion);
    EXPECT_EQ(IncisOf(expressions), (std::vector<std::int16_t>{1}));
}

TEST_F(ExpressionsInCell, LoadAllFindsNoExpressionsSinceTheyHaveNoFirst) {
    FCExpressions expressions;
    // LoadAll begins with LoadFirst, which an expression always refuses, so nothing is loaded.
    expressions.LoadAll(kTessellaneVersion);
    EXPECT_EQ(expressions.GetCount(), 0);
}

class TextOfExpression : public RecordTest {};

TEST_F(TextOfExpression, CreateTextExpressionDefFollowsTextExpressionsOnly) {
    // Definition 12 is stored as a text expression definition; increment 0 uses it plainly,
    // increment 1 uses it as a shape, and increment 2 points to definition 40, which is not
    // stored.
    simhost::SetTextExpressionDef(Document(), 12, {.textBlock = 4, .rawText = 2, .text = "pp"});
    simhost::AddExpression(Document(), 1, {.definition = 12, .staff = 1});
    simhost::AddExpression(Document(), 1, {.definition = 12, .staff = 1, .shape = true});
    simhost::AddExpression(Document(), 1, {.definition = 40, .staff = 1});

    FCExpression expression(kTessellaneVersion);
    ASSERT_TRUE(expression.Load(1, 0));
    // The returned definition is owned by the caller, and its item number, loaded size and version
    // come from the expression's definition ID and version.
    std::unique_ptr<FCTextExpressionDef> definition(expression.CreateTextExpressionDef());
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->GetItemNo(), 12);
    EXPECT_GT(definition->GetLoadedSize(), 0);
    EXPECT_EQ(definition->GetVersion(), kTessellaneVersion);

    ASSERT_TRUE(expression.Load(1, 1));
    // For a shape expression no text definition object is created at all.
    EXPECT_EQ(expression.CreateTextExpressionDef(), nullptr) << "a shape expression";

    // A definition that is not stored is still handed over, unloaded.
    ASSERT_TRUE(expression.Load(1, 2));
    definition.reset(expression.CreateTextExpressionDef());
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->GetItemNo(), 40);
    // Definition 40 is not stored, so the object comes back with item 40 but nothing loaded.
    EXPECT_EQ(definition->GetLoadedSize(), 0);

    FCExpression neverLoaded(kTessellaneVersion);
    EXPECT_EQ(neverLoaded.CreateTextExpressionDef(), nullptr) << "no definition number to follow";
}

TEST_F(TextOfExpression, ExpressionAndStaffListElementDumpTheirBlocks) {
    simhost::AddExpression(Document(), 1, {.definition = 12, .staff = 1});
    simhost::SetStaffListRecords(Document(), kOtDC, 1, {5});
    FCExpression expression(kTessellaneVersion);
    ASSERT_TRUE(expression.Load(1, 0));
    FCStaffListElement element(kTessellaneVersion);
    ASSERT_TRUE(element.Load(1, 0));
    // Mirrors how DebugDump prints the block address: the pointer is cut to its low 32 bits and
    // then read as a signed 32-bit decimal, so the expected line matches even when pointers are 64
    // bits wide.
    const auto address = [](const __FCBaseData& record) {
        return std::to_string(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(record._GetDataBlock()))));
    };
    // These dumps print only three lines: the header, the block address and the loaded size, 24
    // for the expression and 2 for the staff-list element.
    EXPECT_EQ(
        ConsoleLines([&] { expression.DebugDump(); }),
        (std::vector<std::string>{"======== DebugDump === Class Name: FCExpression ========",
                                  "Data block:  " + address(expression), "Loaded size:  24"}));
    EXPECT_EQ(
        ConsoleLines([&] { element.DebugDump(); }),
        (std::vector<std::string>{"======== DebugDump === Class Name: FCStaffListElement ========",
                                  "Data block:  " + address(element), "Loaded size:  2"}));
}

class StaffList : public RecordTest {};

TEST_F(StaffList, ElementsRoundTripUnderTheTagOfTheirKind) {
    // Staff list 3 is stored under two kinds: kOtDC with staves {1, 2} and kOtio with staves {8,
    // -9, 10}.
    simhost::SetStaffListRecords(Document(), kOtDC, 3, {1, 2});
    simhost::SetStaffListRecords(Document(), kOtio, 3, {8, -9, 10});

    FCStaffListElements staves;
    EXPECT_STREQ(staves.ClassName(), "FCStaffListElements");
    // With no element tag set, LoadAllForItem reads the kOtDC elements, so the count is 2.
    staves.LoadAllForItem(3, kTessellaneVersion);
    ASSERT_EQ(staves.GetCount(), 2);
    EXPECT_EQ(staves.GetElementAt(1)->GetStaff(), 2);
    EXPECT_EQ(staves.GetElementAt(1)->Tag(), kOtDC);

    // The element tag for mode 3 is kOtio, so reloading picks up the three kOtio elements instead.
    staves.SetElementTag(FCStaffListElement::_TagOfMode(FCStaffListElement::STAFFLIST_MODE_3));
    staves.LoadAllForItem(3, kTessellaneVersion);
    ASSERT_EQ(staves.GetCount(), 3);
    FCStaffListElement* element = staves.GetElementAt(1);
    EXPECT_EQ(element->GetStaff(), -9);
    EXPECT_EQ(element->Tag(), kOtio) << "a clone keeps the kind it was read in";
    EXPECT_EQ(element->_GetDataBlock(), element->Allocate());
    EXPECT_EQ(element->GetLoadedSize(), 2);

    element->SetStaff(11);
    ASSERT_TRUE(element->Save());
    // Save writes under kOtio at item 3, increment 1, as the two bytes {11, 0}.
    EXPECT_EQ(Stored(kOtio, ItemID(3, 1)), (Bytes{11, 0}));
    EXPECT_EQ(Stored(kOtDC, ItemID(3, 1)), (Bytes{2, 0})) << "the other kind is untouched";
}

TEST_F(StaffList, ModesNameTheirTags) {
    // Modes 0 to 3 name the four tags, and any other mode, such as 4, 7 or -1, gives tag 0, unlike
    // IsVisibleOnStaff, which reads kOtDC for modes 7 and -1.
    const std::pair<std::int32_t, std::uint32_t> modes[] = {
        {0, kOtDC}, {1, kOtdc}, {2, kOtIO}, {3, kOtio}, {4, 0}, {7, 0}, {-1, 0}};
    for (const auto& [mode, tag] : modes) {
        EXPECT_EQ(FCStaffListElement::_TagOfMode(static_cast<Mode>(mode)), tag) << "mode " << mode;
    }
    FCStaffListElement element(kTessellaneVersion);
    // An element built without a custom tag uses kOtDC and holds a two-byte record.
    EXPECT_EQ(element.Tag(), kOtDC) << "no custom tag: the first kind";
    EXPECT_EQ(element.DataSize(), 2u);
}

TEST_F(StaffList, LoadAllSystemsSaysItIsMissingAndLoadsNothing) {
    auto& boxes = zvplatform::standin::Recorded().messageBoxes;
    const std::size_t before = boxes.size();
    simhost::Host().ResetCallCounts();
    FCStaffListIncis incis;
    incis.LoadAllSystems();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().text, "Implement LoadAllSystems!");
    EXPECT_EQ(boxes.back().caption, "Info Message");
    EXPECT_TRUE(simhost::Host().CallLog().empty());
}

}  // namespace
