// The host binding under a complete host: functions bound once and called
// every time, arguments widened to their slots, results narrowed, the counters
// and edit brackets, and the wrappers that change what reaches the host.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "hostbind.h"
#include "simhost.h"
#include "standin.h"

namespace {

using simhost::Host;
using zvplatform::standin::Recorded;

constexpr std::uint32_t kVersion = kTessellaneVersion;

// Each test starts with a fresh host that logs every call, and leaves the
// binding layer's counters as it found them.
class Binding : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        Host().SetCallLogging(true);
        loadedFrames_ = LoadedTGFCounter;
        massEdits_ = MassEditDepth;
        finaleEdits_ = FinaleEditDepth;
    }
    void TearDown() override {
        EXPECT_TRUE(Host().Misuse().empty()) << Host().Misuse().front();
        Host().Reset();
        LoadedTGFCounter = loadedFrames_;
        MassEditDepth = massEdits_;
        FinaleEditDepth = finaleEdits_;
    }

    // The argument slots of the last call of `function` the host received.
    static std::vector<std::uint64_t> LastArguments(const std::string& function) {
        const auto& log = Host().CallLog();
        for (auto call = log.rbegin(); call != log.rend(); ++call) {
            if (call->function == function) return call->arguments;
        }
        ADD_FAILURE() << function << " did not reach the host";
        return {};
    }

    static std::uint32_t Low32(std::uint64_t slot) { return static_cast<std::uint32_t>(slot); }

  private:
    std::int32_t loadedFrames_ = 0;
    std::int32_t massEdits_ = 0;
    std::int32_t finaleEdits_ = 0;
};

}  // namespace

TEST_F(Binding, LooksAFunctionUpAtMostOnceAndCallsTheHostEveryTime) {
    auto& lookups = Recorded().procLookups;
    const int lookupsBefore = lookups["FX_GetMaxLayers"];
    Host().maxLayers = 7;
    EXPECT_EQ(FX_GetMaxLayers(kVersion), 7);
    const int lookupsAfterFirst = lookups["FX_GetMaxLayers"];
    const auto moduleLookups = Recorded().moduleLookups.size();
    EXPECT_EQ(FX_GetMaxLayers(kVersion), 7);

    EXPECT_LE(lookupsAfterFirst - lookupsBefore, 1);
    EXPECT_LE(lookupsAfterFirst, 1);
    EXPECT_EQ(lookups["FX_GetMaxLayers"], lookupsAfterFirst)
        << "the second call looked it up again";
    EXPECT_EQ(Recorded().moduleLookups.size(), moduleLookups)
        << "the host module was looked up again";
    EXPECT_EQ(Host().CallCount("FX_GetMaxLayers"), 2);
}

TEST_F(Binding, NarrowsTheHostsResultToTheWrappersWidth) {
    // S: the low 16 bits, sign-extended, whatever the high bits hold.
    Host().SetRawResult("FX_GetMaxLayers", 0x1234FFFE);
    EXPECT_EQ(FX_GetMaxLayers(kVersion), -2);
    Host().SetRawResult("FX_GetMaxLayers", 0xFFFF0005);
    EXPECT_EQ(FX_GetMaxLayers(kVersion), 5);
    Host().SetRawResult("FX_GetMaxLayers", 0x00008000);
    EXPECT_EQ(FX_GetMaxLayers(kVersion), -32768);

    // U: the low 16 bits, zero-extended.
    Host().SetRawResult("FX_CreatePercMapRefData", 0x1234FFFE);
    EXPECT_EQ(FX_CreatePercMapRefData(nullptr, nullptr, kVersion), 0xFFFE);

    // B: the low byte alone decides.
    Host().SetRawResult("FX_InsertMergeMusic", 0x12345600);
    EXPECT_FALSE(FX_InsertMergeMusic(nullptr, nullptr, false, kVersion));
    Host().SetRawResult("FX_InsertMergeMusic", 0xFFFFFF01);
    EXPECT_TRUE(FX_InsertMergeMusic(nullptr, nullptr, false, kVersion));
    Host().SetRawResult("FX_InsertMergeMusic", 0x00000080);
    EXPECT_TRUE(FX_InsertMergeMusic(nullptr, nullptr, false, kVersion));

    // L: all 32 bits unchanged, also a pointer.
    Host().SetRawResult("FX_CountParts", 0x89ABCDEF);
    EXPECT_EQ(FX_CountParts(kVersion), 0x89ABCDEFu);
    static const char kPartName[] = "Flute 1";
    Host().SetRawResult("FX_GetPartName", reinterpret_cast<fxabi::HostSlot>(kPartName));
    EXPECT_EQ(FX_GetPartName(1, kVersion), kPartName);
}

