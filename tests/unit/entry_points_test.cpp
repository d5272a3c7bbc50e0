// The plug-in's handshake entry points as the host sees them: the version
// answer, the initialisation bit, the command description records byte for
// byte, and the menu status.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hostbind.h"
#include "simhost.h"
#include "zvcantilexia.h"

namespace {

constexpr std::size_t kRecordSize = 196;
constexpr std::uint8_t kUntouched = 0xFF;

// A host block larger than the record, so that a write past its end shows.
using HostBlock = std::array<std::uint8_t, 256>;

HostBlock FilledBlock() {
    HostBlock block;
    block.fill(kUntouched);
    return block;
}

ECommandDescription* AsRecord(HostBlock& block) {
    return reinterpret_cast<ECommandDescription*>(block.data());
}

// The bytes the host must find after enumerating a command into a block of
// 0xFF bytes: each text field zero-filled (the description holds exactly its
// 64 characters), the flag words 1 and 0, everything beyond untouched.
HostBlock ExpectedBlock(const std::string& name, const std::string& description64,
                        const std::string& menuText) {
    HostBlock block = FilledBlock();
    std::fill_n(block.begin(), kRecordSize, std::uint8_t{0});
    std::copy(name.begin(), name.end(), block.begin());
    std::copy(description64.begin(), description64.end(), block.begin() + 64);
    std::copy(menuText.begin(), menuText.end(), block.begin() + 128);
    block[192] = 1;  // first flag word 1, little-endian
    block[193] = 0;
    block[194] = 0;  // second flag word 0
    block[195] = 0;
    return block;
}

struct CommandCase {
    std::uint32_t indexArgument;
    const char* name;
    const char* description64;
    const char* menuText;
};

const char kEnglishName[] = "Zv Cantilexia";
const char kEnglishDescription[] =
    "Applies Finale Cantilexia noteheads to the entries in the region";
const char kEnglishMenu[] = "Cantilexia";
const char kNorthernName[] = "Zv Cantilexia - Northern European";
const char kNorthernDescription[] =
    "Applies Finale Cantilexia noteheads in Northern European name st";
const char kNorthernMenu[] = "Cantilexia/N. European";

// Only the low 16 bits of the index argument count.
const std::array<CommandCase, 6> kCommandCases{{
    {0x00000000, kEnglishName, kEnglishDescription, kEnglishMenu},
    {0x00000001, kNorthernName, kNorthernDescription, kNorthernMenu},
    {0x00010000, kEnglishName, kEnglishDescription, kEnglishMenu},
    {0xFFFF0000, kEnglishName, kEnglishDescription, kEnglishMenu},
    {0x12340001, kNorthernName, kNorthernDescription, kNorthernMenu},
    {0xFFFF0001, kNorthernName, kNorthernDescription, kNorthernMenu},
}};

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

}  // namespace

TEST(FinaleExtensionEnumerate, FillsTheCommandRecordByteForByteAndNothingBeyondIt) {
    ASSERT_EQ(std::strlen(kEnglishDescription), 64u);
    ASSERT_EQ(std::strlen(kNorthernDescription), 64u);
    for (const CommandCase& c : kCommandCases) {
        SCOPED_TRACE("index argument " + Hex(c.indexArgument));
        HostBlock block = FilledBlock();
        EXPECT_EQ(FinaleExtensionEnumerate(0, c.indexArgument, AsRecord(block)), 1u);
        EXPECT_EQ(block, ExpectedBlock(c.name, c.description64, c.menuText));
        // The description fills its whole field: no terminator anywhere in it.
        EXPECT_EQ(std::count(block.begin() + 64, block.begin() + 128, 0), 0);
    }
}

TEST(FinaleExtensionEnumerate, OverwritesAnEarlierCommandCompletely) {
    HostBlock block = FilledBlock();
    ASSERT_EQ(FinaleExtensionEnumerate(0, 1, AsRecord(block)), 1u);
    ASSERT_EQ(FinaleExtensionEnumerate(0, 0, AsRecord(block)), 1u);
    EXPECT_EQ(block, ExpectedBlock(kEnglishName, kEnglishDescription, kEnglishMenu));
}

