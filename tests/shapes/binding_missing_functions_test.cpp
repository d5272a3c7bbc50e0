// The host binding under a host that lacks some functions: fallbacks answered
// without reaching the host, each lookup made once and its null remembered,
// side effects that come before the lookup kept, and required functions that
// fail in order instead of being called through a null address.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hostbind.h"
#include "simhost.h"
#include "standin.h"

namespace {

using simhost::Host;
using zvplatform::standin::Recorded;

constexpr std::uint32_t kVersion = kTessellaneVersion;

// Reads how often the platform was asked for this function's address; operator[] gives 0 for a
// name never asked for.
int Lookups(const std::string& function) {
    return Recorded().procLookups[function];
}

}  // namespace

// The missing FX_GetMaxLayers answers its fallback 4 on every call, while its address is looked up
// only on the first and the remembered null is reused.
TEST(MissingFunctions, AFallbackIsAnsweredAndTheLookupIsNotRepeated) {
    for (int call = 0; call < 3; ++call) EXPECT_EQ(FX_GetMaxLayers(kVersion), 4);
    EXPECT_EQ(Lookups("FX_GetMaxLayers"), 1);
    EXPECT_EQ(Host().CallCount("FX_GetMaxLayers"), 0);
}

TEST(MissingFunctions, APresentFunctionIsLookedUpOnceAndCalledEveryTime) {
    // Host call counts accumulate over the process, so the count is taken first and only the two
    // calls this test adds are checked.
    const int calls = Host().CallCount("FX_GetCurrentEnigmaDocument");
    Host().currentDocument = 3;
    EXPECT_EQ(FX_GetCurrentEnigmaDocument(kVersion), 3);
    EXPECT_EQ(FX_GetCurrentEnigmaDocument(kVersion), 3);
    EXPECT_EQ(Lookups("FX_GetCurrentEnigmaDocument"), 1);
    EXPECT_EQ(Host().CallCount("FX_GetCurrentEnigmaDocument"), calls + 2);
}

// The host module was found under its first name, so the demo name is never tried.
TEST(MissingFunctions, TheHostModuleIsLookedUpOnceUnderItsFirstName) {
    FX_GetMaxLayers(kVersion);
    FX_GetCurrentEnigmaDocument(kVersion);
    EXPECT_EQ(Recorded().moduleLookups, std::vector<std::string>{"FINALE.EXE"});
}

// Part number and version make no difference: every call returns the same pointer to one one-space
// text.
TEST(MissingFunctions, PartNameIsTheSameOneSpaceTextEveryTime) {
    const char* first = FX_GetPartName(0, kVersion);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, " ");
    EXPECT_EQ(FX_GetPartName(5, kVersion), first);
    EXPECT_EQ(FX_GetPartName(-1, 0x0A000000), first);
    EXPECT_EQ(Lookups("FX_GetPartName"), 1);
    EXPECT_EQ(Host().CallCount("FX_GetPartName"), 0);
}

// Trace: two starts take FinaleEditDepth from 0 to 2; the end with a bracket open returns fallback
// 0 and drops it to 1; the cancel drops it to 0; and an end with nothing open returns 1 and leaves
// it at 0, all without reaching the host.
TEST(MissingFunctions, EditBracketsAreCountedWithoutTheHost) {
    FinaleEditDepth = 0;
    EXPECT_EQ(FX_StartFinaleEdit(nullptr, kVersion), 0u);
    EXPECT_EQ(FX_StartFinaleEdit(nullptr, kVersion), 0u);
    EXPECT_EQ(FinaleEditDepth, 2);
    EXPECT_EQ(FX_EndFinaleEdit(kVersion), 0) << "an open bracket ends with the fallback";
    EXPECT_EQ(FinaleEditDepth, 1);
    FX_CancelFinaleEdit(kVersion);
    EXPECT_EQ(FinaleEditDepth, 0);
    EXPECT_EQ(FX_EndFinaleEdit(kVersion), 1) << "nothing open";
    EXPECT_EQ(FinaleEditDepth, 0);
    EXPECT_EQ(Lookups("FX_StartFinaleEdit"), 1);
    EXPECT_EQ(Lookups("FX_EndFinaleEdit"), 1);
    EXPECT_EQ(Lookups("FX_CancelFinaleEdit"), 1);
    EXPECT_EQ(Host().CallCount("FX_StartFinaleEdit") + Host().CallCount("FX_EndFinaleEdit") +
                  Host().CallCount("FX_CancelFinaleEdit"),
              0);
}

