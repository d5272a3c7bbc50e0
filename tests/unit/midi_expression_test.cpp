// MIDI expressions: the record of one playback event in a cell, read,
// dumped, cloned and written back through the simulated host, and the
// browser that hands a region's events to a handler.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console_lines.h"
#include "document_builder.h"
#include "hostbind.h"
#include "region_support.h"
#include "sim_midi_expressions.h"
#include "simhost.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_midi.h"
#include "tessellane_scorerecords.h"

namespace {

using simhost::DocumentBuilder;
using simhost::Host;

// The tag every MIDI expression reports from Tag(), and the first argument the host receives when
// one is saved.
constexpr std::uint32_t kMidiTag = 0x64744D45;  // 'dtME'

// Builds a record with every field zeroed and then fills in the fields the tests vary. reserved5
// defaults to 0, so only the byte-for-byte test sets it, to show that a field with no getter still
// survives a round trip.
EDTMidiExpression Event(std::int32_t position, std::uint8_t status, std::int16_t data1 = 0,
                        std::int16_t data2 = 0, std::uint8_t reserved5 = 0) {
    EDTMidiExpression event{};
    event.position = position;
    event.status = status;
    event.reserved5 = reserved5;
    event.data1 = data1;
    event.data2 = data2;
    return event;
}

// Note the argument order: staff first, then measure, while FCCell takes measure first. Events
// added to the same cell come back in the order they were added, at increments 0, 1, 2 and so on.
void Add(std::int16_t staff, std::int16_t measure, const EDTMidiExpression& event) {
    simhost::AddMidiExpression(Host().Document(), staff, measure, event);
}

// Gives the raw bytes of a whole record, so comparisons also cover fields that have no getter.
std::vector<std::uint8_t> BytesOf(const EDTMidiExpression& event) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&event);
    return {bytes, bytes + sizeof event};
}

// Returns an empty vector when there is no block or nothing is loaded. An unloaded expression
// therefore compares equal to {} instead of being read through a null pointer.
std::vector<std::uint8_t> HeldBytes(const FCMidiExpression& expression) {
    const auto* block = static_cast<const std::uint8_t*>(expression._GetDataBlock());
    if (block == nullptr || expression.GetLoadedSize() <= 0) return {};
    return {block, block + expression.GetLoadedSize()};
}

// The dump without its header and data-block lines (the address varies).
std::vector<std::string> DumpFromLoadedSize(FCMidiExpression& expression) {
    // Captures everything DebugDump prints, one string per console line.
    const auto lines = ConsoleLines([&] { expression.DebugDump(); });
    EXPECT_GE(lines.size(), 3u);
    // Returning early keeps lines[0] and lines[1] from being read out of range when the dump is
    // shorter than expected.
    if (lines.size() < 3) return {};
    EXPECT_EQ(lines[0], "======== DebugDump === Class Name: FCMidiExpression ========");
    // Only the prefix is checked, with rfind at position 0, because the address printed after it
    // differs from run to run.
    EXPECT_EQ(lines[1].rfind("Data block:  ", 0), 0u);
    return {lines.begin() + 2, lines.end()};
}

// Each test starts from a reset host with call logging on. The document has staves 1, 2 and 3 in
// slots 1 to 3 and three measures. TearDown resets again so that logged calls and records do not
// carry into the next test.
class MidiExpressionTest : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        Host().SetCallLogging(true);
        DocumentBuilder().Staves({1, 2, 3}).Measures(3);
    }
    void TearDown() override { Host().Reset(); }
};

TEST_F(MidiExpressionTest, ANewExpressionHoldsNothingAndAsksTheHostForNothing) {
    FCMidiExpression expression(kTessellaneVersion);
    EXPECT_STREQ(expression.ClassName(), "FCMidiExpression");
    EXPECT_EQ(expression.Tag(), kMidiTag);
    EXPECT_EQ(expression.DataSize(), 10u);
    EXPECT_EQ(expression.GetConnectCell(), nullptr);
    EXPECT_EQ(expression._GetDataBlock(), nullptr);
    EXPECT_EQ(expression.GetLoadedSize(), 0);
    // A fresh expression's record is ten zero bytes, matching DataSize().
    EXPECT_EQ(BytesOf(expression._GetRecord()), std::vector<std::uint8_t>(10, 0));

    // CreateObject makes a new, empty instance rather than a copy. The caller owns it, which is
    // why it goes into a unique_ptr.
    std::unique_ptr<__FCBaseData> made(expression.CreateObject(kTessellaneVersion));
    auto* sibling = dynamic_cast<FCMidiExpression*>(made.get());
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(sibling->_GetDataBlock(), nullptr);
    EXPECT_EQ(sibling->GetLoadedSize(), 0);

    // Without a loaded record or a cell there is nothing to write or load.
    EXPECT_FALSE(expression.Save());
    EXPECT_FALSE(expression.LoadFirst());
    // Zero host calls shows that both refusals are decided before the host is asked anything.
    EXPECT_EQ(Host().TotalCalls(), 0);
}

