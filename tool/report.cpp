#include "report.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace cantilexia {
namespace {

std::string PitchText(const ImportedNote& note) {
    if (note.kind == NoteKind::kRest) return "rest";
    if (note.kind == NoteKind::kUnpitched) return "unpitched";
    std::string text(1, note.pitch.step);
    for (int k = 0; k < note.pitch.alter; ++k) text += '#';
    for (int k = 0; k > note.pitch.alter; --k) text += 'b';
    if (note.kind == NoteKind::kMicrotonal) text += "~";
    return text + std::to_string(note.pitch.octave);
}

std::string OutcomeText(const NoteResult& result) {
    switch (result.outcome) {
        case NoteOutcome::kLettered: {
            std::string text = result.glyph->letter;
            if (result.glyph->accidental > 0) text += " sharp";
            if (result.glyph->accidental < 0) text += " flat";
            return text;
        }
        case NoteOutcome::kFallback:
            return "(no letter)";
        case NoteOutcome::kRest:
            return "rest, left alone";
        case NoteOutcome::kOutside:
            return "outside the region";
        case NoteOutcome::kLeftAlone:
            return "left alone";
        case NoteOutcome::kUnchanged:
            return "NOT CHANGED";
    }
    return "?";
}

std::string GlyphText(const NoteResult& result) {
    if (!result.glyph) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "0x%04X %s", result.character,
                  GlyphClassName(result.glyph->glyphClass));
    return text;
}

const char* StyleName(NamingStyle style) {
    return style == NamingStyle::kNorthern ? "Northern European names" : "English names";
}

}  // namespace

void PrintNoteTable(std::FILE* out, const ProcessedScore& processed) {
    std::fprintf(out, "measure staff voice layer position duration pitch  glyph         result\n");
    // Measure by measure, then staff by staff, as a reader goes through the score.
    std::vector<const NoteResult*> order;
    for (const NoteResult& result : processed.results) order.push_back(&result);
    const auto& notes = processed.score.notes;
    std::stable_sort(order.begin(), order.end(), [&](const NoteResult* a, const NoteResult* b) {
        const ImportedNote& x = notes[a->note];
        const ImportedNote& y = notes[b->note];
        return std::tie(x.measure, x.staff, x.layer, x.position) <
               std::tie(y.measure, y.staff, y.layer, y.position);
    });
    for (const NoteResult* ordered : order) {
        const NoteResult& result = *ordered;
        const ImportedNote& note = notes[result.note];
        std::fprintf(out, "%7d %5d %5s %5d %8d %8d %-6s %-13s %s%s%s\n", note.measure, note.staff,
                     note.voice.c_str(), note.layer, note.position, note.duration,
                     PitchText(note).c_str(), GlyphText(result).c_str(),
                     OutcomeText(result).c_str(), note.grace ? " (grace)" : "",
                     result.replacedText ? " (its own text replaced)" : "");
    }
}

void PrintSummary(std::FILE* out, const ProcessedScore& processed) {
    std::array<int, kGlyphClassCount> byClass{};
    std::map<std::int16_t, int> byStaff;
    std::map<NoteOutcome, int> byOutcome;
    int replaced = 0;
    for (const NoteResult& result : processed.results) {
        ++byOutcome[result.outcome];
        replaced += result.replacedText ? 1 : 0;
        if (result.outcome == NoteOutcome::kLettered || result.outcome == NoteOutcome::kFallback) {
            ++byClass[static_cast<std::size_t>(result.glyph->glyphClass)];
            ++byStaff[processed.score.notes[result.note].staff];
        }
    }
    const EREGION& r = processed.region;
    std::fprintf(out, "%s: %s, measures %d-%d, staves %d-%d\n", processed.score.name.c_str(),
                 StyleName(processed.style), r.startMeasure, r.endMeasure, r.startSlot, r.endSlot);
    const int changed = byOutcome[NoteOutcome::kLettered] + byOutcome[NoteOutcome::kFallback];
    std::fprintf(out, "  notes changed: %d (short %d, half %d, whole %d)\n", changed, byClass[0],
                 byClass[1], byClass[2]);
    for (const auto& [staff, count] : byStaff) {
        std::fprintf(out, "    %s: %d\n", processed.score.StaffLabel(staff).c_str(), count);
    }
    std::fprintf(out, "  fallback glyphs, no letter shown: %d\n",
                 byOutcome[NoteOutcome::kFallback]);
    std::fprintf(out, "  rests skipped: %d\n", byOutcome[NoteOutcome::kRest]);
    std::fprintf(out, "  notes outside the region: %d\n", byOutcome[NoteOutcome::kOutside]);
    if (const int alone = byOutcome[NoteOutcome::kLeftAlone]; alone != 0) {
        std::fprintf(out, "  unpitched or quarter-tone notes left alone: %d\n", alone);
    }
    if (replaced != 0) std::fprintf(out, "  notehead texts of the score replaced: %d\n", replaced);
    if (const int unchanged = byOutcome[NoteOutcome::kUnchanged]; unchanged != 0) {
        std::fprintf(out, "  notes in the region the plug-in did not change: %d\n", unchanged);
    }
}

}  // namespace cantilexia
