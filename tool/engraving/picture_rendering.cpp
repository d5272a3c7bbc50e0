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
#include <map>
#include <regex>
#include <sstream>
#include <system_error>
#include <vector>

#include "scratch_cleanup.h"

extern char** environ;

namespace engraving {
namespace {

namespace fs = std::filesystem;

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

// A scratch folder of its own under the system's temporary folder, removed
// with everything in it when the render is done, whatever happened.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::error_code error;
        std::string pattern =
            (fs::temp_directory_path(error) / "cantilexia-render-XXXXXX").string();
        if (!error && mkdtemp(pattern.data()) != nullptr) path_ = pattern;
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
    std::optional<cantilexia::ScratchPath> watch_;
};

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A program's own account of its failure: its error lines with what follows
// each, or the end of its output when it names no error.
std::string FailureMessage(const std::string& log) {
    const std::vector<std::string> lines = Lines(log);
    std::vector<std::string> chosen;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].find("rror") == std::string::npos) continue;
        chosen.push_back(lines[k]);
        // The source line and the column marker that LilyPond prints after an error.
        for (std::size_t next = k + 1; next < lines.size() && next <= k + 2; ++next) {
            if (lines[next].find("rror") != std::string::npos) break;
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

// The converter's warnings about what it could not carry, each once.
std::vector<std::string> ConverterWarnings(const std::string& log) {
    std::vector<std::string> warnings;
    for (const std::string& line : Lines(log)) {
        const std::size_t at = line.find("warning: ");
        if (at == std::string::npos) continue;
        // Python's names of objects carry their addresses, which differ from
        // run to run: "<module.RepeatMarker object at 0x7f...>" says
        // "<module.RepeatMarker>".
        static const std::regex address(" object at 0x[0-9a-fA-F]+");
        const std::string warning = std::regex_replace(line.substr(at + 9), address, "");
        if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) {
            warnings.push_back(warning);
        }
    }
    return warnings;
}

// Runs the program with its arguments, no shell, in `directory`, standard
// output and error into `logPath`. Answers the exit status, or -1 with
// `problem` set.
int RunProgram(const std::vector<std::string>& arguments, const fs::path& directory,
               const fs::path& logPath, std::string& problem) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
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

// The page number of a file LilyPond wrote for one page ("score-3.svg",
// "score-page3.png"); 0 for a file of the whole score ("score.pdf").
std::optional<int> PageOf(const std::string& name, const std::string& stem,
                          const std::string& extension) {
    if (name == stem + extension) return 0;
    static const std::regex page(R"(^-(?:page)?(\d+)$)");
    if (name.size() <= stem.size() + extension.size() || name.rfind(stem, 0) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
        return std::nullopt;
    }
    const std::string middle =
        name.substr(stem.size(), name.size() - stem.size() - extension.size());
    std::smatch match;
    if (!std::regex_match(middle, match, page)) return std::nullopt;
    return std::stoi(match[1].str());
}

std::vector<PicturePage> CollectPages(const fs::path& directory, const std::string& stem,
                                      const std::string& extension) {
    std::map<int, fs::path> found;
    for (const auto& item : fs::directory_iterator(directory)) {
        if (const auto page = PageOf(item.path().filename().string(), stem, extension)) {
            found[*page] = item.path();
        }
    }
    std::vector<PicturePage> pages;
    for (const auto& [page, path] : found) pages.push_back({ReadWhole(path)});
    return pages;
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

std::string ConverterScriptPath() {
    return ZV_ENGRAVING_DIR "/lettered_musicxml2ly.py";
}

RenderResult RenderPictures(const std::string& musicxml, const PictureRequest& request,
                            const EngravingPrograms& programs) {
    RenderResult result;
    const FormatInfo& info = InfoOf(request.format);
    ScratchDirectory scratch;
    if (scratch.Path().empty()) {
        result.message =
            std::string("cannot make a scratch folder for LilyPond: ") + std::strerror(errno);
        return result;
    }
    {
        std::ofstream out(scratch.Path() / "score.musicxml", std::ios::binary);
        out << musicxml;
        if (!out.flush()) {
            result.message = "cannot write the score for LilyPond's converter";
            return result;
        }
    }

    std::vector<std::string> convert = {programs.python,   ConverterScriptPath(),
                                        "--musicxml2ly",   programs.musicxml2ly,
                                        "--paper",         request.paper,
                                        "--first-measure", std::to_string(request.firstMeasure),
                                        "--last-measure",  std::to_string(request.lastMeasure)};
    if (request.crop) convert.push_back("--one-page");
    convert.push_back("score.musicxml");
    convert.push_back("score.ly");
    const fs::path converterLog = scratch.Path() / "converter.log";
    std::string problem;
    int status = RunProgram(convert, scratch.Path(), converterLog, problem);
    const std::string converterOutput = ReadWhole(converterLog);
    if (status != 0) {
        result.message =
            "LilyPond's converter could not convert the score: " +
            (status < 0 ? problem : "musicxml2ly exited with status " + std::to_string(status)) +
            FailureMessage(converterOutput);
        return result;
    }
    result.warnings = ConverterWarnings(converterOutput);
    result.lilypond = ReadWhole(scratch.Path() / "score.ly");

    std::vector<std::string> engrave = {programs.lilypond, info.option, "-dno-point-and-click",
                                        "-dresolution=" + std::to_string(request.resolution)};
    if (request.crop) engrave.push_back("-dcrop");
    engrave.insert(engrave.end(), {"-o", "score", "score.ly"});
    const fs::path lilypondLog = scratch.Path() / "lilypond.log";
    status = RunProgram(engrave, scratch.Path(), lilypondLog, problem);
    if (status != 0) {
        result.message =
            "LilyPond could not engrave the score: " +
            (status < 0 ? problem : "lilypond exited with status " + std::to_string(status)) +
            FailureMessage(ReadWhole(lilypondLog));
        return result;
    }
    result.pages =
        CollectPages(scratch.Path(), request.crop ? "score.cropped" : "score", info.extension);
    if (result.pages.empty()) {
        result.message = "LilyPond could not engrave the score: it wrote no picture" +
                         FailureMessage(ReadWhole(lilypondLog));
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace engraving
