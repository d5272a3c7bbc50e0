/*
 * Checks the picture options, turns a processed score and those options into an engraving request,
 * and maps the rendered pages onto output file names. RenderProcessedScore calls
 * EngraveProcessedScore, which validates the options first. It then renders the score as
 * serialized for pictures, limited to the region's measures.
 */
#include "score_picture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "picture_rendering.h"
#include "tool_error.h"

namespace cantilexia {

const std::vector<std::string>& PaperSizes() {
    static const std::vector<std::string> sizes = {"a3", "a4",     "a5",    "a6",     "b4",
                                                   "b5", "letter", "legal", "tabloid"};
    return sizes;
}

void CheckPictureOptions(const PictureOptions& options) {
    if (!engraving::PictureFormatOf(options.path)) {
        throw ToolError("--render " + options.path +
                        ": the picture's extension must be .svg, .png or .pdf");
    }
    const std::vector<std::string>& sizes = PaperSizes();
    if (std::find(sizes.begin(), sizes.end(), options.paper) == sizes.end()) {
        std::string known;
        // Builds the list for the message, e.g. "a3, a4, a5", with commas only between names.
        for (const std::string& size : sizes) known += (known.empty() ? "" : ", ") + size;
        throw ToolError("--paper " + options.paper + ": not a paper size; one of " + known);
    }
}

engraving::RenderResult EngraveProcessedScore(ProcessedScore& processed,
                                              const PictureOptions& options,
                                              const engraving::EngravingPrograms& programs) {
    CheckPictureOptions(options);
    engraving::PictureRequest request;
    // The format is known to be set here, because CheckPictureOptions just above throws otherwise.
    request.format = *engraving::PictureFormatOf(options.path);
    request.paper = options.paper;
    request.resolution = options.resolution;
    request.crop = options.crop;
    // The region counts measures from 1 and the request counts from 0, so measures 3-5 become 2-4.
    request.firstMeasure = processed.region.startMeasure - 1;
    request.lastMeasure = processed.region.endMeasure - 1;
    request.timeLimit = options.timeLimit;
    request.stop = options.stop;
    return engraving::RenderPictures(
        SerializeForPicture(processed.score, processed.results, processed.region), request,
        programs);
}

std::vector<OutputFile> RenderProcessedScore(ProcessedScore& processed,
                                             const PictureOptions& options) {
    engraving::RenderResult result;
    try {
        result = EngraveProcessedScore(processed, options);
    } catch (const ToolError& failure) {
        // The failure is thrown again with the picture's path in front, so the user sees which
        // output failed.
        throw ToolError(options.path + ": " + failure.what());
    }
    for (const std::string& warning : result.warnings) {
        std::fprintf(stderr, "cantilexia: %s: %s\n", options.path.c_str(),
                     engraving::WarningLine(warning).c_str());
    }

    std::vector<OutputFile> files;
    // A single page keeps the requested name. Zero pages fall through to the loop and yield no
    // files.
    if (result.pages.size() == 1) {
        files.push_back({options.path, result.pages.front().bytes});
        return files;
    }
    const std::filesystem::path path(options.path);
    // Keeping the parent directory in the stem puts numbered pages beside the requested path.
    // out/song.png with three pages gives out/song-1.png, out/song-2.png and out/song-3.png.
    const std::string stem = (path.parent_path() / path.stem()).string();
    const std::string extension = path.extension().string();
    for (std::size_t page = 0; page < result.pages.size(); ++page) {
        files.push_back(
            {stem + "-" + std::to_string(page + 1) + extension, result.pages[page].bytes});
    }
    return files;
}

}  // namespace cantilexia
