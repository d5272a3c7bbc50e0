// Writing the processed score: to standard output, or to a file that is
// written whole or not at all (a temporary file beside it, renamed into
// place once complete).
#pragma once

#include <string>

namespace cantilexia {

// A file the tool writes once all its work has succeeded.
struct OutputFile {
    std::string path;
    std::string bytes;
};

// "-" or an empty path: standard output. Throws ToolError on failure, leaving
// no partial file behind.
void WriteOutput(const std::string& path, const std::string& bytes);

}  // namespace cantilexia
