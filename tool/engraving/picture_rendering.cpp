#include "picture_rendering.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

extern char** environ;

namespace engraving {
namespace {

namespace fs = std::filesystem;

constexpr const char* kResolution = "-dresolution=150";
constexpr std::size_t kMostMessageLines = 12;

struct FormatInfo {
    PictureFormat format;
    const char* extension;
    const char* option;
};
constexpr FormatInfo kFormats[] = {
    {PictureFormat::kSvg, ".svg", "--svg"},
    {PictureFormat::kPng, ".png", "--png"},
    {PictureFormat::kPdf, ".pdf", "--pdf"},
};

const FormatInfo& InfoOf(PictureFormat format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) return info;
    }
    return kFormats[0];
}

// A scratch directory beside the picture, so that the rename stays on one
// file system; removed with everything in it when the render is done.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(const fs::path& beside) {
        std::string pattern = (beside / ".cantilexia-render-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDirectory() {
        if (path_.empty()) return;
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// LilyPond's own account of the failure: its error lines with what follows
// each, or the end of its output when it names no error.
std::string LilyPondMessage(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::vector<std::string> chosen;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].find("error") == std::string::npos) continue;
        chosen.push_back(lines[k]);
        // The source line and the column marker that LilyPond prints after an error.
        for (std::size_t next = k + 1; next < lines.size() && next <= k + 2; ++next) {
            if (lines[next].find("error") != std::string::npos) break;
            chosen.push_back(lines[next]);
        }
    }
    if (chosen.empty()) {
        const std::size_t first =
            lines.size() > kMostMessageLines ? lines.size() - kMostMessageLines : 0;
        chosen.assign(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
    }
    if (chosen.size() > 3 * kMostMessageLines) chosen.resize(3 * kMostMessageLines);
    std::string message;
    for (const std::string& line : chosen) message += "\n  " + line;
    return message;
}

// Runs the program with its arguments, no shell, standard output and error
// into `logPath`. Answers the exit status, or -1 with `problem` set.
int RunProgram(const std::vector<std::string>& arguments, const fs::path& logPath,
               std::string& problem) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        problem = "cannot run " + arguments[0] + ": " + std::strerror(spawned);
        return -1;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            problem = "lost the " + arguments[0] + " process: " + std::strerror(errno);
            return -1;
        }
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    problem = arguments[0] + " was ended by signal " + std::to_string(WTERMSIG(status));
    return -1;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const FormatInfo& info : kFormats) {
        if (extension == info.extension) return info.format;
    }
    return std::nullopt;
}

RenderResult RenderPicture(const std::string& lilypondSource, const std::string& picturePath,
                           const std::string& lilypond) {
    RenderResult result;
    const std::optional<PictureFormat> format = PictureFormatOf(picturePath);
    if (!format) {
        result.message = picturePath + ": the picture's extension must be .svg, .png or .pdf";
        return result;
    }
    const FormatInfo& info = InfoOf(*format);
    const fs::path target = fs::absolute(picturePath);
    ScratchDirectory scratch(target.parent_path());
    if (scratch.Path().empty()) {
        result.message =
            picturePath + ": cannot make a scratch directory beside it: " + std::strerror(errno);
        return result;
    }
    const fs::path source = scratch.Path() / "score.ly";
    {
        std::ofstream out(source, std::ios::binary);
        out << lilypondSource;
        if (!out.flush()) {
            result.message = picturePath + ": cannot write the LilyPond file beside it";
            return result;
        }
    }
    const fs::path log = scratch.Path() / "lilypond.log";
    const std::vector<std::string> arguments = {lilypond,
                                                info.option,
                                                "-dcrop",
                                                "-dno-point-and-click",
                                                kResolution,
                                                "-o",
                                                (scratch.Path() / "score").string(),
                                                source.string()};
    std::string problem;
    const int status = RunProgram(arguments, log, problem);
    if (status != 0) {
        result.message =
            "LilyPond could not engrave " + picturePath + ": " +
            (status < 0 ? problem : "lilypond exited with status " + std::to_string(status)) +
            LilyPondMessage(ReadWhole(log));
        return result;
    }
    // The cropped page holds the music alone, without the paper around it.
    const fs::path picture = scratch.Path() / (std::string("score.cropped") + info.extension);
    std::error_code error;
    if (!fs::is_regular_file(picture, error)) {
        result.message = "LilyPond could not engrave " + picturePath + ": it wrote no picture" +
                         LilyPondMessage(ReadWhole(log));
        return result;
    }
    fs::rename(picture, target, error);
    if (error) {
        result.message = picturePath + ": cannot put the picture in place: " + error.message();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace engraving