TEST_F(MidiExpressionTest, OnlyAControllerChangeOnTheFirstChannelReadsAsAController) {
    struct Case {
        std::uint8_t status;
        bool controller;
    };
    // Only 0xB0 counts as a controller. 0xB1 and 0xBF differ from it in the low nibble, and 0x90
    // and 0x00 differ in the high nibble.
    const std::vector<Case> cases = {
        {0xB0, true}, {0xB1, false}, {0xBF, false}, {0x90, false}, {0x00, false},
    };
    for (const Case& c : cases) {
        // Resetting inside the loop matters because each case adds its event at increment 0.
        // Without it, LoadFirst would return the first case's record every time.
        Host().Reset();
        Add(2, 1, Event(480, c.status, 7, 100));
        // Measure 1, staff 2, the same cell that Add(2, 1, ...) filled.
        FCCell cell(1, 2);
        FCMidiExpression expression(kTessellaneVersion);
        expression.SetConnectCell(&cell);
        // The unary plus promotes the uint8_t so the status prints as a number rather than as a
        // character.
        ASSERT_TRUE(expression.LoadFirst()) << +c.status;
        EXPECT_EQ(expression.GetPosition(), 480);
        EXPECT_EQ(expression.IsController(), c.controller) << +c.status;
        // For a non-controller both getters answer 0, even though data1 and data2 still hold 7 and
        // 100.
        EXPECT_EQ(expression.GetControllerNumber(), c.controller ? 7 : 0) << +c.status;
        EXPECT_EQ(expression.GetControllerValue(), c.controller ? 100 : 0) << +c.status;

        // The key's cmper1 holds the staff (2) and cmper2 holds the measure (1). inci 0 is the
        // first event in the cell.
        std::vector<std::string> expected{"Loaded size:  10",        "_dataid.detail.cmper1 2",
                                          "_dataid.detail.cmper2 1", "_dataid.detail.inci 0",
                                          "Cell measure:  1",        "Cell staff:  2",
                                          "Position:  480"};
        // The three controller lines appear only for a controller. For any other status the dump
        // ends at the position.
        if (c.controller) {
            expected.insert(expected.end(), {"Is Controller:  TRUE", "Controller number:  7",
                                             "Controller value:  100"});
        }
        EXPECT_EQ(DumpFromLoadedSize(expression), expected) << +c.status;
    }
}

TEST_F(MidiExpressionTest, LoadNextStepsThroughTheCellAndStopsOnItsLastEvent) {
    // Three events at increments 0, 1 and 2 of measure 2, staff 3.
    for (std::int32_t position : {0, 256, 512}) Add(3, 2, Event(position, 0xB0));
    Add(3, 3, Event(999, 0xB0));  // the next cell's event is not reached
    FCCell cell(2, 3);
    FCMidiExpression expression(kTessellaneVersion);
    expression.SetConnectCell(&cell);
    ASSERT_TRUE(expression.LoadFirst());
    EXPECT_EQ(expression.GetPosition(), 0);
    ASSERT_TRUE(expression.LoadNext());
    ASSERT_TRUE(expression.LoadNext());
    EXPECT_EQ(expression.GetPosition(), 512);
    // A LoadNext that finds nothing leaves the key at the last increment that loaded (2) but drops
    // the loaded size to 0. Save then refuses without calling the host.
    EXPECT_FALSE(expression.LoadNext());
    EXPECT_EQ(+expression._GetDataID().detail.inci, 2);
    EXPECT_EQ(expression.GetLoadedSize(), 0);
    EXPECT_FALSE(expression.Save());
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 0);
}

