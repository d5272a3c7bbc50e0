/*
 * Reads a file, or standard input for "-", into memory in 65536-byte chunks, and checks the size
 * limit as bytes arrive rather than trusting a size known beforehand. ReadWholeFile opens and
 * checks the file, ReadDescriptor reads it, and SizeLimitText phrases the limit for messages.
 */
#include "whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tool_error.h"

namespace cantilexia {
namespace {

constexpr std::size_t kChunk = 1 << 16;

// Reads until the end, but never more than `maxSize` bytes.
std::string ReadDescriptor(int descriptor, const std::string& name, std::uint64_t maxSize) {
    std::string bytes;
    char buffer[kChunk];
    while (true) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            throw ToolError(name + ": cannot read the file (" + std::strerror(errno) + ")");
        }
        if (got == 0) return bytes;
        // Checked before appending: with a limit of 10, 8 bytes held and a 4-byte read, 12 exceeds
        // 10 and it throws without growing the string.
        if (bytes.size() + static_cast<std::size_t>(got) > maxSize) {
            throw ToolError(name + ": the file is larger than the limit of " +
                            SizeLimitText(maxSize));
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::string SizeLimitText(std::uint64_t maxSize) {
    return std::to_string(maxSize) + " bytes (--max-size)";
}

std::string ReadWholeFile(const std::string& path, std::uint64_t maxSize) {
    if (path == "-") return ReadDescriptor(STDIN_FILENO, "standard input", maxSize);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throw ToolError(path + ": cannot open the file (" + std::strerror(errno) + ")");
    }
    struct stat status {};
    // A folder opens read-only but cannot be read, so it gets its own message; if fstat fails,
    // reading goes on.
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        throw ToolError(path + ": cannot read the file (it is a folder)");
    }
    // The descriptor is closed whether reading returns or throws, and the error passes on
    // unchanged.
    try {
        std::string bytes = ReadDescriptor(descriptor, path, maxSize);
        ::close(descriptor);
        return bytes;
    } catch (...) {
        ::close(descriptor);
        throw;
    }
}

}  // namespace cantilexia
