// The framework's string: widening of single-byte text, the text cache, the
// character comparison and the removal of the host's formatting tags.
#include <gtest/gtest.h>

#include <string>

#include "console_lines.h"
#include "tessellane_core.h"
#include "tessellane_text.h"

namespace {

// The string's text as bytes, through a fresh text cache.
std::string TextOf(FCString& string) {
    return string.GetCString();
}

TEST(String, ANewOrEmptyStringHasNoText) {
    FCString fresh;
    EXPECT_EQ(fresh.GetLength(), 0);
    EXPECT_STREQ(fresh.GetCString(), "");

    FCString string;
    string.SetCString("abc");
    string.SetCString("");
    EXPECT_EQ(string.GetLength(), 0);
    EXPECT_STREQ(string.GetCString(), "");
    string.SetCString("abc");
    string.SetCString(nullptr);
    EXPECT_EQ(string.GetLength(), 0);
    EXPECT_FALSE(string.CharacterEquals(0, 'a'));
}

TEST(String, BytesWidenBySignExtensionAndNarrowBackUnchanged) {
    FCString string;
    string.SetCString("caf\xE9");
    ASSERT_EQ(string.GetLength(), 4);
    EXPECT_TRUE(string.CharacterEquals(3, 0xFFE9));
    EXPECT_FALSE(string.CharacterEquals(3, 0x00E9)) << "the widened unit, not the byte";
    EXPECT_EQ(TextOf(string), "caf\xE9");

    // Every byte value comes back as it went in.
    std::string allBytes;
    for (int byte = 1; byte <= 0xFF; ++byte) allBytes += static_cast<char>(byte);
    string.SetCString(allBytes.c_str());
    ASSERT_EQ(string.GetLength(), 0xFF);
    EXPECT_TRUE(string.CharacterEquals(0x7E, 0x007F));
    EXPECT_TRUE(string.CharacterEquals(0x7F, 0xFF80));
    EXPECT_TRUE(string.CharacterEquals(0xFE, 0xFFFF));
    EXPECT_EQ(TextOf(string), allBytes);
}

TEST(String, CharacterEqualsIsFalseOutsideTheText) {
    FCString string;
    string.SetCString("ab");
    EXPECT_TRUE(string.CharacterEquals(0, 'a'));
    EXPECT_TRUE(string.CharacterEquals(1, 'b'));
    EXPECT_FALSE(string.CharacterEquals(1, 'a'));
    for (std::uint16_t character : {0x0000, 0x0061, 0x0062, 0xFFFF}) {
        EXPECT_FALSE(string.CharacterEquals(-1, character)) << character;
        EXPECT_FALSE(string.CharacterEquals(2, character)) << character;
    }
}

TEST(String, TheTextStaysValidUntilTheNextGetCString) {
    FCString string;
    string.SetCString("first");
    const char* first = string.GetCString();
    string.SetCString("second");
    EXPECT_STREQ(first, "first") << "setting the text leaves the cache alone";
    EXPECT_STREQ(string.GetCString(), "second");
}

struct TrimCase {
    const char* text;
    const char* trimmed;
};

TEST(String, TrimEnigmaTagsRemovesFormattingTags) {
    const TrimCase cases[] = {
        {"^ab(cd)ef", "ef"},  // a tag runs from the caret to ')'
        {"a^^b", "a^b"},      // a doubled caret is one caret
        {"x)y", "x)y"},       // ')' outside a tag is text
        {"^a(b(c))d", ")d"},  // parentheses do not nest
        {"abc^", "abc"},      // a final caret is dropped
        {"ab^cd", "ab"},      // an unclosed tag runs to the end
        {"^^^x)y", "^y"},     // an escaped caret, then a tag
        {"", ""},             // nothing to do
        {"^font(Times)^size(12)Violin ^^1", "Violin ^1"},
        {"plain \xE9t\xE9", "plain \xE9t\xE9"},
    };
    for (const TrimCase& c : cases) {
        FCString string;
        string.SetCString(c.text);
        string.GetCString();
        string.TrimEnigmaTags();
        const std::string expected = c.trimmed;
        EXPECT_EQ(string.GetLength(), static_cast<std::int32_t>(expected.size())) << c.text;
        EXPECT_EQ(TextOf(string), expected) << c.text;
    }
}

TEST(String, DumpsOnlyTheHeaderOfTheRoot) {
    FCString string;
    string.SetCString("text");
    EXPECT_STREQ(string.ClassName(), "__FCBase");
    EXPECT_EQ(ConsoleLines([&] { string.DebugDump(); }),
              (std::vector<std::string>{"======== DebugDump === Class Name: __FCBase ========"}));
}

}  // namespace