TEST_F(MidiExpressionTest, ARecordComesBackFromTheHostByteForByte) {
    // Every byte distinct, the one the framework does not read included.
    const EDTMidiExpression stored = Event(0x01020304, 0xB0, 0x0708, 0x090A, 0x5A);
    // This earlier event takes increment 0, so the record under test sits at increment 1 and is
    // reached through LoadNext.
    Add(2, 3, Event(0, 0x90));
    Add(2, 3, stored);
    FCCell cell(3, 2);
    FCMidiExpression expression(kTessellaneVersion);
    expression.SetConnectCell(&cell);
    ASSERT_TRUE(expression.LoadFirst());
    ASSERT_TRUE(expression.LoadNext());
    EXPECT_EQ(HeldBytes(expression), BytesOf(stored));
    EXPECT_EQ(expression.GetPosition(), 0x01020304);
    EXPECT_EQ(expression.GetControllerNumber(), 0x0708);
    EXPECT_EQ(expression.GetControllerValue(), 0x090A);

    // Written back under its own key, with exactly its 10 bytes.
    ASSERT_TRUE(expression.Save());
    // The last logged call is the save itself. Argument 0 is the tag and argument 3 is the byte
    // count.
    const auto& save = Host().CallLog().back();
    ASSERT_EQ(save.function, "FX_SaveEData");
    EXPECT_EQ(save.arguments[0], kMidiTag);
    EXPECT_EQ(save.arguments[3], 10u);
    // The save overwrote increment 1 in place, so the cell still holds exactly two events.
    const auto cellEvents = simhost::MidiExpressionsOf(Host().Document(), 2, 3);
    ASSERT_EQ(cellEvents.size(), 2u);
    EXPECT_EQ(BytesOf(cellEvents[1]), BytesOf(stored));

    // A clone kept past the record's deletion writes it back the same.
    std::unique_ptr<__FCBaseData> clone(expression.CreateClone());
    // DeleteData removes the stored event. The clone keeps its own copy of the record and key, so
    // its Save recreates the event at increment 1.
    ASSERT_TRUE(expression.DeleteData());
    EXPECT_EQ(simhost::MidiExpressionsOf(Host().Document(), 2, 3).size(), 1u);
    ASSERT_TRUE(clone->Save());
    const auto restored = simhost::MidiExpressionsOf(Host().Document(), 2, 3);
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(BytesOf(restored[1]), BytesOf(stored));
}

TEST_F(MidiExpressionTest, AnEmptyStoredEventListsAsAZeroEvent) {
    // The key for staff 2, measure 3, increment 0, stored with an empty body.
    EDataID id{};
    id.detail.cmper1 = 2;
    id.detail.cmper2 = 3;
    id.detail.inci = 0;
    DocumentBuilder().Record(kMidiTag, id, {});
    Add(2, 3, Event(7, 0xB0, 1, 2));
    const auto events = simhost::MidiExpressionsOf(Host().Document(), 2, 3);
    // The empty record is still listed, as an all-zero event, ahead of the event added after it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(BytesOf(events[0]), BytesOf(EDTMidiExpression{}));
    EXPECT_EQ(BytesOf(events[1]), BytesOf(Event(7, 0xB0, 1, 2)));
}

TEST_F(MidiExpressionTest, ACloneHasItsOwnRecordAndKeyButNoCell) {
    Add(1, 2, Event(768, 0xB0, 64, 127));
    FCCell cell(2, 1);
    FCMidiExpression expression(kTessellaneVersion);
    expression.SetConnectCell(&cell);
    ASSERT_TRUE(expression.LoadFirst());

    std::unique_ptr<__FCBaseData> made(expression.CreateClone());
    auto* clone = dynamic_cast<FCMidiExpression*>(made.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetConnectCell(), nullptr);
    EXPECT_EQ(clone->GetLoadedSize(), 10);
    // memcmp compares the two keys byte for byte, all fields included.
    EXPECT_EQ(std::memcmp(&clone->_GetDataID(), &expression._GetDataID(), sizeof(EDataID)), 0);
    // The clone's data block points at the clone's own record, not at the original's.
    EXPECT_EQ(clone->_GetDataBlock(), &clone->_GetRecord());
    EXPECT_EQ(HeldBytes(*clone), HeldBytes(expression));

    // The clone's bytes are its own.
    static_cast<std::uint8_t*>(clone->_GetDataBlock())[6] = 1;
    // Writing 1 into byte 6 of the clone changes its controller number from 64 to 1, while the
    // original still reads 64. The two do not share bytes.
    EXPECT_EQ(clone->GetControllerNumber(), 1);
    EXPECT_EQ(expression.GetControllerNumber(), 64);
}

