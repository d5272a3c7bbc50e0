// Reading a whole file into memory, bounded: a score, a picture LilyPond
// wrote, a job's result. Outputs are written through output_file.h, whole or
// not at all.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace cantilexia {

constexpr std::uint64_t kNoSizeLimit = std::numeric_limits<std::uint64_t>::max();

// The file's bytes as they are; "-" reads standard input. Throws ToolError
// naming the file when it cannot be opened or read, is a folder, or holds
// more than `maxSize` bytes (found while reading, so a file that grows or a
// stream without a size is bounded too).
std::string ReadWholeFile(const std::string& path, std::uint64_t maxSize = kNoSizeLimit);

// "536870912 bytes (--max-size)": a limit as the messages name it.
std::string SizeLimitText(std::uint64_t maxSize);

}  // namespace cantilexia