TEST_F(Binding, WidensEachArgumentToItsSlot) {
    Host().SetRawResult("FX_SlotToInst", 1);
    FX_SlotToInst(-2, 0xFFFE, kVersion);
    const auto slotToInst = LastArguments("FX_SlotToInst");
    ASSERT_EQ(slotToInst.size(), 3u);
    EXPECT_EQ(Low32(slotToInst[0]), 0xFFFFFFFEu) << "S: sign-extended";
    EXPECT_EQ(slotToInst[1], 0xFFFEu) << "U: zero-extended";
    EXPECT_EQ(slotToInst[2], kVersion);

    int region = 0;
    Host().SetRawResult("FX_InsertMergeMusic", 1);
    FX_InsertMergeMusic(&region, nullptr, true, 0x0B000000);
    const auto merge = LastArguments("FX_InsertMergeMusic");
    ASSERT_EQ(merge.size(), 4u);
    EXPECT_EQ(merge[0], reinterpret_cast<std::uintptr_t>(&region)) << "L: a pointer unchanged";
    EXPECT_EQ(merge[1], 0u);
    EXPECT_EQ(merge[2], 1u) << "B: true is 1";
    EXPECT_EQ(merge[3], 0x0B000000u);

    // A double keeps its value (two slots on the 32-bit host), and the
    // arguments after it still arrive in their places.
    int dialog = 0;
    Host().SetRawResult("FX_SetDlgItemUser", 1);
    FX_SetDlgItemUser(&dialog, 0x80000001, -32768, -1.5e300, kVersion);
    const auto user = LastArguments("FX_SetDlgItemUser");
    ASSERT_EQ(user.size(), 5u);
    EXPECT_EQ(user[0], reinterpret_cast<std::uintptr_t>(&dialog));
    EXPECT_EQ(user[1], 0x80000001u) << "L: all 32 bits, no sign";
    EXPECT_EQ(Low32(user[2]), 0xFFFF8000u);
    EXPECT_EQ(user[3], std::bit_cast<std::uint64_t>(-1.5e300));
    EXPECT_EQ(user[4], kVersion);
}

TEST_F(Binding, RaisesAnOldVersionArgumentOfAnalyzeChord) {
    struct Case {
        std::uint32_t given;
        std::uint32_t reachesHost;
    };
    for (const Case& c : {Case{0x0A000000, 0x0B000000}, Case{0x0AFFFFFF, 0x0B000000},
                          Case{0, 0x0B000000}, Case{0x0B000000, 0x0B000000},
                          Case{0x0B000001, 0x0B000001}, Case{0x0F000200, 0x0F000200}}) {
        int chord = 0, analysis = 0, options = 0;
        FX_AnalyzeChord(&chord, &analysis, &options, c.given);
        const auto arguments = LastArguments("FX_AnalyzeChord");
        ASSERT_EQ(arguments.size(), 4u);
        EXPECT_EQ(arguments[3], c.reachesHost) << std::hex << "given 0x" << c.given;
        EXPECT_EQ(arguments[0], reinterpret_cast<std::uintptr_t>(&chord));
        EXPECT_EQ(arguments[2], reinterpret_cast<std::uintptr_t>(&options));
    }
}

TEST_F(Binding, ShowHideDlgItemUsesWindowsUpToVersion0x0B01FFFF) {
    std::array<char, 2048> dialogObject{};  // item windows lie inside the dialog's handle
    void* dialog = dialogObject.data();
    auto& shown = Recorded().showWindowCalls;

    // Up to 0x0B01FFFF the dialog item is shown or hidden through Windows,
    // even though this host has the function.
    struct WindowsCase {
        std::int16_t showFlag;
        int showCommand;
    };
    for (const WindowsCase& c : {WindowsCase{1, 1}, WindowsCase{-7, 1}, WindowsCase{0, 0}}) {
        shown.clear();
        EXPECT_EQ(FX_ShowHideDlgItem(dialog, 1001, c.showFlag, 0x0B01FFFF), 1u);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].window, zvplatform::GetDlgItem(dialog, 1001));
        EXPECT_EQ(shown[0].command, c.showCommand) << "show flag " << c.showFlag;
    }
    // What ShowWindow answers is the answer: no window, no success.
    shown.clear();
    EXPECT_EQ(FX_ShowHideDlgItem(nullptr, 1001, 1, 0x0A000000), 0u);
    EXPECT_EQ(Host().CallCount("FX_ShowHideDlgItem"), 0);

    // Above it the host does the job, with the caller's arguments.
    shown.clear();
    for (const std::uint32_t version : {0x0B020000u, 0x0F000200u}) {
        Host().SetRawResult("FX_ShowHideDlgItem", 0x2A);
        EXPECT_EQ(FX_ShowHideDlgItem(dialog, 1001, 0, version), 0x2Au);
        const auto arguments = LastArguments("FX_ShowHideDlgItem");
        ASSERT_EQ(arguments.size(), 4u);
        EXPECT_EQ(arguments[0], reinterpret_cast<std::uintptr_t>(dialog));
        EXPECT_EQ(arguments[1], 1001u);
        EXPECT_EQ(arguments[2], 0u);
        EXPECT_EQ(arguments[3], version);
    }
    EXPECT_EQ(Host().CallCount("FX_ShowHideDlgItem"), 2);
    EXPECT_TRUE(shown.empty());
}

