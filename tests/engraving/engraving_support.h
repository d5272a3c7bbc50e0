// Shared by the picture tests: the heads an SVG picture draws, and the head
// each processed note's notehead record names.
#pragma once

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "score_processing.h"

namespace engraving_test {

// One drawn head of an SVG picture: its data-head attribute and the text
// drawn inside it (the letter, or "?" for a head without one).
struct DrawnHead {
    std::string name;
    std::string text;
};

// The heads of a picture by the index of their note among the score's notes.
inline std::map<std::size_t, DrawnHead> DrawnHeads(const std::string& svg) {
    std::map<std::size_t, DrawnHead> heads;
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
        heads[std::stoul((*match)[1].str())] = head;
    }
    return heads;
}

// The head a processed note's record names: "C", "F-sharp", "B-flat", "H",
// or "none" for a glyph without a letter; empty for a note that has no
// letter-name head.
inline std::string RecordedHead(const cantilexia::NoteResult& result) {
    if (!result.glyph) return "";
    if (result.outcome == cantilexia::NoteOutcome::kFallback) return "none";
    if (result.outcome != cantilexia::NoteOutcome::kLettered) return "";
    std::string name = result.glyph->letter;
    if (result.glyph->accidental > 0) name += "-sharp";
    if (result.glyph->accidental < 0) name += "-flat";
    return name;
}

// The letter drawn inside a head: "?" for a head without one, otherwise the
// letter of its name (the sharp or flat is a music glyph).
inline std::string LetterOf(const std::string& name) {
    return name == "none" ? "?" : name.substr(0, 1);
}

}  // namespace engraving_test
