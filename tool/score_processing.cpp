/*
 * Runs one score through the whole process: it resets the shared simulated host, imports the score
 * into the host's document, and turns the user's selection into an EREGION. It then runs the
 * naming command, in the linked plug-in or in an external program, reads the notehead records back
 * as per-note results, and serializes the score. The selection is checked against the imported
 * score, so the import must come first; the region then drives both the command and
 * ApplyNoteheads. Each stage's elapsed time is recorded, and warnings about a selection that names
 * nothing are added last.
 */
#include "score_processing.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "musicxml_import.h"
#include "plugin_run.h"
#include "records.h"
#include "simhost.h"
#include "tool_error.h"

namespace cantilexia {
namespace {

// The largest std::int32_t, the end position used when the user chooses none.
constexpr std::int32_t kMeasureEnd = 0x7FFFFFFF;

std::pair<int, int> CheckedRange(const std::optional<std::pair<int, int>>& chosen, int count,
                                 const std::string& scoreName, const char* what) {
    // Without a choice the whole range 1..count is used. The order check comes before the bounds
    // check, so 5-2 is reported as reversed even when 5 is past the end.
    const std::pair<int, int> range = chosen.value_or(std::pair<int, int>{1, count});
    if (range.first > range.second) {
        throw ToolError(scoreName + ": reversed range: " + what + " " +
                        std::to_string(range.first) + "-" + std::to_string(range.second));
    }
    if (range.first < 1 || range.second > count) {
        throw ToolError(scoreName + ": selection outside the score: " + what + " " +
                        std::to_string(range.first) + "-" + std::to_string(range.second) +
                        " (the score has " + std::to_string(count) + " " + what + ")");
    }
    return range;
}

// Where the score names no measure as asked, the message says how its
// measures are numbered.
std::string NumberingOf(const ImportedScore& score) {
    if (score.measureNumbers.empty()) return "the score has no measures";
    return "the score's measures are numbered " + score.measureNumbers.front() + " to " +
           score.measureNumbers.back();
}

// The first measure from `from` on whose own number is `number`; the last
// such measure when `last` is set.
std::optional<int> FindMeasure(const ImportedScore& score, const std::string& number,
                               std::size_t from, bool last) {
    std::optional<int> found;
    for (std::size_t index = from; index < score.measureNumbers.size(); ++index) {
        if (score.measureNumbers[index] != number) continue;
        // The index is stored from 1. With `last` set the scan goes on overwriting, so it ends on
        // the final match.
        found = static_cast<int>(index) + 1;
        if (!last) break;
    }
    return found;
}

// A measure number written as a plain integer; none for "12a" or "X1".
std::optional<long> PlainNumber(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // strtol must use up the whole text: "12a" stops at 'a' and gives none, while "12" gives 12.
    if (text.empty() || *end != '\0') return std::nullopt;
    return value;
}

// The measures FIRST-LAST by the score's own numbers: FIRST is the first
// measure numbered so, LAST the last measure numbered so at or after it.
std::pair<int, int> MeasuresOfSelection(const ImportedScore& score,
                                        const std::pair<std::string, std::string>& chosen) {
    const auto first = FindMeasure(score, chosen.first, 0, false);
    if (!first) {
        throw ToolError(score.name + ": selection outside the score: no measure numbered " +
                        chosen.first + " (" + NumberingOf(score) + ")");
    }
    // The search for LAST starts at FIRST itself (zero-based index first - 1), so "4-4" selects a
    // single measure.
    const auto last = FindMeasure(score, chosen.second, static_cast<std::size_t>(*first - 1), true);
    if (!last) {
        const auto from = PlainNumber(chosen.first);
        const auto to = PlainNumber(chosen.second);
        // Take measures numbered 1 to 8: "5-3" is reversed because measure 3 exists before 5, and
        // "5-20" is outside the score. A missing LAST that is a plain integer below FIRST, like
        // "5-0", also counts as reversed.
        if (FindMeasure(score, chosen.second, 0, false) || (from && to && *to < *from)) {
            throw ToolError(score.name + ": reversed range: measure " + chosen.second +
                            " comes before measure " + chosen.first);
        }
        throw ToolError(score.name + ": selection outside the score: no measure numbered " +
                        chosen.second + " (" + NumberingOf(score) + ")");
    }
    return {*first, *last};
}

}  // namespace

EREGION RegionOfSelection(const ImportedScore& score, const Selection& selection) {
    const std::pair<int, int> measures = selection.measures
                                             ? MeasuresOfSelection(score, *selection.measures)
                                             : std::pair<int, int>{1, score.measureCount};
    const auto staves =
        CheckedRange(selection.staves, static_cast<int>(score.staves.size()), score.name, "staves");
    EREGION region{};
    // Slots are the staves, counted from 1 in score order.
    region.startSlot = static_cast<std::int16_t>(staves.first);
    region.endSlot = static_cast<std::int16_t>(staves.second);
    region.startMeasure = static_cast<std::int16_t>(measures.first);
    region.endMeasure = static_cast<std::int16_t>(measures.second);
    region.startPosition = selection.startPosition.value_or(0);
    region.endPosition = selection.endPosition.value_or(kMeasureEnd);
    // Positions are checked here only for their sign. A start past the length of its measure is
    // not an error; WarningsOf reports it instead.
    if (region.startPosition < 0 || region.endPosition < 0) {
        throw ToolError(score.name + ": selection outside the score: a negative position");
    }
    return region;
}

namespace {

std::string Quarters(std::int32_t units) {
    char text[32];
    // Host units become quarter notes: twice kQuarterNoteUnits prints 2, and half of it prints
    // 0.5.
    std::snprintf(text, sizeof text, "%g", units / double{kQuarterNoteUnits});
    return text;
}

std::vector<std::string> WarningsOf(const ProcessedScore& processed, const Selection& selection) {
    std::vector<std::string> warnings;
    const ImportedScore& score = processed.score;
    const EREGION& region = processed.region;
    // The zero-based index of the region's first measure.
    const auto first = static_cast<std::size_t>(region.startMeasure - 1);
    // Only a start position the user gave is warned about; the default 0 never triggers this.
    if (selection.startPosition && first < score.measureLengths.size() &&
        *selection.startPosition >= score.measureLengths[first]) {
        warnings.push_back("--start-position " + Quarters(*selection.startPosition) +
                           " lies at or past the end of measure " + score.measureNumbers[first] +
                           " (" + Quarters(score.measureLengths[first]) +
                           " quarter notes long): nothing of that measure is in the region");
    }
    bool anyNote = false;
    for (const NoteResult& result : processed.results) {
        // Only pitched notes inside the region count, so a region of nothing but rests still gets
        // the warning.
        anyNote =
            anyNote || (result.inRegion && score.notes[result.note].kind == NoteKind::kPitched);
    }
    if (!anyNote) {
        warnings.push_back(score.name + ": the region holds no notes to name (measures " +
                           score.measureNumbers[first] + "-" +
                           score.measureNumbers[static_cast<std::size_t>(region.endMeasure - 1)] +
                           ", staves " + std::to_string(region.startSlot) + "-" +
                           std::to_string(region.endSlot) + ")");
    }
    return warnings;
}

}  // namespace

ProcessedScore ProcessScore(ScoreSource source, const ProcessRequest& request) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const Clock::time_point start = Clock::now();
    // Host() is shared across runs, so it is reset before each import to start from an empty
    // document.
    simhost::SimHost& host = simhost::Host();
    host.Reset();
    ProcessedScore processed;
    processed.style = request.style;
    processed.score = ImportScore(std::move(source), host.Document(), host.maxLayers);
    processed.seconds.import = since(start);
    const Clock::time_point commandStart = Clock::now();
    processed.region = RegionOfSelection(processed.score, request.selection);
    // The style's underlying value is the plug-in's command number.
    const auto command = static_cast<std::uint32_t>(request.style);
    if (request.finale.empty()) {
        RunCommand(LinkedPlugin(), command, processed.region);
    } else {
        // An external program runs the same command on the same region; either way, the results
        // are read from the host's document next.
        RunCommandInFinale(request.finale, command, processed.region);
    }
    // ApplyNoteheads reads the records the command wrote, so it must run before the document can
    // be released below.
    processed.results = ApplyNoteheads(processed.score, host.Document(), processed.region);
    if (request.releaseHostDocument) {
        host.Document() = simhost::SimDocument();
        // The document's many small records leave their memory with the
        // allocator, which would keep it from the export's large output.
        ::malloc_trim(0);
    }
    // The command time therefore covers the region, the command, reading the results back and any
    // release.
    processed.seconds.command = since(commandStart);
    const Clock::time_point outputStart = Clock::now();
    processed.output = SerializeScore(processed.score, processed.results);
    processed.seconds.output = since(outputStart);
    // The warnings come last because they read both the results and the region.
    processed.warnings = WarningsOf(processed, request.selection);
    return processed;
}

}  // namespace cantilexia
