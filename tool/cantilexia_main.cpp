// cantilexia: letter-name noteheads for MusicXML scores. The simulated Finale
// host reads the score, runs a command of the Zv Cantilexia plug-in on the
// selected region through the plug-in's entry points, and writes the score
// back with the letters the plug-in chose as notehead texts.
//
//   cantilexia apply INPUT [-o OUTPUT] [--format musicxml|mxl]
//                          [--style english|northern]
//                          [--measures FIRST-LAST] [--staves FIRST-LAST]
//                          [--start-position Q] [--end-position Q] [--report]
//                          [--render PICTURE.pdf|svg|png] [--paper SIZE]
//                          [--resolution DPI] [--crop] [--max-size SIZE] [-q|-v]
//   cantilexia apply INPUT... --out-dir DIR [--recursive] [--suffix TEXT] [--jobs N]
//                          [the same options but -o, --report, --render]
//   cantilexia demo [the options of one input]
//   cantilexia serve [--port N] [--open] [--demo] [--max-size SIZE]
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>

#include "batch.h"
#include "demo_score.h"
#include "output_file.h"
#include "presentation.h"
#include "records.h"
#include "report.h"
#include "score_picture.h"
#include "score_processing.h"
#include "scratch_cleanup.h"
#include "server/browser.h"
#include "server/server.h"
#include "tool_error.h"

namespace {

// Printed by --version.
constexpr const char* kVersion = "cantilexia 1.0 (Zv Cantilexia)";
// Kept apart from 1, which means a file could not be processed.
constexpr int kUsageError = 2;
// ParsePosition scales quarter notes by this factor into host units.
constexpr double kUnitsPerQuarter = kQuarterNoteUnits;
// Positions are host units in 32 bits; the largest means "the measure's end".
constexpr double kMostUnits = std::numeric_limits<std::int32_t>::max();

// apply and demo both fill this one object, so their shared options land in the same fields; range
// and position texts stay raw until RequestOf parses them.
struct Options {
    std::vector<std::string> inputs;
    std::string output;  // empty: not given
    std::string format;  // empty: after the output's extension
    std::string style = "english";
    std::string measures;
    std::string staves;
    std::string startPosition;
    std::string endPosition;
    bool report = false;
    std::string render;
    std::uint64_t maxSize = cantilexia::kDefaultMaxSize;
    std::string outDir;
    bool recursive = false;
    std::string suffix = "-letters";
    unsigned jobs = 0;
    bool quiet = false;
    bool verbose = false;
    // Set only on the runs Batch starts; the option is hidden from help.
    bool batchItem = false;
    std::string paper = "a4";
    int resolution = 150;
    bool crop = false;
    std::vector<std::string> finale;
};

// Measures by the score's own numbers: "3-7", or "3" for 3-3.
std::pair<std::string, std::string> ParseMeasureRange(const std::string& text) {
    // The dash is searched from index 1, so a leading '-' belongs to the first number: "-1-3"
    // gives "-1" and "3". Numbers stay text, so "12a-14" is accepted; "5" gives "5"-"5", while
    // "3-" and an empty text are refused.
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
    // used must cover each part, so "3x" is refused; "-3" leaves the first part empty and stoi
    // throws. Out-of-range numbers throw too and become the same ValidationError.
    const std::size_t dash = text.find('-');
    std::pair<int, int> range;
    try {
        std::size_t used = 0;
        range.first = std::stoi(text.substr(0, dash), &used);
        if (used != (dash == std::string::npos ? text.size() : dash))
            throw std::invalid_argument(text);
        range.second = range.first;
        if (dash != std::string::npos) {
            const std::string rest = text.substr(dash + 1);
            range.second = std::stoi(rest, &used);
            if (used != rest.size()) throw std::invalid_argument(text);
        }
    } catch (const std::exception&) {
        throw CLI::ValidationError(std::string(option) + " " + text +
                                   ": not a range FIRST-LAST of numbers");
    }
    if (range.first > range.second) {
        throw CLI::ValidationError(std::string(option) + " " + text +
                                   ": a reversed range (the first comes after the last)");
    }
    return range;
}

// A position in quarter notes, as host units; refused rather than wrapped
// when the host cannot hold it.
std::int32_t ParsePosition(const std::string& text, const char* option) {
    const std::string where = std::string(option) + " " + text + ": ";
    char* end = nullptr;
    // errno is cleared first so ERANGE below comes from this strtod call alone.
    errno = 0;
    const double quarters = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || *end != '\0') {
        throw CLI::ValidationError(where + "not a number of quarter notes");
    }
    // strtod accepts "inf" and "nan"; they are refused here.
    if (!std::isfinite(quarters) || errno == ERANGE) {
        throw CLI::ValidationError(where + "not a finite number of quarter notes");
    }
    // "-0" parses as -0.0, which is not below 0, and so becomes position 0.
    if (quarters < 0) throw CLI::ValidationError(where + "a position cannot be negative");
    const double units = std::round(quarters * kUnitsPerQuarter);
    // The largest host value is kept for "the measure's end", so it and anything beyond are
    // refused; the message shows the largest accepted position with three decimals.
    if (units >= kMostUnits) {
        char most[32];
        std::snprintf(most, sizeof most, "%.3f", (kMostUnits - 1) / kUnitsPerQuarter);
        throw CLI::ValidationError(where + "beyond the host's range (positions go up to " + most +
                                   " quarter notes)");
    }
    return static_cast<std::int32_t>(units);
}

