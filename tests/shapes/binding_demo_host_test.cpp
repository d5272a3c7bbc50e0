// The host binding under the demo edition of the host, "FINDEMO.EXE", in a
// process where nothing has bound a host function yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostbind.h"
#include "simhost.h"
#include "standin.h"
#include "zvcantilexia.h"

namespace {

using simhost::Host;
using zvplatform::standin::Recorded;

}  // namespace

TEST(DemoHost, TheRunningHostVersionIsTheFrameworksUntilTheHandshake) {
    EXPECT_EQ(RunningFinaleVersion, 0x0F000200u);
    EXPECT_EQ(FinaleExtensionVersion(0x1A000000), 0x10000000u);
    EXPECT_EQ(RunningFinaleVersion, 0x1A000000u);
    SetTessellaneVersion(kTessellaneVersion);
}

TEST(DemoHost, UnopenedEditBracketsLookNothingUp) {
    FinaleEditDepth = 0;
    EXPECT_EQ(FX_EndFinaleEdit(kTessellaneVersion), 1);
    FX_CancelFinaleEdit(kTessellaneVersion);
    EXPECT_EQ(Recorded().procLookups.count("FX_EndFinaleEdit"), 0u);
    EXPECT_EQ(Recorded().procLookups.count("FX_CancelFinaleEdit"), 0u);
    EXPECT_EQ(Host().CallCount("FX_EndFinaleEdit") + Host().CallCount("FX_CancelFinaleEdit"), 0);
}

TEST(DemoHost, FunctionsAreFoundInTheDemoModuleAfterTheFullOne) {
    Host().maxLayers = 6;
    EXPECT_EQ(FX_GetMaxLayers(kTessellaneVersion), 6);
    Host().currentDocument = 2;
    EXPECT_EQ(FX_GetCurrentEnigmaDocument(kTessellaneVersion), 2);
    EXPECT_EQ(FX_GetCurrentEnigmaDocument(kTessellaneVersion), 2);
    EXPECT_EQ(Host().CallCount("FX_GetCurrentEnigmaDocument"), 2);
    EXPECT_EQ(Recorded().procLookups["FX_GetCurrentEnigmaDocument"], 1);
    // "FINALE.EXE" is asked first, then "FINDEMO.EXE", once for the process.
    EXPECT_EQ(Recorded().moduleLookups, (std::vector<std::string>{"FINALE.EXE", "FINDEMO.EXE"}));
}
