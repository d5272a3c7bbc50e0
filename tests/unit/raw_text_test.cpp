// Raw texts: records sized by the host, keyed by number under the text-block
// or expression raw-text tag, read into strings and saved with their own
// length.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console_lines.h"
#include "record_test_classes.h"
#include "tessellane_text.h"

namespace {

using namespace recordtests;

// FCRawText starts on kTxbl; SetCustomTag switches it to kTxxp.
constexpr std::uint32_t kTxbl = 0x7478626C;
constexpr std::uint32_t kTxxp = 0x74787870;

// The bytes of a stored raw text: the text and its terminating zero.
Bytes TextBytes(const std::string& text) {
    // "Vn" gives 'V', 'n', 0: three bytes, the loaded size the host reports for it.
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// CreateString returns an owned string that the unique_ptr frees. A null string fails the check
// and yields "", so the caller's comparison still runs.
std::string StringOf(FCRawText& rawText) {
    const std::unique_ptr<FCString> string(rawText.CreateString());
    EXPECT_NE(string, nullptr);
    return string != nullptr ? string->GetCString() : "";
}

// Pointer as an integer, to compare with the arguments the host logged for a call.
std::uint64_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

class RawText : public RecordTest {};

// Each load replaces the block with one sized to the new text, so after the 23-byte text the
// 3-byte "Vn" holds nothing of it. The final load of 1 leaves cmper 1, inci 0.
TEST_F(RawText, TextsOfDifferentLengthsLoadOneAfterTheOther) {
    Store(kTxbl, ItemID(1), TextBytes("Flute"));
    Store(kTxbl, ItemID(2), TextBytes("Contrabassoon and Harp"));
    Store(kTxbl, ItemID(3), TextBytes("Vn"));
    FCRawText rawText(kTessellaneVersion);
    for (const auto& [number, text] : {std::pair<std::int16_t, std::string>{1, "Flute"},
                                       {2, "Contrabassoon and Harp"},
                                       {3, "Vn"},
                                       {1, "Flute"}}) {
        ASSERT_TRUE(rawText.Load(number)) << number;
        EXPECT_EQ(rawText.GetLoadedSize(), static_cast<std::int32_t>(text.size() + 1));
        EXPECT_EQ(HeldBytes(rawText), TextBytes(text)) << "exactly the text last loaded";
        EXPECT_EQ(StringOf(rawText), text);
    }
    EXPECT_EQ(rawText._GetDataID().other.cmper, 1);
    EXPECT_EQ(rawText._GetDataID().other.inci, 0);
}

// Load makes two host calls: a size query with the framework's version and no buffer, then the
// read into the block with the object's own version.
TEST_F(RawText, TheSizeIsAskedWithTheFrameworksVersionAndTheLoadWithTheObjects) {
    Store(kTxbl, ItemID(4), TextBytes("Oboe"));
    FCRawText rawText(0x0E000000);
    ASSERT_TRUE(rawText.Load(4));
    const auto loads = Logged("FX_LoadEData");
    ASSERT_GE(loads.size(), 2u);
    // The size: no buffer, a size of 0 that the host fills in.
    EXPECT_EQ(loads.front()[0], kTxbl);
    EXPECT_EQ(loads.front()[1], Address(&rawText._GetDataID()));
    EXPECT_EQ(loads.front()[2], 0u);
    EXPECT_EQ(loads.front()[4], kTessellaneVersion);
    // The load itself, into the block.
    EXPECT_EQ(loads.back()[2], Address(rawText._GetDataBlock()));
    EXPECT_EQ(loads.back()[4], 0x0E000000u);
    // DataSize follows the loaded text: four letters and the zero make 5.
    EXPECT_EQ(rawText.DataSize(), 5u);
}

TEST_F(RawText, TheCustomTagChoosesTheExpressionTexts) {
    Store(kTxbl, ItemID(5), TextBytes("block text"));
    Store(kTxxp, ItemID(5), TextBytes("expression text"));
    FCRawText rawText(kTessellaneVersion);
    EXPECT_EQ(rawText.Tag(), kTxbl);
    ASSERT_TRUE(rawText.Load(5));
    EXPECT_EQ(StringOf(rawText), "block text");
    rawText.SetCustomTag(kTxxp);
    EXPECT_EQ(rawText.Tag(), kTxxp);
    ASSERT_TRUE(rawText.Load(5));
    EXPECT_EQ(StringOf(rawText), "expression text");
}

TEST_F(RawText, AMissingTextLoadsNothingAndIsNotWritten) {
    Store(kTxbl, ItemID(1), TextBytes("Flute"));
    FCRawText rawText(kTessellaneVersion);
    ASSERT_TRUE(rawText.Load(1));
    // A failed load frees the old block, so size, DataSize and string fall to zero or empty, and
    // Save sends nothing.
    EXPECT_FALSE(rawText.Load(9));
    EXPECT_EQ(rawText.GetLoadedSize(), 0);
    EXPECT_EQ(rawText._GetDataBlock(), nullptr) << "the previous block is released";
    EXPECT_EQ(rawText.DataSize(), 0u);
    EXPECT_EQ(StringOf(rawText), "");
    EXPECT_FALSE(rawText.Save());
    EXPECT_EQ(Calls("FX_SaveEData"), 0);

    // With kTxbl loads refused, the size query fails, so even the stored text 1 does not load.
    simhost::Host().Faults().FailRecordCall(simhost::RecordCall::kLoad, kTxbl);
    EXPECT_FALSE(rawText.Load(1)) << "a host that cannot give the size";
    EXPECT_EQ(rawText.GetLoadedSize(), 0);
}

TEST_F(RawText, TheStringEndsAtTheFirstZeroAndNeverPassesTheLoadedBytes) {
    // Text 1 has bytes past its first zero, which the string drops. Text 2 has no zero, and the
    // string stops at its three loaded bytes.
    Store(kTxbl, ItemID(1), {'a', 0, 'b', 0});
    Store(kTxbl, ItemID(2), {'a', 'b', 'c'});  // the host left out the zero
    FCRawText rawText(kTessellaneVersion);
    ASSERT_TRUE(rawText.Load(1));
    EXPECT_EQ(StringOf(rawText), "a");
    ASSERT_TRUE(rawText.Load(2));
    EXPECT_EQ(StringOf(rawText), "abc");
}

TEST_F(RawText, ATextOfAnotherLengthIsSavedWhole) {
    Store(kTxbl, ItemID(1), TextBytes("Vn"));
    Store(kTxbl, ItemID(2), TextBytes("Contrabassoon and Harp"));
    FCString longer;
    longer.SetCString("Violin solo, muted");
    FCString shorter;
    shorter.SetCString("Cb");

    FCRawText rawText(kTessellaneVersion);
    ASSERT_TRUE(rawText.Load(1));
    // SetText resizes the held bytes to the new text plus its zero: 18 characters give 19.
    rawText.SetText(&longer);
    EXPECT_EQ(rawText.GetLoadedSize(), 19);
    ASSERT_TRUE(rawText.Save());
    EXPECT_EQ(Stored(kTxbl, ItemID(1)), TextBytes("Violin solo, muted")) << "not cut short";

    ASSERT_TRUE(rawText.Load(2));
    rawText.SetText(&shorter);
    ASSERT_TRUE(rawText.Save());
    EXPECT_EQ(Stored(kTxbl, ItemID(2)), TextBytes("Cb")) << "not read past the new text";

    const auto saves = Logged("FX_SaveEData");
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0][3], 19u) << "the host receives the new length";
    // "Cb" is two characters plus the zero.
    EXPECT_EQ(saves[1][3], 3u);

