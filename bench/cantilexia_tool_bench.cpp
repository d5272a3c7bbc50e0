// The command-line tool's work on a large generated score: MusicXML import
// into the simulated host, the command through the plug-in's entry points,
// and the export with a notehead text per note; against the floor of parsing
// and writing the same file with the XML library alone.
//
//   cantilexia_tool_bench [--notes N] [--markdown]
//
// Fails (exit 1) when a pitched note of the score comes back without its
// letter, or the run leaves frames live or misuses the host (the tool itself
// refuses such a run).
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "generated_musicxml.h"
#include "presentation.h"
#include "score_processing.h"
#include "tool_error.h"

namespace bench {
namespace {

// The XML library alone: parse with the tool's options, write the root as the
// tool writes it.
std::size_t ParseAndWrite(const std::string& text) {
    pugi::xml_document document;
    constexpr unsigned kParseOptions =
        (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
    if (!document.load_buffer(text.data(), text.size(), kParseOptions)) return 0;
    std::ostringstream out;
    document.document_element().print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str().size();
}

int Run(std::int64_t wanted, bool markdown) {
    simhost::PresentAs("FINALE.EXE");
    const GeneratedMusicXml score = GenerateMusicXml(wanted);
    const double notes = static_cast<double>(score.notes);

    // Two rounds of each, alternately; the fastest counts.
    constexpr int kRounds = 2;
    double floorSeconds = 0;
    double toolSeconds = 0;
    std::size_t floorBytes = 0;
    std::size_t lettered = 0;
    std::size_t outputBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Stopwatch floorClock;
        floorBytes = ParseAndWrite(score.text);
        const double floorRound = floorClock.Seconds();
        floorSeconds = round == 0 ? floorRound : std::min(floorSeconds, floorRound);

        const Stopwatch toolClock;
        lettered = 0;
        try {
            const cantilexia::ProcessedScore processed =
                cantilexia::ProcessScore({"generated.musicxml", score.text}, {});
            outputBytes = processed.output.size();
            for (const cantilexia::NoteResult& result : processed.results) {
                if (result.outcome == cantilexia::NoteOutcome::kLettered ||
                    result.outcome == cantilexia::NoteOutcome::kFallback) {
                    ++lettered;
                }
            }
        } catch (const cantilexia::ToolError& error) {
            std::printf("FAILED: %s\n", error.what());
            std::printf("0 passed, 1 failed\n");
            return 1;
        }
        const double toolRound = toolClock.Seconds();
        toolSeconds = round == 0 ? toolRound : std::min(toolSeconds, toolRound);
    }
    const std::int64_t peak = PeakResidentBytes();

    int failures = 0;
    if (floorBytes == 0) {
        std::printf("FAILED: the XML library could not read the generated score\n");
        ++failures;
    }
    if (lettered != static_cast<std::size_t>(score.notes)) {
        std::printf("FAILED: %zu of %" PRId64 " notes came back with a notehead\n", lettered,
                    score.notes);
        ++failures;
    }
    const double ratio = toolSeconds / floorSeconds;
    std::printf("Score: %" PRId64 " notes, %" PRId64
                " rests, 15 parts x %d measures, %.1f MiB of "
                "MusicXML (%.1f MiB written back)\n",
                score.notes, score.rests, score.measures,
                static_cast<double>(score.text.size()) / (1024.0 * 1024.0),
                static_cast<double>(outputBytes) / (1024.0 * 1024.0));
    std::printf("fastest of %d rounds, alternately:\n", kRounds);
    std::printf("tool (import + command + export): %.3f s, %.0f notes/s\n", toolSeconds,
                notes / toolSeconds);
    std::printf("floor (XML library: parse + write): %.3f s, %.0f notes/s\n", floorSeconds,
                notes / floorSeconds);
    std::printf("tool / floor: %.2f\n", ratio);
    std::printf("peak memory (max RSS): %s\n", Mebibytes(peak).c_str());
    if (markdown) {
        std::printf("| %" PRId64 " | %.1f MiB | %.0f | %.0f | %.2f | %s |\n", score.notes,
                    static_cast<double>(score.text.size()) / (1024.0 * 1024.0), notes / toolSeconds,
                    notes / floorSeconds, ratio, Mebibytes(peak).c_str());
    }
    std::printf("%d passed, %d failed\n", failures == 0 ? 1 : 0, failures == 0 ? 0 : 1);
    return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    std::int64_t notes = 100000;
    bool markdown = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--notes" && i + 1 < argc) {
            notes = std::stoll(argv[++i]);
        } else if (option == "--markdown") {
            markdown = true;
        } else {
            std::fprintf(stderr, "usage: cantilexia_tool_bench [--notes N] [--markdown]\n");
            return 2;
        }
    }
    return bench::Run(notes, markdown);
}
