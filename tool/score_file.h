// Reading a score from disk: a MusicXML file (.musicxml, .xml) as it is, or
// the score inside a compressed MusicXML archive (.mxl), found through the
// archive's container file.
#pragma once

#include <cstddef>
#include <string>

namespace cantilexia {

struct ScoreSource {
    std::string name;  // for messages: the path, and inside an archive the score's entry
    std::string text;  // the score's XML bytes
};

// Throws ToolError for a missing or unreadable file, an archive that cannot
// be read, or an archive without a score.
ScoreSource ReadScoreFile(const std::string& path);

// The line (from 1) of a byte offset into the text.
int LineOfOffset(const std::string& text, std::ptrdiff_t offset);

}  // namespace cantilexia
