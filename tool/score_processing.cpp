#include "score_processing.h"

#include "musicxml_import.h"
#include "plugin_run.h"
#include "simhost.h"
#include "tool_error.h"

namespace cantilexia {
namespace {

constexpr std::int32_t kMeasureEnd = 0x7FFFFFFF;

std::pair<int, int> CheckedRange(const std::optional<std::pair<int, int>>& chosen, int count,
                                 const std::string& scoreName, const char* what) {
    const std::pair<int, int> range = chosen.value_or(std::pair<int, int>{1, count});
    if (range.first < 1 || range.first > range.second || range.second > count) {
        throw ToolError(scoreName + ": selection outside the score: " + what + " " +
                        std::to_string(range.first) + "-" + std::to_string(range.second) +
                        " (the score has " + std::to_string(count) + " " + what + ")");
    }
    return range;
}

}  // namespace

EREGION RegionOfSelection(const ImportedScore& score, const Selection& selection) {
    const auto measures =
        CheckedRange(selection.measures, score.measureCount, score.name, "measures");
    const auto staves =
        CheckedRange(selection.staves, static_cast<int>(score.staves.size()), score.name, "staves");
    EREGION region{};
    region.startSlot = static_cast<std::int16_t>(staves.first);
    region.endSlot = static_cast<std::int16_t>(staves.second);
    region.startMeasure = static_cast<std::int16_t>(measures.first);
    region.endMeasure = static_cast<std::int16_t>(measures.second);
    region.startPosition = selection.startPosition.value_or(0);
    region.endPosition = selection.endPosition.value_or(kMeasureEnd);
    if (region.startPosition < 0 || region.endPosition < 0) {
        throw ToolError(score.name + ": selection outside the score: a negative position");
    }
    return region;
}

ProcessedScore ProcessScore(ScoreSource source, const ProcessRequest& request) {
    simhost::SimHost& host = simhost::Host();
    host.Reset();
    ProcessedScore processed;
    processed.style = request.style;
    processed.score = ImportScore(std::move(source), host.Document(), host.maxLayers);
    processed.region = RegionOfSelection(processed.score, request.selection);
    const auto command = static_cast<std::uint32_t>(request.style);
    if (request.finale.empty()) {
        RunCommand(LinkedPlugin(), command, processed.region);
    } else {
        RunCommandInFinale(request.finale, command, processed.region);
    }
    processed.results = ApplyNoteheads(processed.score, host.Document(), processed.region);
    processed.output = SerializeScore(processed.score);
    return processed;
}

}  // namespace cantilexia
