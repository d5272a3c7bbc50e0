// The host binding in a process without a host module: every wrapper behaves
// as if its function were missing. Fallbacks are answered, required functions
// answer 0, and nothing is ever called through a null address.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "hostbind.h"
#include "simhost.h"
#include "standin.h"

namespace {

using simhost::Host;
using zvplatform::standin::Recorded;

// What a missing function answers, where it is not 0 (false, null): the
// host interface's published fallbacks.
const std::map<std::string, std::int64_t> kNonZeroFallbacks{
    {"FX_GetMaxLayers", 4},
    {"FX_ProcessMidiData", -1},
    {"FX_GetCurrentPartID", -1},
    {"FX_GetNextPartID", -1},
    {"FX_CountParts", -1},
    {"FX_GetTextEncoding", -2},
    {"FX_GetPlaybackSystem", -1},
    // Done through Windows instead: what ShowWindow answers for the item.
    {"FX_ShowHideDlgItem", 1},
};
const char kPartNameFunction[] = "FX_GetPartName";  // answers the text " "

// Zero-filled memory behind every pointer argument, so that a wrapper that
// looks at its record before the lookup finds an empty one.
alignas(8) std::array<std::uint8_t, 4096> zeroRecord;

template <typename T>
T ZeroArgument() {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(zeroRecord.data());
    } else {
        return T{};
    }
}

template <typename R>
void ExpectFallback(const std::string& name, R result) {
    if constexpr (std::is_same_v<R, const char*>) {
        ASSERT_EQ(name, kPartNameFunction);
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, " ");
    } else if constexpr (std::is_pointer_v<R>) {
        EXPECT_EQ(result, nullptr) << name;
    } else {
        const auto found = kNonZeroFallbacks.find(name);
        const std::int64_t expected = found == kNonZeroFallbacks.end() ? 0 : found->second;
        EXPECT_EQ(result, static_cast<R>(expected)) << name;
    }
}

// Calls a wrapper with zero arguments, twice (the second time the remembered
// null is used), with an edit bracket open so that the ending wrappers go on
// to the lookup.
template <typename R, typename... A>
void CallAsMissing(const char* name, R (*wrapper)(A...)) {
    for (int call = 0; call < 2; ++call) {
        zeroRecord.fill(0);
        FinaleEditDepth = 1;
        if constexpr (std::is_void_v<R>) {
            wrapper(ZeroArgument<A>()...);
        } else {
            ExpectFallback<R>(name, wrapper(ZeroArgument<A>()...));
        }
    }
}

}  // namespace

TEST(NoHost, EveryWrapperAnswersAsIfItsFunctionWereMissing) {
    const std::int32_t frames = LoadedTGFCounter;
    const std::int32_t massEdits = MassEditDepth;
#define FX_FUNCTION(kind, name, result, fallback, ...) CallAsMissing(#name, &name);
#include "fx_functions.inc"
#undef FX_FUNCTION
    FinaleEditDepth = 0;

    EXPECT_EQ(Host().TotalCalls(), 0) << "a wrapper reached the host without its module";
    // Loads and frees, starts and ends: the counters moved and came back.
    EXPECT_EQ(LoadedTGFCounter, frames);
    EXPECT_EQ(MassEditDepth, massEdits);
    // Both module names were asked for, once each, for the whole process.
    EXPECT_EQ(Recorded().moduleLookups, (std::vector<std::string>{"FINALE.EXE", "FINDEMO.EXE"}));
    EXPECT_EQ(GetFinaleHandle(), nullptr);
    EXPECT_EQ(Recorded().moduleLookups.size(), 2u);
}

TEST(NoHost, FrameLoadsAreCountedEvenThoughNoFrameComesBack) {
    const std::int32_t frames = LoadedTGFCounter;
    EXPECT_EQ(FX_LoadTGF(0, 1, 1, 0, 0, kTessellaneVersion), nullptr);
    EXPECT_EQ(FX_LoadTGF(0, 1, 2, 0, 0, kTessellaneVersion), nullptr);
    EXPECT_EQ(LoadedTGFCounter, frames + 2);
    LoadedTGFCounter = frames;
}