    ASSERT_TRUE(rawText.Load(1));
    EXPECT_EQ(StringOf(rawText), "Violin solo, muted");
}

TEST_F(RawText, ASetTextIsSavedUnderAnyNumber) {
    FCString text;
    text.SetCString("^font(Times)Solo caf\xE9");
    FCRawText rawText(kTessellaneVersion);
    rawText.SetCustomTag(kTxxp);
    // Save with nothing held fails. SaveAs(12) then sets cmper 12 and stores under kTxxp.
    EXPECT_FALSE(rawText.Save()) << "nothing held yet";
    rawText.SetText(&text);
    ASSERT_TRUE(rawText.SaveAs(12));
    EXPECT_EQ(rawText._GetDataID().other.cmper, 12);
    EXPECT_EQ(Stored(kTxxp, ItemID(12)), TextBytes("^font(Times)Solo caf\xE9"));

    // Back from the host: the accented byte widens again and narrows unchanged.
    FCRawText reloaded(kTessellaneVersion);
    reloaded.SetCustomTag(kTxxp);
    ASSERT_TRUE(reloaded.Load(12));
    const std::unique_ptr<FCString> string(reloaded.CreateString());
    // "^font(Times)" is 12 characters and "Solo caf" 8, so index 20 is the byte 0xE9, which widens
    // to 0xFFE9.
    EXPECT_TRUE(string->CharacterEquals(20, 0xFFE9));
    string->TrimEnigmaTags();
    EXPECT_STREQ(string->GetCString(), "Solo caf\xE9");

    // A null string leaves the held bytes untouched.
    rawText.SetText(nullptr);
    EXPECT_EQ(HeldBytes(rawText), TextBytes("^font(Times)Solo caf\xE9")) << "no string, no change";
}

