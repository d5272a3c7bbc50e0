#include "part_chunks.h"

#include "xml_space.h"

namespace cantilexia {
namespace {

constexpr const char* kStart = "<part";
constexpr const char* kEnd = "</part";

}  // namespace

std::optional<SplitScore> SplitParts(const std::string& text) {
    // The parser takes a NUL for the end of its text, so a part with one
    // could seem whole on its own; XML holds none, and a score parsed whole
    // is refused at it.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    SplitScore split;
    std::size_t copied = 0;
    for (std::size_t at = FindTagAcross(text, kStart, 0); at != std::string_view::npos;
         at = FindTagAcross(text, kStart, at)) {
        const std::size_t endTag = FindTagAcross(text, kEnd, at);
        if (endTag == std::string_view::npos) break;
        const std::size_t close = text.find('>', endTag);
        if (close == std::string_view::npos) break;
        const PartText part{at, close + 1};
        split.shifts.push_back({split.around.size(), copied});
        split.around.append(text.substr(copied, part.begin - copied));
        split.shifts.push_back({split.around.size(), part.begin});
        split.around += '<';
        split.around += kPartStandIn;
        split.around += " n=\"" + std::to_string(split.parts.size()) + "\"/>";
        copied = part.end;
        split.parts.push_back(part);
        at = part.end;
    }
    if (split.parts.empty()) return std::nullopt;
    split.shifts.push_back({split.around.size(), copied});
    split.around.append(text.substr(copied));
    return split;
}

}  // namespace cantilexia