TEST_F(Binding, CountsFramesAndMassEditsWhateverTheHostAnswers) {
    // No frame comes back, and still the load is counted.
    Host().SetRawResult("FX_LoadTGF", 0);
    const std::int32_t frames = LoadedTGFCounter;
    EXPECT_EQ(FX_LoadTGF(0, 1, 1, 0, 0, kVersion), nullptr);
    EXPECT_EQ(LoadedTGFCounter, frames + 1);
    EXPECT_EQ(Host().CallCount("FX_LoadTGF"), 1);

    Host().SetRawResult("FX_FreeTGF", 0);
    EXTGF2005a frame{};
    FX_FreeTGF(&frame, kVersion);
    EXPECT_EQ(LoadedTGFCounter, frames);
    EXPECT_EQ(Host().CallCount("FX_FreeTGF"), 1);

    Host().SetRawResult("FX_StartMassEdit", 0);
    Host().SetRawResult("FX_EndMassEdit", 0);
    const std::int32_t massEdits = MassEditDepth;
    FX_StartMassEdit(nullptr, nullptr, kVersion);
    FX_StartMassEdit(nullptr, nullptr, kVersion);
    EXPECT_EQ(MassEditDepth, massEdits + 2);
    FX_EndMassEdit(nullptr, 0, kVersion);
    FX_EndMassEdit(nullptr, 0, kVersion);
    FX_EndMassEdit(nullptr, 0, kVersion);  // unconditionally, also below zero
    EXPECT_EQ(MassEditDepth, massEdits - 1);
    EXPECT_EQ(Host().CallCount("FX_EndMassEdit"), 3);
}

TEST_F(Binding, EndsAndCancelsOnlyOpenEditBrackets) {
    FinaleEditDepth = 0;
    // Nothing open: ending reports success and cancelling does nothing; the
    // host hears of neither.
    EXPECT_EQ(FX_EndFinaleEdit(kVersion), 1);
    FX_CancelFinaleEdit(kVersion);
    EXPECT_EQ(FinaleEditDepth, 0);
    EXPECT_EQ(Host().TotalCalls(), 0);

    // One start, two ends: the first end is the host's (here a failure), the
    // second finds nothing open.
    Host().SetRawResult("FX_StartFinaleEdit", 0x1234);
    Host().SetRawResult("FX_EndFinaleEdit", 0x00010000);
    EXPECT_EQ(FX_StartFinaleEdit(nullptr, kVersion), 0x1234u);
    EXPECT_EQ(FinaleEditDepth, 1);
    EXPECT_EQ(FX_EndFinaleEdit(kVersion), 0);
    EXPECT_EQ(FinaleEditDepth, 0);
    EXPECT_EQ(FX_EndFinaleEdit(kVersion), 1);
    EXPECT_EQ(FinaleEditDepth, 0);
    EXPECT_EQ(Host().CallCount("FX_EndFinaleEdit"), 1);

    // A cancel closes an open bracket through the host.
    FX_StartFinaleEdit(nullptr, kVersion);
    FX_CancelFinaleEdit(kVersion);
    EXPECT_EQ(FinaleEditDepth, 0);
    EXPECT_EQ(Host().CallCount("FX_CancelFinaleEdit"), 1);
    FX_CancelFinaleEdit(kVersion);
    EXPECT_EQ(Host().CallCount("FX_CancelFinaleEdit"), 1);

    // A depth below zero counts as nothing open and stays as it is.
    FinaleEditDepth = -3;
    EXPECT_EQ(FX_EndFinaleEdit(kVersion), 1);
    FX_CancelFinaleEdit(kVersion);
    EXPECT_EQ(FinaleEditDepth, -3);
    EXPECT_EQ(Host().CallCount("FX_EndFinaleEdit"), 1);
    EXPECT_EQ(Host().CallCount("FX_CancelFinaleEdit"), 1);
}
