/*
 * Sends the tool's output to standard output, or to a named file by way of a temporary file beside
 * it that is filled, given ordinary permissions, closed and only then renamed over the path.
 */
#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tool_error.h"

namespace cantilexia {
namespace {

// Loops over partial writes and retries a write cut short by a signal; an error or a write of zero
// bytes gives false, so the loop always ends.
bool WriteAll(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

void WriteOutput(const std::string& path, const std::string& bytes) {
    if (path.empty() || path == "-") {
        if (!WriteAll(STDOUT_FILENO, bytes)) throw ToolError("cannot write to standard output");
        return;
    }
    // mkstemp replaces the six trailing X with a unique name in place, so it needs a writable,
    // NUL-terminated copy of the pattern.
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int descriptor = ::mkstemp(name.data());
    if (descriptor < 0) {
        throw ToolError(path + ": cannot write the file (" + std::strerror(errno) + ")");
    }
    // A new file gets the permissions any program's new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // mkstemp makes the file readable by its owner only; fchmod widens that to 0666 less the
    // umask, e.g. 0644 under a mask of 022.
    const bool written = WriteAll(descriptor, bytes) && ::fchmod(descriptor, 0666 & ~mask) == 0;
    const bool closed = ::close(descriptor) == 0;
    // errno is captured before remove can change it, and the temporary file is removed on every
    // failure, so no partial file is left.
    if (!written || !closed || std::rename(name.data(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(name.data());
        throw ToolError(path + ": cannot write the file (" + reason + ")");
    }
}

}  // namespace cantilexia
