// White space as XML counts it (space, tab, carriage return, line feed), and
// the ends of a name in a tag.
#pragma once

namespace cantilexia {

inline bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the character after "<name" or "</name" ends the name there (so
// that "<part" is not taken for "<part-list").
inline bool EndsTagName(char c) {
    return c == '>' || IsXmlSpace(c);
}

}  // namespace cantilexia
