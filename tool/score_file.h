// Reading a score: a MusicXML file (.musicxml, .xml) as it is, or the score
// inside a compressed MusicXML archive (.mxl), found through the archive's
// container file; from a path, or from standard output's twin, standard
// input ("-"). Writing a compressed MusicXML archive of a score.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cantilexia {

// The most bytes a score file, and each entry of an archive as it inflates,
// may hold unless the user allows more.
constexpr std::uint64_t kDefaultMaxSize = std::uint64_t{512} << 20;

enum class ScoreFormat { kMusicXml, kArchive };

struct ScoreSource {
    std::string name;  // for messages: the path, and inside an archive the score's entry
    std::string text;  // the score's XML bytes
    ScoreFormat format = ScoreFormat::kMusicXml;  // what the file was
};

// Throws ToolError for a missing or unreadable file, a file or archive entry
// larger than `maxSize` bytes, an archive that cannot be read, or an archive
// without a score. "-" reads standard input.
ScoreSource ReadScoreFile(const std::string& path, std::uint64_t maxSize = kDefaultMaxSize);

// The same as ReadScoreFile for bytes already read; `name` is for messages.
ScoreSource ReadScoreBytes(const std::string& name, std::string bytes,
                           std::uint64_t maxSize = kDefaultMaxSize);

// A compressed MusicXML archive holding `score` as the entry `entryName`:
// the entry "mimetype" first and stored, META-INF/container.xml naming the
// score, the score compressed. The same inputs give the same bytes.
std::string WriteScoreArchive(const std::string& entryName, const std::string& score);

// The line (from 1) of a byte offset into the text.
int LineOfOffset(const std::string& text, std::ptrdiff_t offset);

}  // namespace cantilexia