TEST_F(MidiExpressionTest, NothingButALoadedExpressionIsCopiedIntoAnother) {
    // A copy of an unloaded expression, or of another record class, must not
    // become a record that can be saved over a stored one.
    Add(1, 1, Event(0, 0xB0, 1, 2));
    FCCell cell(1, 1);
    // The target holds a loaded record with controller value 2 and size 10. Both checks in the
    // loop compare against these values.
    FCMidiExpression target(kTessellaneVersion);
    target.SetConnectCell(&cell);
    ASSERT_TRUE(target.LoadFirst());

    FCMidiExpression unloaded(kTessellaneVersion);
    FCMeasure measure(kTessellaneVersion);
    ASSERT_TRUE(measure.Load(1));
    // Both sources are rejected. The unloaded expression holds no record, and the measure is a
    // different record class. The target keeps its size of 10 and its value of 2 after each
    // attempt.
    for (__FCBaseData* source : std::vector<__FCBaseData*>{&unloaded, &measure}) {
        target.CloneMemoryFrom(source);
        EXPECT_EQ(target.GetLoadedSize(), 10);
        EXPECT_EQ(target.GetControllerValue(), 2);
    }

    // Cloning the unloaded expression also gives an empty object, and that object will not save.
    std::unique_ptr<__FCBaseData> clone(unloaded.CreateClone());
    EXPECT_EQ(clone->GetLoadedSize(), 0);
    EXPECT_FALSE(clone->Save());
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 0);
}

// Where an expression handed to a handler was, and what it held.
struct Handed {
    // The measure and staff come from the connected cell, the inci from the key and the position
    // from the record.
    std::int32_t measure;
    std::int32_t staff;
    std::int16_t inci;
    std::int32_t position;
    // The defaulted == compares all four fields, so comparing vectors checks the whole walk in
    // order.
    bool operator==(const Handed&) const = default;
};

// Writes down every expression it is handed and answers false for the one
// of the given number (from 1).
class ExpressionRecorder : public FCIteratorHandler {
  public:
    // The static_cast relies on the browser handing over only MIDI expressions. GetConnectCell is
    // expected to be set during a walk.
    bool Iterate(__FCBase* element) override {
        auto* expression = static_cast<FCMidiExpression*>(element);
        const FCCell* cell = expression->GetConnectCell();
        handed.push_back({cell->GetMeasure(), cell->GetStaff(),
                          expression->_GetDataID().detail.inci, expression->GetPosition()});
        // Keeps pointers, not copies, so a test can check whether the same working object was
        // reused.
        objects.push_back(expression);
        return static_cast<int>(handed.size()) != stopAt;
    }
    // The default of -1 never equals a count, so the recorder answers true to every call.
    int stopAt = -1;
    std::vector<Handed> handed;
    std::vector<FCMidiExpression*> objects;
};

// The fixture's staves 1, 2 and 3 sit in slots 1 to 3. The region's slots 1 and 2 are therefore
// staves 1 and 2, and staff 3 lies outside it.
class MidiBrowserTest : public MidiExpressionTest {
  protected:
    // Measure 1 starts at 512, measure 2 ends at 1024; slots 1 and 2.
    EREGION record = MakeRegion(1, 512, 2, 1024, 1, 2);
};

TEST_F(MidiBrowserTest, OnlyExpressionsInsideTheRegionAreHandedOutCellByCell) {
    // In measure 1, the region's first measure, only the lower limit of 512 applies. Of these
    // three events, 512 and 1024 are handed out and 0 is not.
    for (std::int32_t position : {0, 512, 1024}) Add(1, 1, Event(position, 0xB0));
    Add(2, 1, Event(511, 0xB0));
    // 511 falls before the start and is skipped. 600 is handed out even though 0x90 is not a
    // controller, because the browser does not filter by status.
    Add(2, 1, Event(600, 0x90));
    Add(3, 1, Event(600, 0xB0));  // a staff below the region
    // In measure 2, the last measure, only the upper limit applies. 1024 and 0 pass, while 1025
    // does not.
    Add(1, 2, Event(1024, 0xB0));
    Add(1, 2, Event(1025, 0xB0));
    Add(2, 2, Event(0, 0xB0));
    Add(1, 3, Event(0, 0xB0));  // a measure after the region
    const auto before = Host().Document().Snapshot();

    FCMusicRegion region(&record);
    FCBrowserMidiExpressions browser;
    ExpressionRecorder handler;
    // The result is 4, two measures by two staves, while five events are handed out. It counts
    // cells, not events.
    EXPECT_EQ(browser.ForEachInRegion(&handler, &region), 4);
    EXPECT_EQ(handler.handed,
              (std::vector<Handed>{
                  {1, 1, 1, 512}, {1, 1, 2, 1024}, {1, 2, 1, 600}, {2, 1, 0, 1024}, {2, 2, 0, 0}}));
    // One working expression per cell; nothing is written.
    EXPECT_EQ(handler.objects[0], handler.objects[1]);
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 0);
    // The document's snapshot is unchanged, so browsing only reads.
    EXPECT_EQ(Host().Document().Snapshot(), before);
}

