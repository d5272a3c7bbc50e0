// The framework's debug console: created once, on the first line, behind the
// host's windows; every line in its fixed format, ended by one line feed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "console_support.h"
#include "standin.h"
#include "tessellane_core.h"

namespace {

using zvplatform::standin::Recorded;

// Names itself, so the DebugDump header can be checked for using the virtual class name.
class FCProbe : public __FCBase {
  public:
    const char* ClassName() override { return "FCProbe"; }
};
// Declares no name of its own, so it answers its base's.
class FCProbeChild : public FCProbe {};

// One formatting case: a label for failure output, the call to make, and the single line it must
// produce.
struct LineCase {
    const char* what;
    std::function<void(__FCBase&)> write;
    std::string expected;
};

// The lowest 32-bit value, which has no positive counterpart; it must print as -2147483648 in
// decimal and as 0x80000000 in hex.
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

}  // namespace

// Three lines are written but the console is set up only once: one creation, one title, one 40 ms
// sleep, and one placement of the window that FindWindowA finds by that title.
TEST(Console, IsCreatedOnceBehindTheHostsWindows) {
    ConsoleCapture capture;
    __FCBase object;
    object.DebugOut("first");
    object.DebugOut("second");
    object.DebugOutDigit("third", 3);

    const auto& record = Recorded();
    EXPECT_EQ(record.allocConsoleCalls, 1);
    EXPECT_EQ(record.consoleTitles, std::vector<std::string>{"Tessellane Console"});
    EXPECT_EQ(record.sleepCalls, 1);
    EXPECT_EQ(record.sleptMilliseconds, 40u);
    ASSERT_EQ(record.windowPositions.size(), 1u);
    const auto& placed = record.windowPositions[0];
    EXPECT_NE(placed.window, nullptr);
    EXPECT_EQ(placed.window, zvplatform::FindWindowA(nullptr, "Tessellane Console"));
    EXPECT_EQ(placed.insertAfter, reinterpret_cast<zvplatform::WindowHandle>(1)) << "HWND_BOTTOM";
    EXPECT_EQ(placed.x, 0);
    EXPECT_EQ(placed.y, 0);
    EXPECT_EQ(placed.cx, 0);
    EXPECT_EQ(placed.cy, 0);
    EXPECT_EQ(placed.flags, 3u) << "SWP_NOSIZE | SWP_NOMOVE";
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"first", "second", "third 3"}));
}

// Each line goes out as two writes, its text and then a line feed, and the standard handle is
// fetched before each write, so two lines make four fetches.
TEST(Console, WritesEachLineAsItsTextAndThenOneLineFeed) {
    ConsoleCapture capture;
    __FCBase object;
    const int handlesBefore = Recorded().getStdHandleCalls;
    object.DebugOut("one");
    object.DebugOutBool("two", false);
    EXPECT_EQ(capture.Pieces(), (std::vector<std::string>{"one", "\n", "two FALSE", "\n"}));
    EXPECT_EQ(Recorded().getStdHandleCalls - handlesBefore, 4) << "the handle is fetched per write";
}

TEST(Console, FormatsEveryKindOfLine) {
    // Lines are the label, one blank, and the value, so a label already ending in a blank gives
    // two blanks; hex is lower case without leading zeros, so 0 prints as 0x0; booleans print as
    // TRUE or FALSE; and the qualified __FCBase::DebugDump call skips virtual dispatch to print
    // the root's header.
    const std::vector<LineCase> cases{
        {"text", [](__FCBase& o) { o.DebugOut("plain text"); }, "plain text"},
        {"digit", [](__FCBase& o) { o.DebugOutDigit("count", 42); }, "count 42"},
        {"negative digit", [](__FCBase& o) { o.DebugOutDigit("n", -1); }, "n -1"},
        {"lowest digit", [](__FCBase& o) { o.DebugOutDigit("n", kInt32Min); }, "n -2147483648"},
        {"label ending in a colon and blank",
         [](__FCBase& o) { o.DebugOutDigit("Loaded size: ", 12); }, "Loaded size:  12"},
        {"hex of -1", [](__FCBase& o) { o.DebugOutHex("flags", -1); }, "flags 0xffffffff"},
        {"hex of 0", [](__FCBase& o) { o.DebugOutHex("flags", 0); }, "flags 0x0"},
        {"hex lower case", [](__FCBase& o) { o.DebugOutHex("tag", 0x00ABCDEF); }, "tag 0xabcdef"},
        {"hex of the lowest", [](__FCBase& o) { o.DebugOutHex("h", kInt32Min); }, "h 0x80000000"},
        {"string", [](__FCBase& o) { o.DebugOutString("font", "Finale Cantilexia"); },
         "font Finale Cantilexia"},
        {"true", [](__FCBase& o) { o.DebugOutBool("saved", true); }, "saved TRUE"},
        {"false", [](__FCBase& o) { o.DebugOutBool("saved", false); }, "saved FALSE"},
        {"header of the root", [](__FCBase& o) { o.__FCBase::DebugDump(); },
         "======== DebugDump === Class Name: __FCBase ========"},
    };
    __FCBase object;
    for (const LineCase& c : cases) {
        // A fresh capture per case, so each comparison sees only that case's line.
        ConsoleCapture capture;
        c.write(object);
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{c.expected}) << c.what;
    }
}

