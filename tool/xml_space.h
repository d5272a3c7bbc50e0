// White space as XML counts it (space, tab, carriage return, line feed), the
// ends of a name in a tag, and tags found in a score's text without parsing it.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace cantilexia {

inline bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the character after "<name" or "</name" ends the name there (so
// that "<part" is not taken for "<part-list").
inline bool EndsTagName(char c) {
    return c == '>' || IsXmlSpace(c);
}

// The next `tag` ("<name" or "</name") from `from` on whose name ends there
// (npos when none), searched across a whole score: the C library's strstr
// compares the tag's first two characters across the text at once, where a
// find stops at every '<' of the markup. It ends at the first NUL, where the
// XML parser ends too.
inline std::size_t FindTagAcross(const std::string& text, const char* tag, std::size_t from,
                                 bool (*endsName)(char) = EndsTagName) {
    const std::size_t length = std::strlen(tag);
    const char* begin = text.c_str();
    for (const char* at = from < text.size() ? std::strstr(begin + from, tag) : nullptr;
         at != nullptr; at = std::strstr(at + 1, tag)) {
        if (endsName(at[length])) return static_cast<std::size_t>(at - begin);
    }
    return std::string_view::npos;
}

}  // namespace cantilexia