TEST_F(MidiBrowserTest, AHandlerAnsweringFalseStopsTheWholeRegion) {
    for (std::int32_t position : {0, 512, 1024}) Add(1, 1, Event(position, 0xB0));
    Add(2, 1, Event(600, 0xB0));
    FCMusicRegion region(&record);
    FCBrowserMidiExpressions browser;
    ExpressionRecorder handler;
    handler.stopAt = 1;
    // A stop on the very first event handed out makes the whole walk return 0, and no later cell
    // is visited.
    EXPECT_EQ(browser.ForEachInRegion(&handler, &region), 0);
    EXPECT_EQ(handler.handed, (std::vector<Handed>{{1, 1, 1, 512}}));
    // Increments 0 and 1 were loaded, nothing after the stop.
    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 2);
}

// Keeps a clone of every controller change it is handed.
class ControllerCollector : public FCIteratorHandler {
  public:
    // Always answers true, so the walk runs to the end. Only controllers are kept, and each is
    // cloned because the browser reuses its working expression for the next event.
    bool Iterate(__FCBase* element) override {
        auto* expression = static_cast<FCMidiExpression*>(element);
        if (!expression->IsController()) return true;
        // CreateClone returns a new object, and the unique_ptr in kept takes ownership of it.
        kept.emplace_back(static_cast<FCMidiExpression*>(expression->CreateClone()));
        return true;
    }
    std::vector<std::unique_ptr<FCMidiExpression>> kept;
};

TEST_F(MidiBrowserTest, AHandlerKeepsTheControllerChangesOfTheWholeDocument) {
    Add(1, 1, Event(0, 0xB0, 7, 100));
    Add(1, 1, Event(10, 0x90, 60, 90));
    // 0xB1 and 0x90 are not controllers by IsController, so these two events are skipped. That
    // leaves two kept.
    Add(3, 2, Event(20, 0xB1, 7, 50));
    Add(3, 3, Event(4096, 0xB0, 10, 64));
    FCBrowserMidiExpressions browser;
    ControllerCollector handler;
    // The whole document: all nine cells, whatever the selection.
    Host().Document().selection = record;
    // Nine is three measures by three staves.
    EXPECT_EQ(browser.ForEach(&handler), 9);
    ASSERT_EQ(handler.kept.size(), 2u);
    // The clones outlive the walk's working expression and hold their own event.
    EXPECT_EQ(handler.kept[0]->GetControllerNumber(), 7);
    EXPECT_EQ(handler.kept[0]->GetControllerValue(), 100);
    EXPECT_EQ(handler.kept[1]->GetPosition(), 4096);
    EXPECT_EQ(handler.kept[1]->GetControllerNumber(), 10);
    // In the clone's key, cmper1 is staff 3 and cmper2 is measure 3. The clone has no connected
    // cell.
    EXPECT_EQ(+handler.kept[1]->_GetDataID().detail.cmper1, 3);
    EXPECT_EQ(+handler.kept[1]->_GetDataID().detail.cmper2, 3);
    EXPECT_EQ(handler.kept[1]->GetConnectCell(), nullptr);
}

TEST_F(MidiBrowserTest, FindFirstAnswersNullWithoutWalking) {
    Add(1, 1, Event(0, 0xB0));
    FCBrowserMidiExpressions browser;
    ExpressionRecorder handler;
    // FindFirst returns null whether or not a handler is given. It makes no host call and never
    // invokes the handler.
    EXPECT_EQ(browser.FindFirst(&handler), nullptr);
    EXPECT_EQ(browser.FindFirst(nullptr), nullptr);
    EXPECT_EQ(Host().TotalCalls(), 0);
    EXPECT_TRUE(handler.handed.empty());
    // The browser reports the base class name, and its dump prints only the header line.
    EXPECT_STREQ(browser.ClassName(), "__FCBrowserBase");
    const auto lines = ConsoleLines([&] { browser.DebugDump(); });
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{"======== DebugDump === Class Name: __FCBrowserBase ========"}));
}

}  // namespace