TEST(FinaleExtensionEnumerate, AnswersZeroAndLeavesTheRecordUntouchedForOtherIndices) {
    // 2 and beyond, -1 in both widths, the lowest 16-bit index, and a high half
    // that would make a command if it were read instead of the low half.
    const std::array<std::uint32_t, 9> notCommands{2,
                                                   3,
                                                   0x7FFF,
                                                   0xFFFFFFFF,
                                                   0x0000FFFF,
                                                   0x00008000,
                                                   0x00000002 | 0x00010000,
                                                   0x00020000 | 0xFFFF,
                                                   100};
    for (const std::uint32_t index : notCommands) {
        SCOPED_TRACE("index argument " + Hex(index));
        HostBlock block;
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
        const HostBlock before = block;
        EXPECT_EQ(FinaleExtensionEnumerate(0, index, AsRecord(block)), 0u);
        EXPECT_EQ(block, before);
    }
}

TEST(FinaleExtensionInit, SetsBitZeroOfTheHostFlagWordAndKeepsTheOthers) {
    const std::array<std::pair<std::uint32_t, std::uint32_t>, 4> cases{{
        {0x00000000, 0x00000001},
        {0xABCD0000, 0xABCD0001},
        {0x80000002, 0x80000003},
        {0xFFFFFFFF, 0xFFFFFFFF},
    }};
    for (const auto& [before, after] : cases) {
        // Neighbouring words show that nothing else is written.
        std::array<std::uint32_t, 3> words{0x5A5A5A5A, before, 0xA5A5A5A5};
        EXPECT_EQ(FinaleExtensionInit(0x12345678, &words[1]), 1u);
        EXPECT_EQ(words[0], 0x5A5A5A5Au);
        EXPECT_EQ(words[1], after) << "flag word " << Hex(before);
        EXPECT_EQ(words[2], 0xA5A5A5A5u);
    }
}

TEST(FinaleExtensionVersion, AnswersItsOwnVersionAndRecordsTheHostsVersion) {
    const std::uint32_t previous = RunningFinaleVersion;
    for (const std::uint32_t hostVersion : {0x0A000000u, 0x1A000000u, 0u, 0xFFFFFFFFu}) {
        EXPECT_EQ(FinaleExtensionVersion(hostVersion), 0x10000000u);
        EXPECT_EQ(RunningFinaleVersion, hostVersion);
    }
    SetTessellaneVersion(previous);  // other tests read the running host version
}

TEST(FinaleExtensionGetMenuStatus, AnswersOneWhateverTheArgumentAndTheInitialisation) {
    for (const std::uint32_t argument : {0u, 1u, 0xFFFFFFFFu}) {
        EXPECT_EQ(FinaleExtensionGetMenuStatus(argument), 1u);
    }
    std::uint32_t flags = 0;
    FinaleExtensionInit(0, &flags);
    EXPECT_EQ(FinaleExtensionGetMenuStatus(7), 1u);
}

// The handshake keeps no state and needs nothing of the host: it makes no
// host call at all.
TEST(Handshake, MakesNoHostCall) {
    const std::uint32_t previous = RunningFinaleVersion;
    const int callsBefore = simhost::Host().TotalCalls();
    FinaleExtensionVersion(0x1A000000);
    std::uint32_t flags = 0;
    FinaleExtensionInit(0, &flags);
    HostBlock block = FilledBlock();
    for (std::uint32_t index = 0; index < 3; ++index) {
        FinaleExtensionEnumerate(0, index, AsRecord(block));
    }
    FinaleExtensionGetMenuStatus(0);
    FinaleExtensionTerminate(0);
    EXPECT_EQ(simhost::Host().TotalCalls(), callsBefore);
    SetTessellaneVersion(previous);
}
