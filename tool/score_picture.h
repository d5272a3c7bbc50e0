// The pictures of a processed score: the region's measures of the parts it
// touches, engraved by LilyPond from the processed MusicXML, each processed
// note with the letter-name head its notehead record names.
#pragma once

#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include "output_file.h"
#include "picture_rendering.h"
#include "score_processing.h"

namespace cantilexia {

struct PictureOptions {
    std::string path;  // NAME.svg, NAME.png or NAME.pdf
    std::string paper = "a4";
    int resolution = 150;  // PNG only
    bool crop = false;     // the music alone in one cropped picture
    // LilyPond's converter and LilyPond are each ended after this long; zero: no limit.
    std::chrono::milliseconds timeLimit{0};
    // A stop request ends the render, which then throws ToolError.
    std::stop_token stop{};
};

// Throws ToolError when the picture's extension is not .svg, .png or .pdf,
// or the paper is not one LilyPond knows.
void CheckPictureOptions(const PictureOptions& options);

// The paper sizes a picture can be engraved on.
const std::vector<std::string>& PaperSizes();

// LilyPond's converter and LilyPond run on the processed score: the region's
// measures of the parts it touches, as pages (or one cropped picture), with
// the LilyPond source the converter wrote. Throws ToolError with the
// converter's or LilyPond's own account when either fails.
engraving::RenderResult EngraveProcessedScore(ProcessedScore& processed,
                                              const PictureOptions& options,
                                              const engraving::EngravingPrograms& programs = {});

// The picture files: NAME.EXT for one page (always for PDF and --crop), and
// NAME-1.EXT, NAME-2.EXT, ... for several. Throws ToolError with the
// converter's or LilyPond's own message when either fails. What the
// converter could not carry into the picture is said on standard error.
std::vector<OutputFile> RenderProcessedScore(ProcessedScore& processed,
                                             const PictureOptions& options);

}  // namespace cantilexia
