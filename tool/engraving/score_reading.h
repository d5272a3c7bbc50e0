// Reading the region of a simulated document that is to be engraved: whole
// measures from the region's first to its last, the staves of its slots, the
// layers the host shows, and for every note the notehead modification in the
// font "Finale Cantilexia" that the plug-in wrote for it.
#pragma once

#include <cstdint>
#include <set>

#include "engraved_score.h"
#include "records.h"
#include "sim_document.h"

namespace engraving {

inline constexpr const char* kLetterHeadFont = "Finale Cantilexia";

// `hiddenLayers`: layer indexes (from 0) the host does not show; they are
// left out of the picture as the host leaves them out of the view.
EngravedScore ReadEngravedScore(const simhost::SimDocument& document, const EREGION& region,
                                const std::set<std::int16_t>& hiddenLayers = {});

}  // namespace engraving
