// Where the nodes of a document parsed in place lie in the text it was parsed
// from: the start of a node's markup, of an element's end tag, of the node
// after an element. The parser writes the ends of names and values into its
// text, but leaves every tag's first character and every end tag as written,
// so these places are those of the text as written.
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace cantilexia {

// Where a stretch of the parsed text lies in the score's text: offsets from
// `from` on lie at `to + (offset - from)`, up to the next shift.
struct TextShift {
    std::size_t from = 0;
    std::size_t to = 0;
};

class NodePlaces {
  public:
    // `text`: the text the document was parsed from, in place; `shifts`
    // (ascending) where it lies in the score's text, when it is not the
    // score's text itself.
    explicit NodePlaces(std::string_view text, std::vector<TextShift> shifts = {})
        : text_(text), shifts_(std::move(shifts)) {}

    // Offsets below are in the score's text.

    // The offset of the '<' that starts the node (of its text, for text);
    // npos when the parser keeps no place for it.
    std::size_t StartOf(const pugi::xml_node& node) const;
    // The offset of the element's end tag; npos for an element that has
    // neither children nor text (it may have been written as one tag).
    std::size_t EndTagOf(const pugi::xml_node& element) const;
    // Where the node after the element starts: its next sibling, or its
    // parent's end tag.
    std::size_t NextAfter(const pugi::xml_node& element) const;

    static constexpr std::size_t npos = std::string_view::npos;

  private:
    // The offset just past the last name or value the node holds itself.
    std::size_t DataEndOf(const pugi::xml_node& node) const;
    std::size_t EndOf(const char* inText) const;
    // Whether "/name" stands at `slash`, its name ended there.
    bool ClosesAt(std::size_t slash, std::string_view name) const;
    std::size_t InScore(std::size_t offset) const;

    std::string_view text_;
    std::vector<TextShift> shifts_;
};

}  // namespace cantilexia
