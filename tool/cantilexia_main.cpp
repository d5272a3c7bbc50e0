// cantilexia: letter-name noteheads for MusicXML scores. The simulated Finale
// host reads the score, runs a command of the Zv Cantilexia plug-in on the
// selected region through the plug-in's entry points, and writes the score
// back with the letters the plug-in chose as notehead texts.
//
//   cantilexia apply INPUT [-o OUTPUT] [--style english|northern]
//                          [--measures FIRST-LAST] [--staves FIRST-LAST]
//                          [--start-position Q] [--end-position Q] [--report]
//                          [--render PICTURE.svg|png|pdf] [--paper SIZE]
//                          [--resolution DPI] [--crop]
//   cantilexia demo [the same options]
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "demo_score.h"
#include "output_file.h"
#include "presentation.h"
#include "report.h"
#include "score_picture.h"
#include "score_processing.h"
#include "tool_error.h"

namespace {

constexpr const char* kVersion = "cantilexia 1.0 (Zv Cantilexia)";
constexpr int kUsageError = 2;
constexpr double kUnitsPerQuarter = 1024.0;

struct Options {
    std::string input;
    std::string output = "-";
    bool outputGiven = false;
    std::string style = "english";
    std::string measures;
    std::string staves;
    double startPosition = -1;
    double endPosition = -1;
    bool report = false;
    std::string render;
    std::string paper = "a4";
    int resolution = 150;
    bool crop = false;
    std::vector<std::string> finale;
};

// Measures by the score's own numbers: "3-7", or "3" for 3-3.
std::pair<std::string, std::string> ParseMeasureRange(const std::string& text) {
    const std::size_t dash = text.find('-', 1);
    std::pair<std::string, std::string> range{text.substr(0, dash), text};
    if (dash != std::string::npos) range.second = text.substr(dash + 1);
    if (range.first.empty() || range.second.empty()) {
        throw CLI::ValidationError("--measures: " + text +
                                   " is not a range FIRST-LAST of measure numbers");
    }
    return range;
}

// "3-7", or "3" for 3-3.
std::pair<int, int> ParseRange(const std::string& text, const char* option) {
    const std::size_t dash = text.find('-');
    try {
        std::size_t used = 0;
        const int first = std::stoi(text.substr(0, dash), &used);
        if (used != (dash == std::string::npos ? text.size() : dash))
            throw std::invalid_argument(text);
        if (dash == std::string::npos) return {first, first};
        const std::string rest = text.substr(dash + 1);
        const int last = std::stoi(rest, &used);
        if (used != rest.size()) throw std::invalid_argument(text);
        return {first, last};
    } catch (const std::exception&) {
        throw CLI::ValidationError(std::string(option) + ": " + text +
                                   " is not a range FIRST-LAST of numbers");
    }
}

void AddCommonOptions(CLI::App& command, Options& options) {
    command
        .add_option("-o,--output", options.output,
                    "Where to write the processed MusicXML; - for standard output")
        ->capture_default_str();
    command.add_option("--style", options.style, "Letter names: english, or northern (H and B)")
        ->check(CLI::IsMember({"english", "northern"}))
        ->capture_default_str();
    command.add_option("--measures", options.measures,
                       "Measures to process and draw, FIRST-LAST, by the score's own measure "
                       "numbers (a pickup is usually 0; default: all)");
    command.add_option(
        "--staves", options.staves,
        "Staves to process, FIRST-LAST, counted from 1 in score order (default: all)");
    command
        .add_option("--start-position", options.startPosition,
                    "Where in the first measure the region begins, in quarter notes")
        ->check(CLI::NonNegativeNumber);
    command
        .add_option("--end-position", options.endPosition,
                    "Where in the last measure the region ends, in quarter notes")
        ->check(CLI::NonNegativeNumber);
    command.add_flag("--report", options.report, "Print a line for every note to standard error");
    command.add_option("--render", options.render,
                       "Also engrave the processed measures with LilyPond into this picture "
                       "(.pdf: pages; .svg, .png: one file per page, NAME-1.svg, NAME-2.svg, "
                       "... when there are several)");
    command.add_option("--paper", options.paper, "Paper size of the picture's pages")
        ->check(CLI::IsMember(cantilexia::PaperSizes()))
        ->capture_default_str();
    command.add_option("--resolution", options.resolution, "Dots per inch of a PNG picture")
        ->check(CLI::Range(30, 1200))
        ->capture_default_str();
    command.add_flag("--crop", options.crop,
                     "One picture of the music alone, cropped, instead of pages");
    command
        .add_option("--finale", options.finale,
                    "Run the plug-in in this program instead: FINALE.EXE of the Windows build "
                    "(with the real DLL, e.g. --finale tools/wine-run build/windows/simhost/"
                    "FINALE.exe) or its Linux twin finale_sim; give it last")
        ->group("Windows build");
}

cantilexia::ProcessRequest RequestOf(const Options& options) {
    cantilexia::ProcessRequest request;
    request.finale = options.finale;
    request.style = options.style == "northern" ? cantilexia::NamingStyle::kNorthern
                                                : cantilexia::NamingStyle::kEnglish;
    if (!options.measures.empty()) {
        request.selection.measures = ParseMeasureRange(options.measures);
    }
    if (!options.staves.empty()) request.selection.staves = ParseRange(options.staves, "--staves");
    if (options.startPosition >= 0) {
        request.selection.startPosition =
            static_cast<std::int32_t>(std::lround(options.startPosition * kUnitsPerQuarter));
    }
    if (options.endPosition >= 0) {
        request.selection.endPosition =
            static_cast<std::int32_t>(std::lround(options.endPosition * kUnitsPerQuarter));
    }
    return request;
}

cantilexia::PictureOptions PictureOptionsOf(const Options& options) {
    cantilexia::PictureOptions picture;
    picture.path = options.render;
    picture.paper = options.paper;
    picture.resolution = options.resolution;
    picture.crop = options.crop;
    return picture;
}

// Nothing is written until every output has been made: the processed
// MusicXML and, with --render, the picture's pages.
int Run(cantilexia::ScoreSource source, const cantilexia::ProcessRequest& request,
        const Options& options) {
    const bool render = !options.render.empty();
    if (render) cantilexia::CheckPictureOptions(PictureOptionsOf(options));
    cantilexia::ProcessedScore processed = cantilexia::ProcessScore(std::move(source), request);
    std::vector<cantilexia::OutputFile> outputs;
    // With a picture asked for and no -o, the MusicXML goes nowhere.
    if (!render || options.outputGiven) outputs.push_back({options.output, processed.output});
    if (options.report) cantilexia::PrintNoteTable(stderr, processed);
    cantilexia::PrintSummary(stderr, processed);
    if (render) {
        std::vector<cantilexia::OutputFile> pictures =
            cantilexia::RenderProcessedScore(processed, PictureOptionsOf(options));
        outputs.insert(outputs.end(), pictures.begin(), pictures.end());
    }
    for (const cantilexia::OutputFile& file : outputs)
        cantilexia::WriteOutput(file.path, file.bytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Letter-name noteheads for MusicXML scores, applied by the Zv Cantilexia "
        "plug-in in a simulated Finale host.",
        "cantilexia"};
    app.set_version_flag("--version", kVersion);
    app.require_subcommand(1);
    Options options;
    CLI::App* apply = app.add_subcommand("apply", "Process a score (.musicxml, .xml or .mxl)");
    apply->add_option("INPUT", options.input, "The score to read")->required();
    AddCommonOptions(*apply, options);
    CLI::App* demo = app.add_subcommand("demo", "Process the built-in demo score");
    AddCommonOptions(*demo, options);

    cantilexia::ProcessRequest request;
    try {
        app.parse(argc, argv);
        request = RequestOf(options);
        options.outputGiven = (apply->parsed() ? apply : demo)->count("--output") > 0;
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        return status == 0 ? 0 : kUsageError;
    }

    simhost::PresentAs("FINALE.EXE");
    try {
        if (demo->parsed()) return Run(cantilexia::DemoScore(), request, options);
        return Run(cantilexia::ReadScoreFile(options.input), request, options);
    } catch (const cantilexia::ToolError& error) {
        std::fprintf(stderr, "cantilexia: %s\n", error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cantilexia: internal error: %s\n", error.what());
    }
    return 1;
}