TEST_F(RawText, IsNeitherEnumeratedNorClonedButCopiesFromAnother) {
    Store(kTxbl, ItemID(1), TextBytes("Flute"));
    FCRawText rawText(kTessellaneVersion);
    const int callsBefore = simhost::Host().TotalCalls();
    // LoadFirst fails without asking the host, and CreateClone gives null. CloneFrom still copies
    // the bytes into a separate block.
    EXPECT_FALSE(rawText.LoadFirst());
    EXPECT_EQ(simhost::Host().TotalCalls(), callsBefore) << "the host is not asked";
    ASSERT_TRUE(rawText.Load(1));
    EXPECT_EQ(rawText.CreateClone(), nullptr);

    FCRawText copy(kTessellaneVersion);
    copy.CloneFrom(&rawText);
    EXPECT_EQ(HeldBytes(copy), TextBytes("Flute"));
    EXPECT_NE(copy._GetDataBlock(), rawText._GetDataBlock());
    // Writing into the copy leaves the original "Flute"; SaveAs(2) stores the changed copy.
    static_cast<std::uint8_t*>(copy._GetDataBlock())[0] = 'B';
    EXPECT_EQ(StringOf(rawText), "Flute");
    ASSERT_TRUE(copy.SaveAs(2));
    EXPECT_EQ(Stored(kTxbl, ItemID(2)), TextBytes("Blute"));
}

TEST_F(RawText, DumpsAsADataRecord) {
    Store(kTxbl, ItemID(1), TextBytes("Flute"));
    FCRawText rawText(kTessellaneVersion);
    // Before any load the dump shows the null block as 0 and a loaded size of 0.
    EXPECT_EQ(ConsoleLines([&] { rawText.DebugDump(); }),
              (std::vector<std::string>{"======== DebugDump === Class Name: FCRawText ========",
                                        "Data block:  0", "Loaded size:  0"}));
    ASSERT_TRUE(rawText.Load(1));
    // The block address is printed as its low 32 bits read as a signed int, so the expected line
    // is built the same way; "Flute" and its zero make 6.
    const auto address =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(Address(rawText._GetDataBlock())));
    EXPECT_EQ(
        ConsoleLines([&] { rawText.DebugDump(); }),
        (std::vector<std::string>{"======== DebugDump === Class Name: FCRawText ========",
                                  "Data block:  " + std::to_string(address), "Loaded size:  6"}));
}

}  // namespace
