// A host without FX_GetMaxLayers: entry cells try the four layers the
// binding answers in its place, whatever number of layers the host holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document_builder.h"
#include "hostbind.h"
#include "simhost.h"
#include "tessellane_noteentries.h"

namespace {

using simhost::DocumentBuilder;
using simhost::Host;

// The builder gives staff 2, measure 1 six layers, and the note in each layer has a displacement
// equal to its layer number. So a displacement of 3 in the fourth entry shows that entry came from
// layer 3, and layers 4 and 5 are never reached.
TEST(EntryCellWithoutLayerCount, FourLayersAreTried) {
    Host().Reset();
    Host().SetCallLogging(true);
    // Taken before the cell exists, so the check at the end shows that the cell released every
    // frame it loaded once it left its scope.
    const std::int32_t loadedAtStart = LoadedTGFCounter;
    DocumentBuilder builder;
    builder.Staves({2}).Measures(1).Layers(6);
    for (std::int16_t layer = 0; layer < 6; ++layer) builder.At(2, 1, layer).Note(1024, {{layer}});
    {
        FCNoteEntryCell cell(1, 2);
        ASSERT_TRUE(cell.Load());
        std::vector<std::int16_t> shown;
        std::vector<std::int16_t> loaded;
        // The test reads the first argument of FX_GetShowLayer and the fourth of FX_LoadTGF as the
        // layer each call concerns.
        for (const auto& call : Host().CallLog()) {
            if (call.function == "FX_GetShowLayer") {
                shown.push_back(static_cast<std::int16_t>(call.arguments[0]));
            }
            if (call.function == "FX_LoadTGF") {
                loaded.push_back(static_cast<std::int16_t>(call.arguments[3]));
            }
        }
        EXPECT_EQ(shown, (std::vector<std::int16_t>{0, 1, 2, 3}));
        EXPECT_EQ(loaded, (std::vector<std::int16_t>{0, 1, 2, 3}));
        ASSERT_EQ(cell.GetCount(), 4);
        EXPECT_EQ(cell.GetEntryAt(3)->GetNoteAt(0)->GetDisplacement(), 3);
        EXPECT_EQ(Host().CallCount("FX_GetMaxLayers"), 0);
    }
    EXPECT_EQ(Host().LiveFrameCount(), 0);
    EXPECT_EQ(LoadedTGFCounter, loadedAtStart);
}

}  // namespace
