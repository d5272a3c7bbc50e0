// The command-line tool's work on a large generated score: MusicXML import
// into the simulated host, the command through the plug-in's entry points,
// and the export with a notehead text per note; against the floor of parsing
// and writing the same file with the XML library alone.
//
//   cantilexia_tool_bench [--notes N] [--markdown] [--save FILE]
//
// The time is that of the tool's work in this process, split into import,
// the command and export. The peak memory is that of the cantilexia program
// itself, run on the score written to a scratch file (its largest resident
// set, as the system counts it for a child process), so that the score's
// generation here stays out of it. --save keeps the generated score.
//
// Fails (exit 1) when a pitched note of the score comes back without its
// letter, the run leaves frames live or misuses the host (the tool itself
// refuses such a run), or the program fails or writes other bytes than the
// run in this process made.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "generated_musicxml.h"
#include "presentation.h"
#include "score_processing.h"
#include "tool_error.h"

namespace bench {
namespace {

// The XML library alone: parse with the tool's options, write the root as the
// tool writes it.
std::size_t ParseAndWrite(const std::string& text) {
    pugi::xml_document document;
    constexpr unsigned kParseOptions =
        (pugi::parse_full | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
    if (!document.load_buffer(text.data(), text.size(), kParseOptions)) return 0;
    std::ostringstream out;
    document.document_element().print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str().size();
}

std::string ReadBack(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ProgramRun {
    bool ok = false;
    std::int64_t peakBytes = 0;
};

// The cantilexia program on `input`, writing `output`: its exit and its
// largest resident set.
ProgramRun RunProgram(const std::filesystem::path& input, const std::filesystem::path& output) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        const std::string in = input.string();
        const std::string out = output.string();
        execl(ZV_CANTILEXIA_PROGRAM, "cantilexia", "apply", in.c_str(), "-o", out.c_str(), "-q",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return {};
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0,
            static_cast<std::int64_t>(usage.ru_maxrss) * 1024};
}

// Runs the program from a process forked while this one was still small. A
// child forked from a large process counts the pages it shared with its
// parent until its exec into its largest resident set, which would hide the
// program's own peak under this process's size.
class ProgramLauncher {
  public:
    ProgramLauncher() {
        int requests[2];
        int answers[2];
        if (pipe(requests) != 0 || pipe(answers) != 0) return;
        launcher_ = fork();
        if (launcher_ == 0) {
            close(requests[1]);
            close(answers[0]);
            Serve(requests[0], answers[1]);
            _exit(0);
        }
        close(requests[0]);
        close(answers[1]);
        requests_ = requests[1];
        answers_ = answers[0];
    }
    ProgramLauncher(const ProgramLauncher&) = delete;
    ProgramLauncher& operator=(const ProgramLauncher&) = delete;
    ~ProgramLauncher() {
        if (launcher_ <= 0) return;
        close(requests_);
        close(answers_);
        waitpid(launcher_, nullptr, 0);
    }

    ProgramRun Run(const std::filesystem::path& input, const std::filesystem::path& output) {
        if (launcher_ <= 0) return {};
        if (!WriteText(requests_, input.string()) || !WriteText(requests_, output.string())) {
            return {};
        }
        ProgramRun run;
        if (!ReadAll(answers_, &run, sizeof run)) return {};
        return run;
    }

  private:
    static void Serve(int requests, int answers) {
        std::string input;
        std::string output;
        while (ReadText(requests, input) && ReadText(requests, output)) {
            const ProgramRun run = RunProgram(input, output);
            if (!WriteAll(answers, &run, sizeof run)) return;
        }
    }
    static bool WriteAll(int fd, const void* data, std::size_t size) {
        const char* at = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t written = write(fd, at, size);
            if (written <= 0) return false;
            at += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }
    static bool ReadAll(int fd, void* data, std::size_t size) {
        char* at = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t got = read(fd, at, size);
            if (got <= 0) return false;
            at += got;
            size -= static_cast<std::size_t>(got);
        }
        return true;
    }
    static bool WriteText(int fd, const std::string& text) {
        const std::size_t size = text.size();
        return WriteAll(fd, &size, sizeof size) && WriteAll(fd, text.data(), size);
    }
    static bool ReadText(int fd, std::string& text) {
        std::size_t size = 0;
        if (!ReadAll(fd, &size, sizeof size)) return false;
        text.resize(size);
        return ReadAll(fd, text.data(), size);
    }

    pid_t launcher_ = -1;
    int requests_ = -1;
    int answers_ = -1;
};

int Run(std::int64_t wanted, bool markdown, const std::string& save) {
    ProgramLauncher launcher;
    simhost::PresentAs("FINALE.EXE");
    const GeneratedMusicXml score = GenerateMusicXml(wanted);
    const double notes = static_cast<double>(score.notes);
    const double mebibytes = static_cast<double>(score.text.size()) / (1024.0 * 1024.0);

    // Five rounds of each, alternately; the fastest counts, so that a moment
    // of other work on a shared machine does not decide the ratio.
    constexpr int kRounds = 5;
    double floorSeconds = 0;
    double toolSeconds = 0;
    cantilexia::StageSeconds stages;
    std::size_t floorBytes = 0;
    std::size_t lettered = 0;
    std::string output;
    for (int round = 0; round < kRounds; ++round) {
        const Stopwatch floorClock;
        floorBytes = ParseAndWrite(score.text);
        const double floorRound = floorClock.Seconds();
        floorSeconds = round == 0 ? floorRound : std::min(floorSeconds, floorRound);

        lettered = 0;
        output.clear();
        output.shrink_to_fit();
        std::string text = score.text;  // the tool reads its own copy of the file
        const Stopwatch toolClock;
        try {
            cantilexia::ProcessRequest request;
            request.releaseHostDocument = true;
            cantilexia::ProcessedScore processed =
                cantilexia::ProcessScore({"generated.musicxml", std::move(text)}, request);
            const double toolRound = toolClock.Seconds();
            if (round == 0 || toolRound < toolSeconds) {
                toolSeconds = toolRound;
                stages = processed.seconds;
            }
            output = std::move(processed.output);
            for (const cantilexia::NoteResult& result : processed.results) {
                if (result.outcome == cantilexia::NoteOutcome::kLettered ||
                    result.outcome == cantilexia::NoteOutcome::kFallback) {
                    ++lettered;
                }
            }
        } catch (const cantilexia::ToolError& error) {
            std::printf("FAILED: %s\n", error.what());
            std::printf("0 passed, 1 failed\n");
            return 1;
        }
    }
    const std::size_t outputBytes = output.size();

    int failures = 0;
    // The program itself, for its peak memory, on the score as a file.
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("cantilexia_tool_bench." + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path input = save.empty() ? folder / "generated.musicxml" : fs::path(save);
    const fs::path written = folder / "written.musicxml";
    {
        std::ofstream file(input, std::ios::binary);
        file << score.text;
    }
    const ProgramRun program = launcher.Run(input, written);
    if (!program.ok) {
        std::printf("FAILED: the cantilexia program failed on the generated score\n");
        ++failures;
    } else if (ReadBack(written) != output) {
        std::printf("FAILED: the cantilexia program wrote other bytes than the run here\n");
        ++failures;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    const std::int64_t peak = program.peakBytes;
    const double peakPerMebibyte = static_cast<double>(peak) / (1024.0 * 1024.0) / mebibytes;

    if (floorBytes == 0) {
        std::printf("FAILED: the XML library could not read the generated score\n");
        ++failures;
    }
    if (lettered != static_cast<std::size_t>(score.notes)) {
        std::printf("FAILED: %zu of %" PRId64 " notes came back with a notehead\n", lettered,
                    score.notes);
        ++failures;
    }
    const double ratio = toolSeconds / floorSeconds;
    std::printf("Score: %" PRId64 " notes, %" PRId64
                " rests, 15 parts x %d measures, %.1f MiB of "
                "MusicXML (%.1f MiB written back)\n",
                score.notes, score.rests, score.measures, mebibytes,
                static_cast<double>(outputBytes) / (1024.0 * 1024.0));
    std::printf("fastest of %d rounds, alternately:\n", kRounds);
    std::printf("tool (import + command + export): %.3f s, %.0f notes/s\n", toolSeconds,
                notes / toolSeconds);
    std::printf("  import %.3f s, command %.3f s, export %.3f s\n", stages.import, stages.command,
                stages.output);
    std::printf("floor (XML library: parse + write): %.3f s, %.0f notes/s\n", floorSeconds,
                notes / floorSeconds);
    std::printf("tool / floor: %.2f\n", ratio);
    std::printf(
        "peak memory of the cantilexia program (max RSS): %s, %.2f MiB per MiB of "
        "MusicXML\n",
        Mebibytes(peak).c_str(), peakPerMebibyte);
    if (markdown) {
        std::printf(
            "| %" PRId64 " | %.1f MiB | %.0f | %.2f / %.2f / %.2f s | %.0f | %.2f | %s | %.2f |\n",
            score.notes, mebibytes, notes / toolSeconds, stages.import, stages.command,
            stages.output, notes / floorSeconds, ratio, Mebibytes(peak).c_str(), peakPerMebibyte);
    }
    std::printf("%d passed, %d failed\n", failures == 0 ? 1 : 0, failures == 0 ? 0 : 1);
    return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    std::int64_t notes = 100000;
    bool markdown = false;
    std::string save;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--notes" && i + 1 < argc) {
            notes = std::stoll(argv[++i]);
        } else if (option == "--markdown") {
            markdown = true;
        } else if (option == "--save" && i + 1 < argc) {
            save = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: cantilexia_tool_bench [--notes N] [--markdown] [--save FILE]\n");
            return 2;
        }
    }
    return bench::Run(notes, markdown, save);
}
