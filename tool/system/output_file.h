// Writing what a run produces. Every output of a run (the processed score,
// pictures) is first collected as an OutputFile, then all are committed
// together at the end, once all requested work has succeeded:
// - "-" (or an empty path) is standard output;
// - a symbolic link is followed to the file it names;
// - a device, a FIFO or anything else that is not a regular file (e.g.
//   /dev/null) is opened and written in place, never replaced;
// - a regular file (new or existing) is written whole or not at all: the
//   bytes go into an unnamed file in the target's folder (O_TMPFILE; where
//   the file system lacks it, a hidden temporary file that an interruption
//   removes), which is then put in the target's place in one rename. It
//   keeps the existing file's permissions (and, where allowed, owner and
//   group); a new file gets the usual 0666 less the umask;
// - an existing regular file with more than one hard link is written in
//   place instead, so that every name of it sees the new contents (that
//   write is not atomic).
// All files are prepared (written to their unnamed files) before the first
// one is put in place, so a missing folder, a full disk or a refusal stops
// the commit before any target has changed.
#pragma once

#include <string>
#include <vector>

namespace cantilexia {

// A file the tool writes once all its work has succeeded.
struct OutputFile {
    std::string path;
    std::string bytes;
};

// Throws ToolError naming the path on failure.
void WriteOutputs(const std::vector<OutputFile>& files);

// One output alone.
void WriteOutput(const std::string& path, const std::string& bytes);

}  // namespace cantilexia
