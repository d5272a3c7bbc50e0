// A host whose raw text grows between the two times the framework asks its
// size (another edit between the asks): the load must stay inside the block
// the first answer sized, and the text read is what fits in it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fx_abi.h"
#include "hostbind.h"
#include "presentation.h"
#include "records.h"
#include "simhost.h"
#include "standin.h"
#include "tessellane_text.h"

namespace {

constexpr std::uint32_t kTxbl = 0x7478626C;
using LoadEData = fxabi::HostFunctionPointer<std::int16_t(std::uint32_t, EDataID*, void*,
                                                          std::int32_t*, std::uint32_t)>;

LoadEData simulatedLoad = nullptr;
int sizeAsks = 0;

void StoreText(const std::string& text) {
    simhost::RecordBytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    EDataID id{};
    id.other.cmper = 1;
    auto& records = simhost::Host().Document().Records();
    records.Put(records.KeyOf(kTxbl, id), bytes);
}

// The simulated host's FX_LoadEData, except that right after the first size
// ask the stored text grows by eight characters.
fxabi::HostSlot FXAPI GrowingLoad(fxabi::HostSlot tag, fxabi::HostSlot id, fxabi::HostSlot buffer,
                                  fxabi::HostSlot size, fxabi::HostSlot version) {
    const fxabi::HostSlot answer = simulatedLoad(tag, id, buffer, size, version);
    if (buffer == 0 && static_cast<std::uint32_t>(tag) == kTxbl && ++sizeAsks == 1) {
        StoreText("Clarinet in B-flat");
    }
    return answer;
}

TEST(GrowingRawText, TheLoadStaysInsideTheBlockTheFirstSizeAsked) {
    auto exports = simhost::ExportedFunctions();
    simulatedLoad = reinterpret_cast<LoadEData>(exports.at("FX_LoadEData"));
    exports["FX_LoadEData"] = reinterpret_cast<zvplatform::ProcAddress>(&GrowingLoad);
    zvplatform::standin::PresentModule("FINALE.EXE", exports);

    simhost::Host().Reset();
    StoreText("Clarinet in");  // 11 characters and the zero: 12 bytes
    FCRawText text(kTessellaneVersion);
    ASSERT_TRUE(text.Load(1));
    EXPECT_EQ(sizeAsks, 2) << "the size is asked before allocating and before loading";
    EXPECT_EQ(text.GetLoadedSize(), 12) << "never more than the block the first answer sized";
    const std::unique_ptr<FCString> string(text.CreateString());
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(std::string(string->GetCString()), "Clarinet in ");
}

}  // namespace
