// Text expression definitions: records of the size the host holds, their
// fields, and the expression text reached through their text block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console_lines.h"
#include "record_test_classes.h"
#include "sim_expressions.h"
#include "tessellane_core.h"
#include "tessellane_expressions.h"
#include "tessellane_scorerecords.h"
#include "tessellane_text.h"

namespace {

using namespace recordtests;

// kSODT holds the definitions, kSOTX their text blocks, kTxxp the expression raw texts, and kTxbl
// the text-block raw texts that tests store only as decoys.
constexpr std::uint32_t kSODT = 0x534F4454;
constexpr std::uint32_t kSOTX = 0x534F5458;
constexpr std::uint32_t kTxxp = 0x74787870;
constexpr std::uint32_t kTxbl = 0x7478626C;

// SetTextExpressionDef writes into this document, and Store and Stored read and write the same
// records.
simhost::SimDocument& Document() {
    return simhost::Host().Document();
}

std::string TextOf(FCString* string) {
    const std::unique_ptr<FCString> owned(string);
    EXPECT_NE(owned, nullptr) << "never null";
    return owned != nullptr ? owned->GetCString() : "<null>";
}

Bytes TextBytes(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Counts FX_LoadEData calls whose first argument is the given tag, across the host's call log
// since it was last reset.
int LoadsOf(std::uint32_t tag) {
    int loads = 0;
    for (const auto& call : simhost::Host().CallLog()) {
        if (call.function == "FX_LoadEData" && call.arguments[0] == tag) ++loads;
    }
    return loads;
}

class TextExpressionDef : public RecordTest {};

TEST_F(TextExpressionDef, RoundTripsThroughTheHostAtTheSizeItHolds) {
    simhost::SetTextExpressionDef(Document(), 4,
                                  {.textBlock = 9,
                                   .rawText = 3,
                                   .text = "f",
                                   .categoryWord = 0xC005,
                                   .description = "forte"});
    const Bytes stored = Stored(kSODT, ItemID(4));
    // The record is a 34-byte fixed start followed by the description and its zero byte: "forte"
    // is 5 + 1, so 40 bytes.
    ASSERT_EQ(stored.size(), 34u + 6u);

    FCTextExpressionDef definition(kTessellaneVersion);
    EXPECT_EQ(definition.Tag(), kSODT);
    EXPECT_TRUE(definition.IsDynamicSize());
    ASSERT_TRUE(definition.Load(4));
    EXPECT_EQ(definition.GetLoadedSize(), 40);
    EXPECT_EQ(HeldBytes(definition), stored);
    EXPECT_EQ(definition.GetTextBlockID(), 9);
    // The category is the word at bytes 26 and 27 masked to its low 14 bits: 0xC005 & 0x3FFF = 5.
    EXPECT_EQ(definition.GetCategoryID(), 5) << "the top two bits are not the category";
    EXPECT_EQ(definition.GetDescription(), "forte");

    // Written at its own length, also to a number the host holds nothing under.
    ASSERT_TRUE(definition.SaveAs(7));
    EXPECT_EQ(Stored(kSODT, ItemID(7)), stored);
    // Each save passes 40, the loaded length, as its fourth argument.
    for (const auto& call : Logged("FX_SaveEData")) EXPECT_EQ(call[3], 40u);

    const std::unique_ptr<__FCBaseData> clone(definition.CreateClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->ClassName(), "FCTextExpressionDef");
    // The clone gets its own data block rather than sharing the original's.
    EXPECT_NE(clone->_GetDataBlock(), definition._GetDataBlock());
    EXPECT_EQ(HeldBytes(*clone), stored);
    // The description starts at byte 34, so this changes its first letter in the clone only.
    static_cast<std::uint8_t*>(clone->_GetDataBlock())[34] = 'F';
    EXPECT_EQ(definition.GetDescription(), "forte");
    // The clone keeps item number 7 from SaveAs, so Save writes there.
    ASSERT_TRUE(clone->Save());
    EXPECT_EQ(Stored(kSODT, ItemID(7))[34], 'F');
}

TEST_F(TextExpressionDef, ANewDefinitionIsCreatedAtTheLengthItHolds) {
    simhost::SetTextExpressionDef(Document(), 4,
                                  {.textBlock = 9, .description = "crescendo poco a poco"});
    const Bytes stored = Stored(kSODT, ItemID(4));
    FCTextExpressionDef definition(kTessellaneVersion);
    // Before any load nothing is held, and SaveNew fails.
    EXPECT_FALSE(definition.SaveNew()) << "nothing held yet";
    ASSERT_TRUE(definition.Load(4));
    ASSERT_TRUE(definition.SaveNew());
    const std::uint16_t created = definition.GetItemNo();
    // With definition 4 already stored, the host hands out number 5 here.
    EXPECT_EQ(created, 5);
    EXPECT_EQ(Stored(kSODT, ItemID(created)), stored);
    const auto creates = Logged("FX_CreateEData");
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0][3], stored.size()) << "the host receives the held length";
}