// Registers on apply and on demo alike, writing into the shared Options.
void AddCommonOptions(CLI::App& command, Options& options) {
    command.add_option("-o,--output", options.output,
                       "Where to write the processed score; - for standard output (the default "
                       "without --render)");
    command
        .add_option("--format", options.format,
                    "musicxml (plain, UTF-8) or mxl (compressed archive); default: mxl when the "
                    "output's name ends in .mxl")
        ->check(CLI::IsMember({"musicxml", "mxl"}));
    command.add_option("--style", options.style, "Letter names: english, or northern (H and B)")
        ->check(CLI::IsMember({"english", "northern"}))
        ->capture_default_str();
    command.add_option("--measures", options.measures,
                       "Measures to process and draw, FIRST-LAST, by the score's own measure "
                       "numbers (a pickup is usually 0; default: all)");
    command.add_option(
        "--staves", options.staves,
        "Staves to process, FIRST-LAST, counted from 1 in score order (default: all)");
    command.add_option("--start-position", options.startPosition,
                       "Where in the first measure the region begins, in quarter notes");
    command.add_option("--end-position", options.endPosition,
                       "Where in the last measure the region ends, in quarter notes");
    command.add_flag("--report", options.report,
                     "Print a line for every note of the region to standard error");
    command.add_option("--render", options.render,
                       "Also engrave the processed measures with LilyPond into this picture "
                       "(.pdf: pages; .svg, .png: one file per page, NAME-1.svg, NAME-2.svg, "
                       "... when there are several); the score then goes only where -o says");
    command.add_option("--paper", options.paper, "Paper size of the picture's pages")
        ->check(CLI::IsMember(cantilexia::PaperSizes()))
        ->capture_default_str();
    command.add_option("--resolution", options.resolution, "Dots per inch of a PNG picture")
        ->check(CLI::Range(30, 1200))
        ->capture_default_str();
    command.add_flag("--crop", options.crop,
                     "One picture of the music alone, cropped, instead of pages");
    command
        .add_option("--max-size", options.maxSize,
                    "Largest score file, and largest archive entry as it inflates, to read")
        ->transform(CLI::AsSizeValue(false))
        ->default_str("512MB");
    command.add_flag("-q,--quiet", options.quiet, "Print errors only");
    command.add_flag("-v,--verbose", options.verbose, "Also say what is read and written");
    // The empty group hides the flag from help; Batch passes it to each run it starts.
    command.add_flag("--batch-item", options.batchItem)->group("");
    command
        .add_option("--finale", options.finale,
                    "Run the plug-in in this program instead: FINALE.EXE of the Windows build "
                    "(with the real DLL, e.g. --finale tools/wine-run build/windows/simhost/"
                    "FINALE.exe) or its Linux twin finale_sim; give it last")
        ->group("Windows build");
}

