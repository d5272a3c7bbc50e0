/*
 * Engraves a MusicXML string in two steps. RenderPictures writes the string into a scratch folder
 * and runs the lettering converter script through Python to produce score.ly. It then runs
 * LilyPond on that file and reads back the pictures LilyPond wrote. RunStep runs each program
 * under the request's time limit and stop token, and turns any failure into a ToolError whose
 * message comes from the program's own log. The converter's log also yields the deduplicated
 * warnings, and CollectPages returns the page files in page order.
 */
#include "picture_rendering.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "child_process.h"
#include "output_file.h"
#include "scratch_folder.h"
#include "tool_error.h"
#include "whole_file.h"

namespace engraving {
namespace {

namespace fs = std::filesystem;

// The number of lines kept from the end of a log that names no error; a log with errors keeps at
// most three times this many lines.
constexpr std::size_t kMostMessageLines = 12;

struct FormatInfo {
    PictureFormat format;
    const char* extension;
    const char* option;
};
// Links each format to its file extension, used by PictureFormatOf and CollectPages, and to the
// LilyPond option that selects it.
constexpr FormatInfo kFormats[] = {
    {PictureFormat::kSvg, ".svg", "--svg"},
    {PictureFormat::kPng, ".png", "--png"},
    {PictureFormat::kPdf, ".pdf", "--pdf"},
};

const FormatInfo& InfoOf(PictureFormat format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) return info;
    }
    // A format value not in the table falls back to the first entry, SVG.
    return kFormats[0];
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Splits on newlines; a last line without a newline still counts, and an empty text gives no
    // lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A program's own account of its failure: its error lines with what follows
// each, or the end of its output when it names no error.
std::string FailureMessage(const std::string& log) {
    const std::vector<std::string> lines = Lines(log);
    std::vector<std::string> chosen;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        // Matching "rror" catches both "Error" and "error" anywhere in a line.
        if (lines[k].find("rror") == std::string::npos) continue;
        chosen.push_back(lines[k]);
        // The source line and the column marker that LilyPond prints after an error.
        for (std::size_t next = k + 1; next < lines.size() && next <= k + 2; ++next) {
            if (lines[next].find("rror") != std::string::npos) break;
            chosen.push_back(lines[next]);
        }
    }
    if (chosen.empty()) {
        const std::size_t first =
            lines.size() > kMostMessageLines ? lines.size() - kMostMessageLines : 0;
        chosen.assign(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
    }
    // Caps the message at 36 lines, however many errors the log holds.
    if (chosen.size() > 3 * kMostMessageLines) chosen.resize(3 * kMostMessageLines);
    std::string message;
    // Each line begins on a new indented line, so the message can be appended straight after a
    // one-line description.
    for (const std::string& line : chosen) message += "\n  " + line;
    return message;
}

// The converter's warnings about what it could not carry, each once.
std::vector<std::string> ConverterWarnings(const std::string& log) {
    std::vector<std::string> warnings;
    for (const std::string& line : Lines(log)) {
        const std::size_t at = line.find("warning: ");
        if (at == std::string::npos) continue;
        // Python's names of objects carry their addresses, which differ from
        // run to run: "<module.RepeatMarker object at 0x7f...>" says
        // "<module.RepeatMarker>".
        static const std::regex address(" object at 0x[0-9a-fA-F]+");
        // at + 9 skips the nine characters of "warning: ".
        const std::string warning = std::regex_replace(line.substr(at + 9), address, "");
        // Keeps only the first copy of each warning, in the order the warnings first appeared.
        if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) {
            warnings.push_back(warning);
        }
    }
    return warnings;
}

// Runs one of the two programs in the scratch folder; throws ToolError with
// its own account of a failure.
std::string RunStep(std::vector<std::string> arguments, const fs::path& directory,
                    const PictureRequest& request, const std::string& failure) {
    cantilexia::ChildProgram program;
    program.arguments = std::move(arguments);
    program.directory = directory.string();
    program.timeLimit = request.timeLimit;
    program.stop = request.stop;
    cantilexia::ChildOutcome outcome;
    try {
        outcome = cantilexia::RunChildProgram(program);
    } catch (const cantilexia::ToolError& cannotStart) {
        throw cantilexia::ToolError(failure + ": " + cannotStart.what());
    }
    // A stop is checked before success, so a stopped run is reported as a cancellation and not as
    // the program's failure.
    if (outcome.end == cantilexia::ChildOutcome::End::kStopped) {
        throw cantilexia::ToolError("the picture was cancelled");
    }
    if (!outcome.Succeeded()) {
        // Names the program by its file name alone, not its full path, followed by the outcome's
        // description and the lines FailureMessage chose.
        throw cantilexia::ToolError(failure + ": " +
                                    fs::path(program.arguments[0]).filename().string() + " " +
                                    outcome.Description() + FailureMessage(outcome.output));
    }
    return outcome.output;
}