TEST_F(TextExpressionDef, EachLoadSizesItsBlockToTheRecordLoaded) {
    simhost::SetTextExpressionDef(Document(), 1,
                                  {.textBlock = 1, .description = "a long description"});
    simhost::SetTextExpressionDef(Document(), 2, {.textBlock = 2, .description = "short"});
    FCTextExpressionDef definition(kTessellaneVersion);
    ASSERT_TRUE(definition.Load(1));
    // "a long description" is 18 characters plus its zero byte.
    EXPECT_EQ(definition.GetLoadedSize(), 34 + 19);
    ASSERT_TRUE(definition.Load(2));
    EXPECT_EQ(definition.GetLoadedSize(), 34 + 6);
    EXPECT_EQ(definition.GetDescription(), "short");
    // DataSize follows the most recent load: 34 + 6 = 40.
    EXPECT_EQ(definition.DataSize(), 40u);

    // Nothing is stored under 3, so the load fails and leaves no bytes, making every field read as
    // empty or 0 and Save fail.
    EXPECT_FALSE(definition.Load(3));
    EXPECT_EQ(definition.GetLoadedSize(), 0);
    EXPECT_EQ(definition.GetDescription(), "");
    EXPECT_EQ(definition.GetCategoryID(), 0);
    EXPECT_FALSE(definition.Save());
}

TEST_F(TextExpressionDef, FieldsAreReadOnlyWithinTheLoadedBytes) {
    struct Case {
        const char* what;
        Bytes record;
        std::uint16_t textBlock;
        std::uint16_t category;
        std::string description;
    };
    Bytes head(34, 0);
    // The text block number 0x1234 is stored low byte first in bytes 0 and 1.
    head[0] = 0x34;
    head[1] = 0x12;
    // 0xFFFF here reads back as the category 0x3FFF once the top two bits are masked.
    head[26] = 0xFF;
    head[27] = 0xFF;
    Bytes unterminated = head;
    // "mf" is appended without a zero byte, and the description still reads as "mf", so reading
    // stops at the end of the loaded bytes.
    for (const char c : std::string("mf")) unterminated.push_back(static_cast<std::uint8_t>(c));
    // A 20-byte record is shorter than the 34-byte start, and all its fields read as 0 or empty
    // even though its first two bytes still hold 0x1234.
    const Case cases[] = {
        {"no description", head, 0x1234, 0x3FFF, ""},
        {"description without its zero byte", unterminated, 0x1234, 0x3FFF, "mf"},
        {"shorter than the fixed start", Bytes(head.begin(), head.begin() + 20), 0, 0, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case overwrites item 5 and loads it into a fresh definition.
        Store(kSODT, ItemID(5), test.record);
        FCTextExpressionDef definition(kTessellaneVersion);
        ASSERT_TRUE(definition.Load(5));
        EXPECT_EQ(definition.GetTextBlockID(), test.textBlock);
        EXPECT_EQ(definition.GetCategoryID(), test.category);
        EXPECT_EQ(definition.GetDescription(), test.description);
    }
}

TEST_F(TextExpressionDef, TextIsTheExpressionRawTextOfItsTextBlock) {
    simhost::SetTextExpressionDef(
        Document(), 4, {.textBlock = 9, .rawText = 3, .text = "^fontTxt(Times)^size(12)dolce"});
    // A decoy under the text-block raw-text tag with the same number 3.
    Store(kTxbl, ItemID(3), TextBytes("a text block's text"));
    FCTextExpressionDef definition(kTessellaneVersion);
    ASSERT_TRUE(definition.Load(4));
    const std::unique_ptr<FCString> text(definition.CreateTextString());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetCString(), "^fontTxt(Times)^size(12)dolce") << "tags are kept";
    text->TrimEnigmaTags();
    EXPECT_STREQ(text->GetCString(), "dolce");
    // No text-block raw text is loaded, so the text comes from the expression raw-text tag alone.
    EXPECT_EQ(LoadsOf(kTxbl), 0);
}