// Only apply gets these, so demo never becomes a batch.
void AddBatchOptions(CLI::App& command, Options& options) {
    const char* group = "Many inputs";
    command
        .add_option("--out-dir", options.outDir,
                    "Process every input (files, folders of .musicxml/.xml/.mxl files, - for "
                    "standard input) into this folder, several at a time")
        ->group(group);
    command.add_flag("-r,--recursive", options.recursive, "Search folders in depth")->group(group);
    command
        .add_option("--suffix", options.suffix,
                    "Added to each input's name for its output (an .mxl input gives an .mxl)")
        ->capture_default_str()
        ->group(group);
    command
        .add_option("-j,--jobs", options.jobs,
                    "How many files at a time (default: one per processor core)")
        ->group(group);
}

// Runs for every subcommand; its ValidationErrors derive from CLI::ParseError, so main reports
// them as usage errors with status 2.
cantilexia::ProcessRequest RequestOf(const Options& options) {
    cantilexia::ProcessRequest request;
    request.finale = options.finale;
    request.releaseHostDocument = true;
    request.style = options.style == "northern" ? cantilexia::NamingStyle::kNorthern
                                                : cantilexia::NamingStyle::kEnglish;
    if (!options.measures.empty()) {
        request.selection.measures = ParseMeasureRange(options.measures);
    }
    if (!options.staves.empty()) request.selection.staves = ParseRange(options.staves, "--staves");
    if (!options.startPosition.empty()) {
        request.selection.startPosition = ParsePosition(options.startPosition, "--start-position");
    }
    if (!options.endPosition.empty()) {
        request.selection.endPosition = ParsePosition(options.endPosition, "--end-position");
    }
    if (options.quiet && options.verbose) {
        throw CLI::ValidationError("-q and -v: choose one");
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

bool EndsWithMxl(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mxl";
}

// The processed score as the output asks for it: plain MusicXML (taken from
// the processed score, not copied), or an archive holding it under the
// output's own name.
std::string OutputBytes(cantilexia::ProcessedScore& processed, const Options& options,
                        const std::string& path) {
    // An archive when --format mxl is given, or when no format is given and the output's name ends
    // in .mxl; standard output without --format is plain. "out/Song.MXL" holds "Song.musicxml".
    const bool archive =
        options.format == "mxl" || (options.format.empty() && path != "-" && EndsWithMxl(path));
    // Moves processed.output out, so that field is left moved-from afterwards.
    if (!archive) return std::move(processed.output);
    const std::string entry =
        path == "-" ? "score.musicxml" : std::filesystem::path(path).stem().string() + ".musicxml";
    return cantilexia::WriteScoreArchive(entry, processed.output);
}

int Run(cantilexia::ScoreSource source, const cantilexia::ProcessRequest& request,
        const Options& options) {
    // Picture options are checked before processing so a bad --render fails before any work.
    if (!options.render.empty()) cantilexia::CheckPictureOptions(PictureOptionsOf(options));
    if (options.verbose) {
        std::fprintf(stderr, "cantilexia: read %s (%zu bytes)\n", source.name.c_str(),
                     source.text.size());
    }
    cantilexia::ProcessedScore processed = cantilexia::ProcessScore(std::move(source), request);
    // Batch runs keep quiet about summaries because the batch prints its own line per file; their
    // warnings still reach standard error, which Finished passes on.
    const bool talk = !options.quiet && !options.batchItem;
    if (!options.quiet) {
        for (const std::string& warning : processed.warnings) {
            std::fprintf(stderr, "cantilexia: warning: %s\n", warning.c_str());
        }
    }
    if (options.verbose && processed.score.encoding != "UTF-8") {
        std::fprintf(stderr, "cantilexia: the score was in %s; it is written in UTF-8\n",
                     processed.score.encoding.c_str());
    }
    std::vector<cantilexia::OutputFile> outputs;
    // With --render and no -o only pictures are written; otherwise the score goes to -o, or to
    // standard output.
    if (!options.output.empty() || options.render.empty()) {
        const std::string path = options.output.empty() ? "-" : options.output;
        outputs.push_back({path, OutputBytes(processed, options, path)});
    }
    // What was done is told before the picture and the writing, so that it
    // is told also when either fails (and then nothing is written).
    if (talk && options.report) cantilexia::PrintNoteTable(stderr, processed);
    if (talk) cantilexia::PrintSummary(stderr, processed);
    if (!options.render.empty()) {
        std::vector<cantilexia::OutputFile> pictures =
            cantilexia::RenderProcessedScore(processed, PictureOptionsOf(options));
        outputs.insert(outputs.end(), pictures.begin(), pictures.end());
    }
    // Nothing is written until the score bytes and every picture exist.
    cantilexia::WriteOutputs(outputs);
    if (options.verbose) {
        for (const cantilexia::OutputFile& file : outputs) {
            std::fprintf(stderr, "cantilexia: wrote %s (%zu bytes)\n",
                         file.path == "-" ? "standard output" : file.path.c_str(),
                         file.bytes.size());
        }
    }
    // Batch::Finished reads this line from the run's standard output.
    if (options.batchItem) {
        std::printf("%s%d\n", cantilexia::kBatchResultPrefix, cantilexia::NotesChanged(processed));
    }
    return 0;
}

struct ServeCommand {
    cantilexia::server::ServeOptions options;
    bool open = false;
    bool demo = false;
};

void AddServeOptions(CLI::App& command, ServeCommand& serve) {
    command
        .add_option("--port", serve.options.port,
                    "The port on 127.0.0.1 to listen on; 0 for any free one")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    // The page is opened after Bind, once the address is known.
    command.add_flag("--open", serve.open, "Open the page in the browser (xdg-open)");
    command.add_flag("--demo", serve.demo, "Open the page with the demo score read");
    command
        .add_option("--max-size", serve.options.maxSize,
                    "Largest score file, and largest archive entry as it inflates, to accept")
        ->transform(CLI::AsSizeValue(false))
        ->default_str("512MB");
}

// Answers until the program is stopped (Ctrl+C).
int Serve(const ServeCommand& serve) {
    cantilexia::server::Server server(serve.options);
    server.Bind();
    const std::string url = server.Url() + (serve.demo ? "#demo" : "");
    std::printf("cantilexia: serving on %s\n", url.c_str());
    // Flushed so the address shows at once even when standard output is a pipe.
    std::fflush(stdout);
    std::fprintf(stderr, "cantilexia: open that address in your browser; Ctrl+C stops\n");
    if (serve.open) cantilexia::server::OpenInBrowser(url);
    server.Run();
    return 0;
}

// A batch when several inputs are given, --out-dir is set, or the one input is a folder; a path
// that cannot be examined counts as not a folder.
bool IsBatch(const Options& options) {
    std::error_code error;
    return options.inputs.size() > 1 || !options.outDir.empty() ||
           (options.inputs.size() == 1 && std::filesystem::is_directory(options.inputs[0], error));
}

cantilexia::BatchRequest BatchRequestOf(const Options& options) {
    // Without --out-dir a batch has nowhere to put its outputs.
    if (options.outDir.empty()) {
        throw CLI::ValidationError(
            (options.inputs.size() == 1 ? options.inputs.front() + " is a folder: " : "") +
            std::string("several inputs, or a folder, need --out-dir"));
    }
    if (!options.output.empty()) {
        throw CLI::ValidationError(
            "-o takes one input; with --out-dir each output is named "
            "after its input");
    }
    if (!options.render.empty() || options.report || !options.finale.empty()) {
        throw CLI::ValidationError("--render, --report and --finale take one input");
    }
    // An empty suffix would give an output its input's own name whenever the extension is kept,
    // and a '/' would move it out of its folder.
    if (options.suffix.empty() || options.suffix.find('/') != std::string::npos) {
        throw CLI::ValidationError("--suffix: must be some text without a /");
    }
    cantilexia::BatchRequest batch;
    batch.inputs = options.inputs;
    batch.outDir = options.outDir;
    batch.recursive = options.recursive;
    batch.suffix = options.suffix;
    if (options.format == "mxl") batch.format = cantilexia::ScoreFormat::kArchive;
    if (options.format == "musicxml") batch.format = cantilexia::ScoreFormat::kMusicXml;
    batch.jobs = options.jobs;
    batch.quiet = options.quiet;
    batch.verbose = options.verbose;
    batch.maxSize = options.maxSize;
    // Forwarded to every run: style and size always, region options only when given, and -q when
    // quiet; -v is not passed on.
    batch.runOptions = {"--style", options.style, "--max-size", std::to_string(options.maxSize)};
    for (const auto& [name, value] :
         {std::pair<const char*, const std::string*>{"--measures", &options.measures},
          {"--staves", &options.staves},
          {"--start-position", &options.startPosition},
          {"--end-position", &options.endPosition}}) {
        if (!value->empty()) batch.runOptions.insert(batch.runOptions.end(), {name, *value});
    }
    if (options.quiet) batch.runOptions.push_back("-q");
    return batch;
}

}  // namespace

int main(int argc, char** argv) {
    cantilexia::InstallScratchCleanup();
    CLI::App app{
        "Letter-name noteheads for MusicXML scores, applied by the Zv Cantilexia "
        "plug-in in a simulated Finale host.",
        "cantilexia"};
    app.set_version_flag("--version", kVersion);
    // Exactly one of apply, demo or serve must be given.
    app.require_subcommand(1);
    // Usage errors read like every other message of the program.
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("cantilexia: ") + error.what() + " (see cantilexia --help)\n";
    });
    Options options;
    CLI::App* apply = app.add_subcommand(
        "apply", "Process scores (.musicxml, .xml or .mxl; folders of them; - for standard input)");
    // required means at least one INPUT.
    apply->add_option("INPUT", options.inputs, "The scores to read")->required();
    AddCommonOptions(*apply, options);
    AddBatchOptions(*apply, options);
    CLI::App* demo = app.add_subcommand("demo", "Process the built-in demo score");
    AddCommonOptions(*demo, options);
    ServeCommand serveCommand;
    CLI::App* serve = app.add_subcommand(
        "serve", "Show a page in the browser, on this computer only, to process scores");
    AddServeOptions(*serve, serveCommand);

    cantilexia::ProcessRequest request;
    bool batch = false;
    cantilexia::BatchRequest batchRequest;
    try {
        // RequestOf and BatchRequestOf run inside this try so their errors print like CLI11's own.
        app.parse(argc, argv);
        request = RequestOf(options);
        batch = apply->parsed() && IsBatch(options);
        if (batch) batchRequest = BatchRequestOf(options);
    } catch (const CLI::ParseError& error) {
        // app.exit prints the message, or help or version, and returns 0 for those last two; any
        // other status becomes kUsageError.
        const int status = app.exit(error);
        return status == 0 ? 0 : kUsageError;
    }

    simhost::PresentAs("FINALE.EXE");
    try {
        if (serve->parsed()) return Serve(serveCommand);
        if (batch) return cantilexia::RunBatch(batchRequest);
        if (demo->parsed()) return Run(cantilexia::DemoScore(), request, options);
        // apply with one file reads only its first input, within the size limit.
        return Run(cantilexia::ReadScoreFile(options.inputs.front(), options.maxSize), request,
                   options);
    } catch (const cantilexia::ToolError& error) {
        std::fprintf(stderr, "cantilexia: %s\n", error.what());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cantilexia: internal error: %s\n", error.what());
    }
    return 1;
}