TEST(MissingFunctions, AFunctionWithoutResultReturnsAtOnce) {
    // A wrapper without a result simply returns once its remembered address is null.
    FX_KillTimer(nullptr, 3, kVersion);
    FX_KillTimer(nullptr, 4, kVersion);
    EXPECT_EQ(Lookups("FX_KillTimer"), 1);
    EXPECT_EQ(Host().CallCount("FX_KillTimer"), 0);
}

TEST(MissingFunctions, ARequiredFunctionAnswersZeroWithoutAHostCall) {
    EXPECT_EQ(FX_SlotToInst(1, 0, kVersion), 0);
    EXPECT_EQ(FX_SlotToInst(1, 0, kVersion), 0);
    EXPECT_EQ(Lookups("FX_SlotToInst"), 1);
    EXPECT_EQ(Host().CallCount("FX_SlotToInst"), 0);
}

// LoadedTGFCounter moves even without the host: a load counts up by one though it returns null,
// and freeing a zeroed frame record counts it back down and answers 0.
TEST(MissingFunctions, FrameCountersMoveEvenWithoutTheHost) {
    const std::int32_t frames = LoadedTGFCounter;
    EXPECT_EQ(FX_LoadTGF(0, 1, 1, 0, 0, kVersion), nullptr);
    EXPECT_EQ(LoadedTGFCounter, frames + 1);
    EXTGF2005a frame{};
    EXPECT_EQ(FX_FreeTGF(&frame, kVersion), 0u);
    EXPECT_EQ(LoadedTGFCounter, frames);
    EXPECT_EQ(Host().CallCount("FX_LoadTGF") + Host().CallCount("FX_FreeTGF"), 0);
}

// For kVersion a missing FX_ShowHideDlgItem goes through the platform instead: ShowWindow on the
// item GetDlgItem finds in the dialog, with the caller's show flag as the command, answering 1.
TEST(MissingFunctions, ShowHideDlgItemFallsBackOnWindowsForANewVersion) {
    std::array<char, 64> dialogObject{};
    auto& shown = Recorded().showWindowCalls;
    shown.clear();
    EXPECT_EQ(FX_ShowHideDlgItem(dialogObject.data(), 12, 1, kVersion), 1u);
    EXPECT_EQ(FX_ShowHideDlgItem(dialogObject.data(), 13, 0, kVersion), 1u);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].window, zvplatform::GetDlgItem(dialogObject.data(), 12));
    EXPECT_EQ(shown[0].command, 1);
    EXPECT_EQ(shown[1].window, zvplatform::GetDlgItem(dialogObject.data(), 13));
    EXPECT_EQ(shown[1].command, 0);
    EXPECT_EQ(Lookups("FX_ShowHideDlgItem"), 1);
    EXPECT_EQ(Host().CallCount("FX_ShowHideDlgItem"), 0);
}

TEST(MissingFunctions, AnalyzeChordAnswersItsFallback) {
    int chord = 0;
    // Checked under the older version 0x0A000000; the fallback answer is 0.
    EXPECT_EQ(FX_AnalyzeChord(&chord, nullptr, nullptr, 0x0A000000), 0);
    EXPECT_EQ(Host().CallCount("FX_AnalyzeChord"), 0);
}
