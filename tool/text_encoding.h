// The score's text as the tool works on it: UTF-8. A file in UTF-16 or
// UTF-32 (either byte order, with or without a byte-order mark) or in an
// 8-bit encoding its XML declaration names (ISO-8859-1, windows-1252, ...)
// is converted before parsing, so that offsets, line numbers and the bytes
// kept before the root element all refer to one text, and the declaration is
// made to say UTF-8, which is what the tool writes.
#pragma once

#include <string>

namespace cantilexia {

struct DecodedText {
    std::string text;      // UTF-8; a UTF-8 byte-order mark of the file is kept
    std::string encoding;  // the file's encoding, e.g. "UTF-8", "UTF-16LE", "ISO-8859-1"
};

// `name` is for messages. Throws ToolError for an encoding the system cannot
// convert and for bytes that are not valid in the file's encoding (naming
// the line).
DecodedText DecodeToUtf8(const std::string& name, std::string bytes);

}  // namespace cantilexia