TEST(Console, TheHeaderNamesTheMostDerivedClassThatNamesItself) {
    FCProbe probe;
    FCProbeChild child;
    ConsoleCapture capture;
    __FCBase& probeAsBase = probe;
    // Called through a base reference, the header still names FCProbe; the child, which has no
    // override, inherits that name.
    probeAsBase.DebugDump();
    child.DebugDump();
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"======== DebugDump === Class Name: FCProbe ========",
                                        "======== DebugDump === Class Name: FCProbe ========"}));
}

TEST(Console, ALongTextIsWrittenWhole) {
    const std::string label(5000, 'x');
    const std::string text(3000, 'y');
    ConsoleCapture capture;
    __FCBase object;
    // A 5000-character label, the joining blank, and a 3000-character text make one 8001-character
    // line, which must arrive unbroken.
    object.DebugOutString(label.c_str(), text.c_str());
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{label + " " + text});
}

TEST(Console, DumpsBlocksEightBytesToALine) {
    struct BlockCase {
        std::vector<std::uint8_t> bytes;
        std::vector<std::string> expected;
    };
    // Each line starts with a start-end header where end is always start plus 7, even on a short
    // last line, then each byte as two lower-case hex digits and a blank; 9 bytes give one full
    // line and then "008-015: 08 ".
    const std::vector<BlockCase> cases{
        {{0}, {"000-007: 00 "}},
        {{0, 1, 2, 3, 4, 5, 6, 7}, {"000-007: 00 01 02 03 04 05 06 07 "}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {"000-007: 00 01 02 03 04 05 06 07 ", "008-015: 08 "}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {"000-007: 00 01 02 03 04 05 06 07 ", "008-015: 08 09 "}},
        {{0x80, 0xff, 0x7f, 0x10, 0xab}, {"000-007: 80 ff 7f 10 ab "}},
    };
    __FCBase object;
    for (const BlockCase& c : cases) {
        ConsoleCapture capture;
        object.DebugOutBlock(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
        EXPECT_EQ(capture.Lines(), c.expected) << c.bytes.size() << " bytes";
    }
}

TEST(Console, DumpsNothingForAnEmptyOrMissingBlock) {
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    __FCBase object;
    ConsoleCapture capture;
    // A zero, negative or lowest size and a null pointer each write nothing at all, not even a
    // line feed.
    object.DebugOutBlock(bytes, 0);
    object.DebugOutBlock(bytes, -1);
    object.DebugOutBlock(bytes, kInt32Min);
    object.DebugOutBlock(nullptr, 8);
    EXPECT_TRUE(capture.Pieces().empty());
}

TEST(Console, BlockHeadersPastIndex999KeepAllTheirDigits) {
    std::vector<std::uint8_t> bytes(1010);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i & 0xFF);
    __FCBase object;
    ConsoleCapture capture;
    object.DebugOutBlock(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    const auto lines = capture.Lines();
    // 1010 bytes make 126 full lines covering 1008 bytes, plus one line of 2 bytes, so 127 lines.
    ASSERT_EQ(lines.size(), 127u);
    EXPECT_EQ(lines[0], "000-007: 00 01 02 03 04 05 06 07 ");
    EXPECT_EQ(lines[12], "096-103: 60 61 62 63 64 65 66 67 ");
    EXPECT_EQ(lines[124], "992-999: e0 e1 e2 e3 e4 e5 e6 e7 ");
    // Headers are padded to three digits, but from 1000 on they widen instead of being cut; byte
    // 1000 holds 1000 & 0xFF = 0xe8.
    EXPECT_EQ(lines[125], "1000-1007: e8 e9 ea eb ec ed ee ef ");
    EXPECT_EQ(lines[126], "1008-1015: f0 f1 ");
}
