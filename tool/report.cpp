/*
 * Turns a processed score into text: a table of the region's notes in reading order and a summary
 * of counts by outcome, glyph class and staff. Each NoteResult indexes the imported score's notes.
 * Measure numbers and beat types are looked up at the 1-based measure minus one, with a fallback
 * when the lists are shorter.
 */
#include "report.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "records.h"

namespace cantilexia {
namespace {

// Gives the letter, one '#' per sharp or 'b' per flat, '~' for a microtonal note, then the octave;
// step F, alter -2, octave 3 gives Fbb3.
std::string PitchText(const ImportedNote& note) {
    if (note.kind == NoteKind::kRest) return "rest";
    if (note.kind == NoteKind::kUnpitched) return "unpitched";
    std::string text(1, note.pitch.step);
    for (int k = 0; k < note.pitch.alter; ++k) text += '#';
    for (int k = 0; k > note.pitch.alter; --k) text += 'b';
    if (note.kind == NoteKind::kMicrotonal) text += "~";
    return text + std::to_string(note.pitch.octave);
}

// A lettered result dereferences its glyph, so it must carry one; the final return is reached only
// for a value no case lists.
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

// The character is printed as at least four uppercase hex digits, so 0x41 prints as 0x0041,
// followed by the glyph class name.
std::string GlyphText(const NoteResult& result) {
    if (!result.glyph) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "0x%04X %s", result.character,
                  GlyphClassName(result.glyph->glyphClass));
    return text;
}

// 1 for the first beat; a beat of the time signature's note value.
std::string BeatText(std::int32_t position, int beatType) {
    // Position is in units where kWholeNoteUnits is a whole note, so half of it with beatType 4
    // gives 1 + 0.5 * 4 = beat 3.
    const double beat = 1.0 + position * beatType / double{kWholeNoteUnits};
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", beat);
    std::string trimmed = text;
    // Trailing zeros go first, then a bare point: 2.500 becomes 2.5, and 3.000 becomes 3.
    trimmed.erase(trimmed.find_last_not_of('0') + 1);
    if (trimmed.back() == '.') trimmed.pop_back();
    return trimmed;
}

// "quarter", "dotted half", "double-dotted eighth"; otherwise in quarters.
std::string NoteValueText(std::int32_t units) {
    constexpr std::pair<std::int32_t, const char*> kValues[] = {
        {32768, "maxima"}, {16384, "long"}, {8192, "breve"}, {4096, "whole"}, {2048, "half"},
        {1024, "quarter"}, {512, "eighth"}, {256, "16th"},   {128, "32nd"},   {64, "64th"},
        {32, "128th"},     {16, "256th"},   {8, "512th"},    {4, "1024th"}};
    // Each base is tried plain, dotted (one and a half times) and double-dotted (one and three
    // quarters): 1536 is a dotted quarter and 1792 a double-dotted one. Values that match none are
    // printed as a count of quarters.
    for (const auto& [base, name] : kValues) {
        if (units == base) return name;
        if (units == base + base / 2) return std::string("dotted ") + name;
        if (units == base + base / 2 + base / 4) return std::string("double-dotted ") + name;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.3g quarters", units / double{kQuarterNoteUnits});
    return text;
}

const char* StyleName(NamingStyle style) {
    return style == NamingStyle::kNorthern ? "Northern European names" : "English names";
}

}  // namespace

void PrintNoteTable(std::FILE* out, const ProcessedScore& processed) {
    std::fprintf(out, "%-7s %-5s %-5s %-6s %-20s %-6s %-24s %s\n", "measure", "staff", "voice",
                 "beat", "note value", "pitch", "letter", "glyph");
    // The region's notes measure by measure, then staff by staff, as a reader
    // goes through the score.
    std::vector<const NoteResult*> order;
    for (const NoteResult& result : processed.results) {
        if (result.inRegion) order.push_back(&result);
    }
    const ImportedScore& score = processed.score;
    const auto& notes = score.notes;
    // The stable sort keeps the results' own order among notes with equal measure, staff, layer
    // and position.
    std::stable_sort(order.begin(), order.end(), [&](const NoteResult* a, const NoteResult* b) {
        const ImportedNote& x = notes[a->note];
        const ImportedNote& y = notes[b->note];
        return std::tie(x.measure, x.staff, x.layer, x.position) <
               std::tie(y.measure, y.staff, y.layer, y.position);
    });
    for (const NoteResult* ordered : order) {
        const NoteResult& result = *ordered;
        const ImportedNote& note = notes[result.note];
        // A measure past the recorded lists shows "?" and is given a beat type of 4.
        const auto measure = static_cast<std::size_t>(note.measure - 1);
        const std::string number =
            measure < score.measureNumbers.size() ? score.measureNumbers[measure] : "?";
        const int beatType =
            measure < score.measureBeatTypes.size() ? score.measureBeatTypes[measure] : 4;
        std::string value = NoteValueText(note.duration);
        if (note.grace) value = "grace " + value;
        std::string letter = OutcomeText(result);
        if (result.replacedText) letter += " (own text replaced)";
        std::fprintf(out, "%-7s %-5d %-5s %-6s %-20s %-6s %-24s %s\n", number.c_str(), note.staff,
                     note.voice.c_str(), BeatText(note.position, beatType).c_str(), value.c_str(),
                     PitchText(note).c_str(), letter.c_str(), GlyphText(result).c_str());
    }
}

// Counts lettered and fallback results whether or not they lie in the region; each comparison adds
// 0 or 1.
int NotesChanged(const ProcessedScore& processed) {
    int changed = 0;
    for (const NoteResult& result : processed.results) {
        changed +=
            result.outcome == NoteOutcome::kLettered || result.outcome == NoteOutcome::kFallback;
    }
    return changed;
}

void PrintSummary(std::FILE* out, const ProcessedScore& processed) {
    std::array<int, kGlyphClassCount> byClass{};
    std::map<std::int16_t, int> byStaff;
    std::map<NoteOutcome, int> byOutcome;
    int replaced = 0;
    // Rests and notes left alone count where they lie in the region.
    for (const NoteResult& result : processed.results) {
        // Every outcome other than rest and left-alone is counted in or out of the region, and
        // replaced texts are counted for every result.
        const bool counted = result.inRegion || (result.outcome != NoteOutcome::kRest &&
                                                 result.outcome != NoteOutcome::kLeftAlone);
        if (counted) ++byOutcome[result.outcome];
        replaced += result.replacedText ? 1 : 0;
        // Only changed notes are tallied by glyph class and staff, and both outcomes dereference
        // the glyph.
        if (result.outcome == NoteOutcome::kLettered || result.outcome == NoteOutcome::kFallback) {
            ++byClass[static_cast<std::size_t>(result.glyph->glyphClass)];
            ++byStaff[processed.score.notes[result.note].staff];
        }
    }
    const EREGION& r = processed.region;
    const ImportedScore& score = processed.score;
    const auto numberOf = [&](std::int16_t measure) {
        const auto index = static_cast<std::size_t>(measure - 1);
        return index < score.measureNumbers.size() ? score.measureNumbers[index]
                                                   : std::to_string(measure);
    };
    std::fprintf(out, "%s: %s, measures %s-%s, staves %d-%d\n", score.name.c_str(),
                 StyleName(processed.style), numberOf(r.startMeasure).c_str(),
                 numberOf(r.endMeasure).c_str(), r.startSlot, r.endSlot);
    // Lookups of outcomes never seen insert zero, and the line reports only glyph classes 0, 1 and
    // 2.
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
    int standIns = 0;
    for (std::int16_t m = r.startMeasure; m <= r.endMeasure; ++m) {
        const auto index = static_cast<std::size_t>(m - 1);
        standIns += index < score.measureKeyStandsIn.size() && score.measureKeyStandsIn[index];
    }
    if (standIns != 0) {
        std::fprintf(out,
                     "  measures in a key the host cannot hold, stored in the nearest it holds "
                     "(letters as written): %d\n",
                     standIns);
    }
    if (const int unchanged = byOutcome[NoteOutcome::kUnchanged]; unchanged != 0) {
        std::fprintf(out, "  notes in the region the plug-in did not change: %d\n", unchanged);
    }
}

}  // namespace cantilexia
