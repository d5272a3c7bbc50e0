// The picture of a processed score: its region as the plug-in left it in the
// simulated host's document, engraved by LilyPond with letter-name heads.
#pragma once

#include <string>

#include "score_processing.h"

namespace cantilexia {

// Throws ToolError when the picture's extension is not .svg, .png or .pdf.
void CheckPicturePath(const std::string& path);

// Writes the picture of the processed region (SVG, PNG or PDF after the
// extension), whole or not at all. Throws ToolError with LilyPond's own
// message when it fails.
void RenderProcessedScore(const ProcessedScore& processed, const std::string& path);

}  // namespace cantilexia