// The page number of a file LilyPond wrote for one page ("score-3.svg",
// "score-page3.png"); 0 for a file of the whole score ("score.pdf").
std::optional<int> PageOf(const std::string& name, const std::string& stem,
                          const std::string& extension) {
    // With stem "score" and extension ".svg", "score.svg" is the whole score, page 0.
    if (name == stem + extension) return 0;
    static const std::regex page(R"(^-(?:page)?(\d+)$)");
    // The name must start with the stem, end with the extension and have something in between.
    // That middle must be a dash, an optional "page" and digits: score-3.svg gives 3,
    // score-page3.png gives 3, and score-x.svg gives nothing.
    if (name.size() <= stem.size() + extension.size() || name.rfind(stem, 0) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        return std::nullopt;
    }
    const std::string middle =
        name.substr(stem.size(), name.size() - stem.size() - extension.size());
    std::smatch match;
    if (!std::regex_match(middle, match, page)) return std::nullopt;
    return std::stoi(match[1].str());
}

std::vector<PicturePage> CollectPages(const fs::path& directory, const std::string& stem,
                                      const std::string& extension) {
    // Keyed by page number, so pages come back in order whatever order the folder lists them in; a
    // repeated number keeps the file listed last.
    std::map<int, fs::path> found;
    for (const auto& item : fs::directory_iterator(directory)) {
        if (const auto page = PageOf(item.path().filename().string(), stem, extension)) {
            found[*page] = item.path();
        }
    }
    std::vector<PicturePage> pages;
    // Every page is read into memory here, before the scratch folder is removed.
    for (const auto& [page, path] : found) pages.push_back({cantilexia::ReadWholeFile(path)});
    return pages;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
    // The extension is lowercased, so "Score.PNG" maps to kPng.
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const FormatInfo& info : kFormats) {
        if (extension == info.extension) return info.format;
    }
    return std::nullopt;
}

std::string ConverterScriptPath() {
    // The directory macro and the file name are joined into one string literal at compile time.
    return ZV_ENGRAVING_DIR "/lettered_musicxml2ly.py";
}

RenderResult RenderPictures(const std::string& musicxml, const PictureRequest& request,
                            const EngravingPrograms& programs) {
    RenderResult result;
    const FormatInfo& info = InfoOf(request.format);
    // The folder lasts only for this call, so everything needed from it is read before the
    // function returns.
    const cantilexia::ScratchFolder scratch("cantilexia-render");
    cantilexia::WriteOutput(scratch.File("score.musicxml").string(), musicxml);

    // Runs in the scratch folder with relative file names; the paper size and measure range are
    // passed through, and --one-page is added for a cropped picture.
    std::vector<std::string> convert = {programs.python,   ConverterScriptPath(),
                                        "--musicxml2ly",   programs.musicxml2ly,
                                        "--paper",         request.paper,
                                        "--first-measure", std::to_string(request.firstMeasure),
                                        "--last-measure",  std::to_string(request.lastMeasure)};
    if (request.crop) convert.push_back("--one-page");
    convert.push_back("score.musicxml");
    convert.push_back("score.ly");
    const std::string converterOutput = RunStep(convert, scratch.Path(), request,
                                                "LilyPond's converter could not convert the score");
    result.warnings = ConverterWarnings(converterOutput);
    // The converter wrote score.ly; it is kept in the result as well as engraved.
    result.lilypond = cantilexia::ReadWholeFile(scratch.File("score.ly"));

    // "-o score" makes LilyPond name its output after the stem score; for a crop, the pages are
    // then looked for under the stem score.cropped, and under score otherwise.
    std::vector<std::string> engrave = {programs.lilypond, info.option, "-dno-point-and-click",
                                        "-dresolution=" + std::to_string(request.resolution)};
    if (request.crop) engrave.push_back("-dcrop");
    engrave.insert(engrave.end(), {"-o", "score", "score.ly"});
    const std::string lilypondOutput =
        RunStep(engrave, scratch.Path(), request, "LilyPond could not engrave the score");
    result.pages =
        CollectPages(scratch.Path(), request.crop ? "score.cropped" : "score", info.extension);
    // A LilyPond run that succeeds without writing a picture is an error too, reported with the
    // error lines or the end of its log.
    if (result.pages.empty()) {
        throw cantilexia::ToolError("LilyPond could not engrave the score: it wrote no picture" +
                                    FailureMessage(lilypondOutput));
    }
    return result;
}

}  // namespace engraving
