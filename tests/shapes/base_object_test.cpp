// The root object's name, destructor, message boxes and bit-flag helpers. No
// console line is written in this program, so it also shows that none of
// these opens the console.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "standin.h"
#include "tessellane_core.h"

namespace {

using zvplatform::standin::Recorded;

// Probe whose destructor sets a flag the caller owns, so a test can see that deleting through an
// __FCBase pointer reaches the derived destructor; marking that destructor override compiles only
// because the base destructor is virtual.
class FCDestructionProbe : public __FCBase {
  public:
    explicit FCDestructionProbe(bool& destroyed) : destroyed_(destroyed) {}
    ~FCDestructionProbe() override { destroyed_ = true; }
    const char* ClassName() override { return "FCDestructionProbe"; }

  private:
    // Bound to a caller's bool, which must outlive the probe; the test declares it before the
    // owning pointer.
    bool& destroyed_;
};

}  // namespace

TEST(BaseObject, NamesItsClassAndIsDestroyedThroughTheBase) {
    __FCBase base;
    EXPECT_STREQ(base.ClassName(), "__FCBase");
    bool destroyed = false;
    // The probe is held only as an __FCBase, so reset() below deletes it through the base type; if
    // the flag stays false, the derived destructor was skipped.
    std::unique_ptr<__FCBase> object = std::make_unique<FCDestructionProbe>(destroyed);
    EXPECT_STREQ(object->ClassName(), "FCDestructionProbe");
    object.reset();
    EXPECT_TRUE(destroyed);
}

TEST(BaseObject, MessageBoxesCarryTheirCaptionsAndTexts) {
    struct MessageCase {
        std::function<void(__FCBase&)> show;
        std::string text;
        std::string caption;
    };
    // Each case pairs a call with the box text and caption it must produce: the label, one blank,
    // then the value, with hex printed as a lower-case 32-bit pattern, so -1 shows as 0xffffffff.
    const std::vector<MessageCase> cases{
        {[](__FCBase& o) { o.DebugMsg("Hello"); }, "Hello", "Info Message"},
        {[](__FCBase& o) { o.DebugMsgDigit("Count:", -7); }, "Count: -7", "Digit Info"},
        {[](__FCBase& o) { o.DebugMsgHex("Tag", -1); }, "Tag 0xffffffff", "Hex Digit Info"},
        {[](__FCBase& o) { o.DebugMsgHex("Tag", 0x534F4D53); }, "Tag 0x534f4d53", "Hex Digit Info"},
        {[](__FCBase& o) { o.DebugMsgString("Font", "Finale Cantilexia"); },
         "Font Finale Cantilexia", "String Info"},
    };
    __FCBase object;
    auto& boxes = Recorded().messageBoxes;
    for (const MessageCase& c : cases) {
        // Cleared per case so the size check counts only the box this case raised.
        boxes.clear();
        c.show(object);
        // ASSERT rather than EXPECT, so a case that raised no box stops before boxes[0] is read.
        ASSERT_EQ(boxes.size(), 1u) << c.caption;
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_EQ(boxes[0].owner, nullptr);
        EXPECT_EQ(boxes[0].type, 0u) << "a plain OK box";
    }
    // Checked once after every case, so none of the four message kinds opened the console.
    EXPECT_EQ(Recorded().allocConsoleCalls, 0) << "a message box opened the console";
}

TEST(BaseObject, Set16BitFlagChangesExactlyTheMasksBits) {
    struct FlagCase {
        std::uint16_t word, mask;
        bool state;
        std::uint16_t result;
    };
    // Set ORs the mask in and clear removes it: 0x00F0 with mask 0x0F0F set gives 0x0FFF, and
    // 0xFFFF with mask 0x0101 cleared gives 0xFEFE; a zero mask leaves the word unchanged for
    // either state, and setting a bit already set changes nothing.
    const std::array<FlagCase, 8> cases{{
        {0x0000, 0x0001, true, 0x0001},
        {0x00F0, 0x0F0F, true, 0x0FFF},
        {0xFFFF, 0x0101, false, 0xFEFE},
        {0x0FFF, 0x00F0, false, 0x0F0F},
        {0x8000, 0x8000, false, 0x0000},
        {0x1234, 0x0000, true, 0x1234},
        {0x1234, 0x0000, false, 0x1234},
        {0x0001, 0x0001, true, 0x0001},
    }};
    __FCBase object;
    for (const FlagCase& c : cases) {
        // Guard words on each side catch a write that strays past the word under test.
        std::array<std::uint16_t, 3> words{0xA5A5, c.word, 0x5A5A};
        object.Set16BitFlag(&words[1], c.mask, c.state);
        EXPECT_EQ(words[1], c.result) << std::hex << c.word << " mask " << c.mask << " " << c.state;
        EXPECT_EQ(words[0], 0xA5A5);
        EXPECT_EQ(words[2], 0x5A5A);
    }
}

TEST(BaseObject, Set32BitFlagChangesExactlyTheMasksBits) {
    struct FlagCase {
        std::uint32_t word, mask;
        bool state;
        std::uint32_t result;
    };
    // Covers both ends of the word: clearing 0x80000001 from 0xFFFFFFFF must give 0x7FFFFFFE, with
    // the top and bottom bits both removed.
    const std::array<FlagCase, 6> cases{{
        {0x80000000, 0x00000001, true, 0x80000001},
        {0x00000000, 0x40400000, true, 0x40400000},
        {0xFFFFFFFF, 0x80000001, false, 0x7FFFFFFE},
        {0x40400000, 0x00400000, false, 0x40000000},
        {0x12345678, 0x00000000, true, 0x12345678},
        {0x12345678, 0x00000000, false, 0x12345678},
    }};
    __FCBase object;
    for (const FlagCase& c : cases) {
        std::array<std::uint32_t, 3> words{0xA5A5A5A5, c.word, 0x5A5A5A5A};
        object.Set32BitFlag(&words[1], c.mask, c.state);
        EXPECT_EQ(words[1], c.result) << std::hex << c.word << " mask " << c.mask << " " << c.state;
        EXPECT_EQ(words[0], 0xA5A5A5A5u);
        EXPECT_EQ(words[2], 0x5A5A5A5Au);
    }
}
