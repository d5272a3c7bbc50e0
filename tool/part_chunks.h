// A partwise score's parts found by their tags, so that each can be parsed on
// its own and the parsed document never holds more than one part: the text
// of each <part> element, and the text around them (the root, the part list)
// with a stand-in element in place of each part. Found by the tags alone,
// the parts are only candidates: they are what they seem when the text
// around them parses with every stand-in a child of the root element and each
// part parses as a single <part> element; otherwise the score is parsed whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "node_places.h"

namespace cantilexia {

// The name of the stand-ins; its attribute is the part's index.
inline constexpr std::string_view kPartStandIn = "cantilexia-part";

struct PartText {
    std::size_t begin = 0;  // the '<' of "<part"
    std::size_t end = 0;    // just past the '>' of its end tag
};

struct SplitScore {
    std::vector<PartText> parts;
    // The text around the parts, with a stand-in for each, and where its
    // stretches lie in the score's text.
    std::string around;
    std::vector<TextShift> shifts;
};

// Nothing when the text holds no part with an end tag of its own, or holds a
// NUL.
std::optional<SplitScore> SplitParts(const std::string& text);

}  // namespace cantilexia