TEST_F(TextExpressionDef, MissingLinksGiveAnEmptyText) {
    // A raw text 0 must never be taken for the text of an expression whose
    // chain broke before it.
    Store(kTxxp, ItemID(0), TextBytes("raw text zero"));
    simhost::SetTextExpressionDef(Document(), 1, {.textBlock = 5, .rawText = 6, .text = "p"});
    simhost::SetTextExpressionDef(Document(), 2, {.textBlock = 7, .rawText = 8, .text = "mp"});
    auto& records = Document().Records();
    // Definition 1 keeps its text block but loses the raw text it names.
    records.Erase(records.KeyOf(kTxxp, ItemID(6)));
    // Definition 2 loses its text block, so its chain breaks one step earlier.
    records.Erase(records.KeyOf(kSOTX, ItemID(7)));

    FCTextExpressionDef missingRawText(kTessellaneVersion);
    ASSERT_TRUE(missingRawText.Load(1));
    EXPECT_EQ(TextOf(missingRawText.CreateTextString()), "");

    FCTextExpressionDef missingTextBlock(kTessellaneVersion);
    ASSERT_TRUE(missingTextBlock.Load(2));
    // Resetting the counts leaves only the loads made after this point in the log.
    simhost::Host().ResetCallCounts();
    EXPECT_EQ(TextOf(missingTextBlock.CreateTextString()), "");
    // A missing text block stops the chain before any expression raw text is read, including raw
    // text 0.
    EXPECT_EQ(LoadsOf(kTxxp), 0);

    // A definition that never loaded makes no text-block load of its own.
    FCTextExpressionDef neverLoaded(kTessellaneVersion);
    EXPECT_EQ(TextOf(neverLoaded.CreateTextString()), "");
    EXPECT_EQ(LoadsOf(kSOTX), 1) << "only the text block of definition 2 was asked for";
}

TEST_F(TextExpressionDef, DumpsDescriptionCategoryAndText) {
    simhost::SetTextExpressionDef(Document(), 300,
                                  {.textBlock = 9,
                                   .rawText = 3,
                                   .text = "^size(10)cresc.",
                                   .categoryWord = 0x4002,
                                   .description = "crescendo"});
    FCTextExpressionDef definition(kTessellaneVersion);
    ASSERT_TRUE(definition.Load(300));
    const auto address = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(definition._GetDataBlock())));
    EXPECT_EQ(
        ConsoleLines([&] { definition.DebugDump(); }),
        (std::vector<std::string>{"======== DebugDump === Class Name: FCTextExpressionDef ========",
                                  "Data block:  " + std::to_string(address), "Loaded size:  44",
                                  "dataid.other.cmper:  300", "Description:  crescendo",
                                  "Category ID:  2", "Rawstring:  ^size(10)cresc."}));
}

}  // namespace
