// The demo score: a small document of the variety the plug-in meets in real
// scores, built into the simulated host's current document for the harness
// programs (FINALE.EXE and its Linux twin) and for tests.
#pragma once

#include <cstdint>

#include "records.h"

namespace simhost {

// The host's number of the demo's notehead font, the one the plug-in asks for.
constexpr std::int16_t kDemoCantilexiaFont = 23;

// Two staves over four measures in C major, D major, B-flat major and E
// minor: chords, rests, an accidental outside the key, a double sharp, a B
// sharp, a second layer, a hidden layer, and one note that already carries a
// notehead modification in another font. Builds into the host's current
// document (and sets the host's layers) and answers the demo's selection: both
// staves from the second beat of measure 1 to the third beat of measure 4, so
// that entries at either end lie outside it.
EREGION BuildDemoDocument();

}  // namespace simhost
