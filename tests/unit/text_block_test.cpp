// Text blocks: the 26-byte record naming a raw text, carried unchanged
// through the host, and the text it leads to.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console_lines.h"
#include "record_test_classes.h"
#include "tessellane_core.h"
#include "tessellane_text.h"

namespace {

using namespace recordtests;

// Text-block records are stored and loaded under kSOTX, the value block.Tag() is checked against
// below.
constexpr std::uint32_t kSOTX = 0x534F5458;
// CreateRawTextString reads its raw texts under kTxbl, and RawTextLoads counts host loads of this
// tag.
constexpr std::uint32_t kTxbl = 0x7478626C;

// A text-block record: the raw text number, then settings the framework
// carries without reading.
Bytes BlockRecord(std::int16_t rawTextNumber) {
    // The record is 26 bytes, the DataSize the test expects of an FCTextBlock.
    Bytes record(26);
    // Bytes 2 to 25 get 0xA0 plus their index, from 0xA2 to 0xB9, so any byte the framework
    // changed or zeroed would break the whole-record comparisons.
    for (std::size_t i = 2; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(0xA0 + i);
    // The raw text number is stored low byte first: -2 (0xFFFE) becomes 0xFE, 0xFF, and 7 becomes
    // 0x07, 0x00.
    record[0] = static_cast<std::uint8_t>(rawTextNumber & 0xFF);
    record[1] = static_cast<std::uint8_t>((rawTextNumber >> 8) & 0xFF);
    return record;
}

Bytes TextBytes(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    // The zero byte ends the stored text as a C string.
    bytes.push_back(0);
    return bytes;
}

std::string TextOf(FCString* string) {
    // Takes ownership so the returned string is deleted; a null result fails the check and yields
    // "<null>", which fails the caller's comparison instead of crashing.
    const std::unique_ptr<FCString> owned(string);
    EXPECT_NE(owned, nullptr) << "never null";
    return owned != nullptr ? owned->GetCString() : "<null>";
}

// Host loads of raw texts.
int RawTextLoads() {
    int loads = 0;
    // Every FX_LoadEData call in the host's log with the raw-text tag as its first argument
    // counts, so zero means no raw text was read at all.
    for (const auto& call : simhost::Host().CallLog()) {
        if (call.function == "FX_LoadEData" && call.arguments[0] == kTxbl) ++loads;
    }
    return loads;
}

class TextBlock : public RecordTest {};

TEST_F(TextBlock, RoundTripsThroughTheHostWithItsSettingsUnchanged) {
    Store(kSOTX, ItemID(3), BlockRecord(7));
    FCTextBlock block(kTessellaneVersion);
    EXPECT_EQ(block.Tag(), kSOTX);
    EXPECT_EQ(block.DataSize(), 26u);
    ASSERT_TRUE(block.Load(3));
    EXPECT_EQ(block._GetDataBlock(), block.Allocate()) << "the record lies inside the object";
    EXPECT_EQ(block.GetLoadedSize(), 26);
    EXPECT_EQ(block.GetRawTextID(), 7);

    // Only the first two bytes change, so the expected record below differs from BlockRecord(7)
    // only there and shows the settings written back untouched.
    block.SetRawTextID(-2);
    ASSERT_TRUE(block.SaveAs(4));
    Bytes expected = BlockRecord(-2);
    EXPECT_EQ(Stored(kSOTX, ItemID(4)), expected);
    // Saving under 4 leaves the record under 3 as it was.
    EXPECT_EQ(Stored(kSOTX, ItemID(3)), BlockRecord(7));

    FCTextBlock reloaded(kTessellaneVersion);
    ASSERT_TRUE(reloaded.Load(4));
    EXPECT_EQ(reloaded.GetRawTextID(), -2);
    EXPECT_TRUE(simhost::Host().alertMessages.empty()) << "the framework's version is right";
    // The fifth argument of each load is the framework's version.
    for (const auto& call : Logged("FX_LoadEData")) EXPECT_EQ(call[4], kTessellaneVersion);
}

TEST_F(TextBlock, ClonesAreSeparateTextBlocks) {
    Store(kSOTX, ItemID(3), BlockRecord(7));
    FCTextBlock block(kTessellaneVersion);
    ASSERT_TRUE(block.Load(3));
    const std::unique_ptr<__FCBaseData> clone(block.CreateClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->ClassName(), "FCTextBlock");
    // The static_cast is backed by the ClassName check just above.
    auto* cloneBlock = static_cast<FCTextBlock*>(clone.get());
    EXPECT_EQ(cloneBlock->GetItemNo(), 3);
    EXPECT_EQ(HeldBytes(*cloneBlock), BlockRecord(7));
    // Changing the clone leaves the original at 7, so the clone holds its own copy of the record.
    cloneBlock->SetRawTextID(9);
    EXPECT_EQ(block.GetRawTextID(), 7);
}

TEST_F(TextBlock, CreateRawTextStringFollowsTheBlockToItsText) {
    Store(kSOTX, ItemID(3), BlockRecord(7));
    Store(kTxbl, ItemID(7), TextBytes("^font(Times)^size(12)Violin"));
    // The same number under another tag holds a different text, so reading the wrong tag would
    // show up in the result.
    Store(0x74787870, ItemID(7), TextBytes("an expression's text"));
    FCTextBlock block(kTessellaneVersion);
    ASSERT_TRUE(block.Load(3));
    const std::unique_ptr<FCString> string(block.CreateRawTextString());
    ASSERT_NE(string, nullptr);
    EXPECT_STREQ(string->GetCString(), "^font(Times)^size(12)Violin");
    string->TrimEnigmaTags();
    EXPECT_STREQ(string->GetCString(), "Violin");
}

TEST_F(TextBlock, AMissingRawTextGivesAnEmptyString) {
    // Nothing is stored for raw text 8, and the result is an empty string, not null.
    Store(kSOTX, ItemID(3), BlockRecord(8));
    FCTextBlock block(kTessellaneVersion);
    ASSERT_TRUE(block.Load(3));
    EXPECT_EQ(TextOf(block.CreateRawTextString()), "");
}

TEST_F(TextBlock, ABlockThatDidNotLoadLeadsToNoRawText) {
    Store(kSOTX, ItemID(3), BlockRecord(7));
    Store(kTxbl, ItemID(7), TextBytes("Violin"));
    // Raw text 0 is stored so that a block falling back to number 0 would return "raw text zero"
    // and fail the checks.
    Store(kTxbl, ItemID(0), TextBytes("raw text zero"));

    FCTextBlock neverLoaded(kTessellaneVersion);
    EXPECT_EQ(TextOf(neverLoaded.CreateRawTextString()), "");

    // A failed load leaves the earlier block's number in the record.
    FCTextBlock block(kTessellaneVersion);
    ASSERT_TRUE(block.Load(3));
    // Nothing is stored under 5, so this load fails.
    EXPECT_FALSE(block.Load(5));
    EXPECT_EQ(TextOf(block.CreateRawTextString()), "") << "not the text of block 3";
    // Neither block asks the host for any raw text.
    EXPECT_EQ(RawTextLoads(), 0);
}

TEST_F(TextBlock, DumpsTheBlockAndRawTextNumbers) {
    // 40000 is dumped unsigned, while the raw text number -3 is dumped signed.
    Store(kSOTX, ItemID(40000), BlockRecord(-3));
    FCTextBlock block(kTessellaneVersion);
    ASSERT_TRUE(block.Load(40000));
    // The dump prints the data block's address as its low 32 bits read as a signed 32-bit number,
    // so the expected line is built the same way.
    const auto address = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(block._GetDataBlock())));
    EXPECT_EQ(
        ConsoleLines([&] { block.DebugDump(); }),
        (std::vector<std::string>{"======== DebugDump === Class Name: FCTextBlock ========",
                                  "Data block:  " + std::to_string(address), "Loaded size:  26",
                                  "dataid.other.cmper:  40000", "Raw text ID:  -3"}));
}

}  // namespace
