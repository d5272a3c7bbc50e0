#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "scratch_cleanup.h"
#include "tool_error.h"

namespace cantilexia {
namespace {

namespace fs = std::filesystem;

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

bool IsStandardOutput(const std::string& path) {
    return path.empty() || path == "-";
}

// The path a symbolic link leads to, link after link; the path itself when
// it is not a link (or does not exist yet).
fs::path FollowLinks(const std::string& given) {
    fs::path path = given;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    throw ToolError(given + ": cannot write the file (too many levels of symbolic links)");
}

// Files under /dev and /proc (/dev/stdout, /proc/self/fd/1) stand for
// something opened elsewhere: written into, never replaced.
bool IsSystemPath(const std::string& path) {
    return path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// One output on its way: where it goes and, for a replaced file, the file
// that holds its bytes until it is put in place.
class PendingOutput {
  public:
    explicit PendingOutput(const OutputFile& file) : file_(file) {}
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    ~PendingOutput() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!scratchName_.empty()) {
            ::unlink(scratchName_.c_str());
            UnregisterScratchPath(scratchToken_);
        }
    }

    void Prepare() {
        if (IsStandardOutput(file_.path)) {
            kind_ = Kind::kStandardOutput;
            return;
        }
        struct stat status {};
        const bool exists = ::stat(file_.path.c_str(), &status) == 0;
        if (exists && S_ISDIR(status.st_mode)) Fail("it is a folder");
        if (exists &&
            (!S_ISREG(status.st_mode) || status.st_nlink > 1 || IsSystemPath(file_.path))) {
            // Opened by the path given, so that the system resolves links
            // such as /dev/stdout itself.
            kind_ = Kind::kInPlace;
            target_ = file_.path;
            if (::access(target_.c_str(), W_OK) != 0) Fail(std::strerror(errno));
            return;
        }
        std::error_code error;
        target_ = exists ? fs::canonical(file_.path, error) : FollowLinks(file_.path);
        if (error) Fail(error.message());
        kind_ = Kind::kReplace;
        const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
        descriptor_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (descriptor_ < 0 && errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL) {
            if (errno == ENOENT) Fail("no folder " + folder.string());
            Fail(std::strerror(errno));
        }
        if (descriptor_ < 0) OpenNamedScratch(folder);
        const mode_t mode = exists ? (status.st_mode & 0777) : NewFileMode();
        if (!WriteAll(descriptor_, file_.bytes)) Fail(std::strerror(errno));
        if (exists) {
            // Only a privileged user may give the file away; others keep it.
            [[maybe_unused]] const int owned = ::fchown(descriptor_, status.st_uid, status.st_gid);
        }
        if (::fchmod(descriptor_, mode) != 0 || ::fsync(descriptor_) != 0) {
            Fail(std::strerror(errno));
        }
    }

    void Commit() {
        switch (kind_) {
            case Kind::kStandardOutput:
                if (!WriteAll(STDOUT_FILENO, file_.bytes)) {
                    throw ToolError(std::string("cannot write to standard output (") +
                                    std::strerror(errno) + ")");
                }
                return;
            case Kind::kInPlace: {
                // A file standing for one opened elsewhere (/dev/stdout
                // redirected to a file) is appended to, as that opening
                // decided where writing goes; a hard-linked file is rewritten.
                const int flags = IsSystemPath(file_.path) ? O_APPEND : O_TRUNC;
                const int descriptor = ::open(target_.c_str(), O_WRONLY | flags | O_CLOEXEC);
                if (descriptor < 0) Fail(std::strerror(errno));
                const bool written = WriteAll(descriptor, file_.bytes);
                const int reason = errno;
                if (::close(descriptor) != 0 || !written)
                    Fail(std::strerror(written ? errno : reason));
                return;
            }
            case Kind::kReplace:
                // A new file: the unnamed one takes the name itself, so that
                // no moment exists at which a temporary name is visible.
                if (scratchName_.empty() && ::linkat(AT_FDCWD, ProcPath().c_str(), AT_FDCWD,
                                                     target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                    return;
                }
                if (scratchName_.empty()) LinkUnnamedFile();
                if (std::rename(scratchName_.c_str(), target_.c_str()) != 0) {
                    Fail(std::strerror(errno));
                }
                UnregisterScratchPath(scratchToken_);
                scratchName_.clear();
                return;
        }
    }

  private:
    enum class Kind { kStandardOutput, kInPlace, kReplace };

    [[noreturn]] void Fail(const std::string& reason) const {
        throw ToolError(file_.path + ": cannot write the file (" + reason + ")");
    }

    std::string ScratchPattern(const fs::path& folder) const {
        return (folder / ("." + target_.filename().string() + ".cantilexia-XXXXXX")).string();
    }

    // Where the file system has no unnamed files: a hidden one, removed if
    // the program is interrupted before it is renamed into place.
    void OpenNamedScratch(const fs::path& folder) {
        std::string name = ScratchPattern(folder);
        descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (descriptor_ < 0) Fail(std::strerror(errno));
        scratchName_ = name;
        scratchToken_ = RegisterScratchPath(scratchName_);
    }

    std::string ProcPath() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

    // The unnamed file gets a hidden name for the instant before the rename.
    void LinkUnnamedFile() {
        const std::string proc = ProcPath();
        const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = ScratchPattern(folder);
            // mkstemp's letters without creating the file: linkat makes it.
            const int probe = ::mkostemp(name.data(), O_CLOEXEC);
            if (probe < 0) Fail(std::strerror(errno));
            ::close(probe);
            ::unlink(name.c_str());
            scratchToken_ = RegisterScratchPath(name);
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                scratchName_ = name;
                return;
            }
            const int reason = errno;
            UnregisterScratchPath(scratchToken_);
            if (reason != EEXIST) {
                // No /proc: write the bytes again into a named file.
                ::close(descriptor_);
                descriptor_ = -1;
                OpenNamedScratch(folder);
                if (!WriteAll(descriptor_, file_.bytes) || ::fsync(descriptor_) != 0) {
                    Fail(std::strerror(errno));
                }
                struct stat status {};
                const mode_t mode =
                    ::stat(target_.c_str(), &status) == 0 ? (status.st_mode & 0777) : NewFileMode();
                if (::fchmod(descriptor_, mode) != 0) Fail(std::strerror(errno));
                return;
            }
        }
        Fail("no free temporary name");
    }

    const OutputFile& file_;
    Kind kind_ = Kind::kStandardOutput;
    fs::path target_;
    int descriptor_ = -1;
    std::string scratchName_;
    int scratchToken_ = 0;
};

}  // namespace

void WriteOutputs(const std::vector<OutputFile>& files) {
    std::vector<std::unique_ptr<PendingOutput>> pending;
    for (const OutputFile& file : files) {
        pending.push_back(std::make_unique<PendingOutput>(file));
        pending.back()->Prepare();
    }
    for (const auto& output : pending) output->Commit();
}

void WriteOutput(const std::string& path, const std::string& bytes) {
    WriteOutputs({{path, bytes}});
}

}  // namespace cantilexia
