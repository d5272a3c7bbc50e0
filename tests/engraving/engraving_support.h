// Shared by the engraving tests: small documents processed by the plug-in's
// commands, the names each processed note's head must show after the host's
// own spelling, and the heads an SVG picture holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "document_builder.h"
#include "records.h"
#include "region_support.h"
#include "sim_tags.h"
#include "simhost.h"
#include "spelled_pitch.h"
#include "zvcantilexia.h"

namespace engraving_test {

constexpr std::uint32_t kEnglish = 0;
constexpr std::uint32_t kNorthernEuropean = 1;
constexpr std::int16_t kQuarter = 1024;
constexpr std::int16_t kHalf = 2048;
constexpr std::int16_t kWhole = 4096;
constexpr std::int32_t kMeasureEnd = 0x7FFFFFFF;

inline EREGION Region(std::int16_t firstMeasure, std::int16_t lastMeasure, std::int16_t firstSlot,
                      std::int16_t lastSlot) {
    return MakeRegion(firstMeasure, 0, lastMeasure, kMeasureEnd, firstSlot, lastSlot);
}

inline std::uint32_t Invoke(std::uint32_t command, EREGION region) {
    return FinaleExtensionInvoke(0, command, &region, 0);
}

// A chord-heavy score over three measures of two staves in C major, B-flat
// major and D major: B naturals and B flats side by side, a double sharp, ties,
// a second layer, rests and every duration class.
inline void BuildChordScore() {
    simhost::DocumentBuilder score;
    score.Staves({1, 2}).Measures({0x0000, 0x00FE, 0x0002}).Layers(4).Font(23, "Finale Cantilexia");
    score.At(1, 1)
        .Chord(kQuarter, {{0}, {2}, {4}})
        .Chord(kQuarter, {{-1}, {1}, {4, -1}})
        .Chord(kHalf, {{6}, {8}, {10}});
    score.At(1, 1, 1).Note(kWhole, {{-3}});
    score.At(2, 1).Chord(kWhole, {{-7}, {-3, 1}, {-1, -1}});
    score.At(1, 2)
        .Chord(kQuarter, {{0}, {2}, {4}})
        .Chord(kQuarter, {{0, 1}, {3, 2}})
        .Rest(kQuarter)
        .Note(kQuarter, {simhost::NoteSpec(4, 0, 0, noteflags::kTie)});
    score.At(2, 2).Chord(kHalf, {{-7}, {-3}}).Chord(kHalf, {{-6}, {-4}, {-2}});
    score.At(1, 3).Note(kQuarter, {{4}}).Chord(kQuarter + kHalf, {{-1}, {1}, {5}});
    score.At(2, 3).Rest(kHalf).Chord(kHalf, {{-7, -1}, {-4}});
}

// What a processed note's head must show: the host's own spelling named in
// the command's style; "none" where no letter glyph applies.
inline std::string ExpectedHead(const harness::SpelledPitch& pitch, bool northernEuropean) {
    if (pitch.letter == 0 || pitch.alteration < -1 || pitch.alteration > 1) return "none";
    if (northernEuropean && pitch.letter == 'B') {
        if (pitch.alteration == 0) return "H";
        if (pitch.alteration < 0) return "B";
        return "none";
    }
    std::string name(1, pitch.letter);
    if (pitch.alteration > 0) name += "-sharp";
    if (pitch.alteration < 0) name += "-flat";
    return name;
}

// The heads of the processed notes of the whole measures from `first` to
// `last` on every staff, in reading order: measure, staff, layer, position,
// note. Positions from `fromPosition` on in the first measure and up to
// `toPosition` in the last.
inline std::vector<std::string> ExpectedHeads(std::int16_t first, std::int16_t last,
                                              bool northernEuropean, std::int32_t fromPosition = 0,
                                              std::int32_t toPosition = kMeasureEnd) {
    const simhost::SimDocument& document = simhost::Host().Document();
    std::vector<std::string> heads;
    for (std::int16_t measure = first; measure <= last; ++measure) {
        EDataID id{};
        id.other.cmper = static_cast<std::uint16_t>(measure);
        const auto* record =
            document.Records().Find(document.Records().KeyOf(simhost::tags::kMeasure, id));
        const std::uint16_t key =
            record == nullptr ? 0 : static_cast<std::uint16_t>((*record)[2] | ((*record)[3] << 8));
        for (std::int16_t slot = 1; slot <= document.StaffCount(); ++slot) {
            for (const auto& [where, entries] : document.AllEntries()) {
                if (where.measure != measure || where.staff != document.StaffAtSlot(slot, 0) ||
                    simhost::Host().hiddenLayers.count(where.layer) != 0) {
                    continue;
                }
                for (const EXENTRY& entry : entries) {
                    if ((entry.flags & entryflags::kNote) == 0) continue;
                    if (measure == first && entry.position < fromPosition) continue;
                    if (measure == last && entry.position > toPosition) continue;
                    for (int k = 0; k < entry.noteCount; ++k) {
                        heads.push_back(ExpectedHead(harness::SpellPitch(key, entry.notes[k]),
                                                     northernEuropean));
                    }
                }
            }
        }
    }
    return heads;
}

// One drawn head of an SVG picture: its data-head attribute and the text
// drawn inside it (the letter, or "?" for a head without one).
struct DrawnHead {
    std::string name;
    std::string text;
};

// The heads of a picture by their place in reading order.
inline std::map<int, DrawnHead> DrawnHeads(const std::string& svg) {
    std::map<int, DrawnHead> heads;
    const std::regex opening(R"re(<g id="cantilexia-note-(\d+)" data-head="([^"]*)">)re");
    for (auto match = std::sregex_iterator(svg.begin(), svg.end(), opening);
         match != std::sregex_iterator(); ++match) {
        DrawnHead head;
        head.name = (*match)[2].str();
        // The group's texts, up to its closing tag.
        std::size_t at = static_cast<std::size_t>(match->position() + match->length());
        int depth = 1;
        while (depth > 0 && at < svg.size()) {
            const std::size_t open = svg.find("<g", at);
            const std::size_t close = svg.find("</g>", at);
            const std::size_t span = svg.find("<tspan>", at);
            const std::size_t next = std::min({open, close, span});
            if (next == std::string::npos) break;
            if (next == span) {
                const std::size_t end = svg.find("</tspan>", span);
                head.text += svg.substr(span + 7, end - span - 7);
                at = end;
            } else if (next == open) {
                ++depth;
                at = open + 2;
            } else {
                --depth;
                at = close + 4;
            }
        }
        heads[std::stoi((*match)[1].str())] = head;
    }
    return heads;
}

// The names of the drawn heads in reading order.
inline std::vector<std::string> DrawnNames(const std::map<int, DrawnHead>& heads) {
    std::vector<std::string> names;
    for (const auto& [serial, head] : heads) names.push_back(head.name);
    return names;
}

}  // namespace engraving_test
