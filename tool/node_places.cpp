#include "node_places.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "xml_space.h"

namespace cantilexia {
namespace {

// What precedes the offset the parser keeps for a node of each kind: "<"
// before an element's name, "<?" before a processing instruction's, "<!--"
// before a comment's text, "<![CDATA[" before a section's.
std::ptrdiff_t MarkupBefore(pugi::xml_node_type type) {
    switch (type) {
        case pugi::node_element:
            return 1;
        case pugi::node_pi:
        case pugi::node_declaration:
            return 2;
        case pugi::node_comment:
            return 4;
        case pugi::node_cdata:
            return 9;
        case pugi::node_pcdata:
            return 0;
        default:
            return -1;
    }
}

}  // namespace

std::size_t NodePlaces::StartOf(const pugi::xml_node& node) const {
    const std::ptrdiff_t before = MarkupBefore(node.type());
    const std::ptrdiff_t offset = node.offset_debug();
    if (before < 0 || offset < before) return npos;
    return InScore(static_cast<std::size_t>(offset - before));
}

std::size_t NodePlaces::InScore(std::size_t offset) const {
    if (offset == npos || shifts_.empty()) return offset;
    auto shift = std::upper_bound(shifts_.begin(), shifts_.end(), offset,
                                  [](std::size_t at, const TextShift& s) { return at < s.from; });
    if (shift == shifts_.begin()) return offset;
    --shift;
    return shift->to + (offset - shift->from);
}

std::size_t NodePlaces::EndOf(const char* inText) const {
    if (inText < text_.data() || inText > text_.data() + text_.size()) return 0;
    const auto offset = static_cast<std::size_t>(inText - text_.data());
    return offset + ::strnlen(inText, text_.size() - offset);
}

std::size_t NodePlaces::DataEndOf(const pugi::xml_node& node) const {
    std::size_t end = std::max(EndOf(node.name()), EndOf(node.value()));
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        end = std::max(end, EndOf(attribute.value()));
    }
    return end;
}

bool NodePlaces::ClosesAt(std::size_t slash, std::string_view name) const {
    const std::size_t after = slash + 1 + name.size();
    return after < text_.size() && text_[slash] == '/' &&
           text_.compare(slash + 1, name.size(), name) == 0 && EndsTagName(text_[after]);
}

std::size_t NodePlaces::EndTagOf(const pugi::xml_node& element) const {
    if (!element.first_child() && *element.value() == '\0') return npos;
    // The end tag is the first of its name after everything the element holds.
    pugi::xml_node last = element;
    while (last.last_child()) last = last.last_child();
    const std::string_view name = element.name();
    const std::size_t from = DataEndOf(last);
    // Text that ends the element ends where the parser wrote over the '<'
    // of the element's own end tag.
    const bool textLast =
        last == element || (last.type() == pugi::node_pcdata && last.parent() == element);
    if (textLast && from < text_.size() && text_[from] == '\0' && ClosesAt(from + 1, name)) {
        return InScore(from);
    }
    for (std::size_t at = text_.find("</", from); at != npos; at = text_.find("</", at + 2)) {
        if (ClosesAt(at + 1, name)) return InScore(at);
    }
    return npos;
}

std::size_t NodePlaces::NextAfter(const pugi::xml_node& element) const {
    if (const pugi::xml_node next = element.next_sibling()) return StartOf(next);
    return EndTagOf(element.parent());
}

}  // namespace cantilexia
