#include "batch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "tool_error.h"

extern char** environ;

namespace cantilexia {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "cantilexia: ";

struct Job {
    std::string input;  // a path, or "-"
    std::string shown;  // how the lines name it
    fs::path output;
    std::string error;  // set when the file cannot even be started
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string ExtensionFor(const std::string& inputExtension, const BatchRequest& request) {
    const bool archive = Lower(inputExtension) == ".mxl";
    if (!request.format) return inputExtension.empty() ? ".musicxml" : inputExtension;
    if (*request.format == ScoreFormat::kArchive) return archive ? inputExtension : ".mxl";
    return archive || inputExtension.empty() ? ".musicxml" : inputExtension;
}

fs::path OutputName(const fs::path& folder, const fs::path& input, const BatchRequest& request) {
    return folder /
           (input.stem().string() + request.suffix + ExtensionFor(input.extension(), request));
}

bool Inside(const fs::path& path, const fs::path& folder) {
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

std::vector<Job> JobsOf(const BatchRequest& request, const fs::path& outDir) {
    std::vector<Job> jobs;
    for (const std::string& input : request.inputs) {
        if (input == "-") {
            jobs.push_back({"-", "standard input", {}, {}});
            continue;
        }
        std::error_code error;
        if (fs::is_directory(input, error)) {
            std::vector<fs::path> found;
            const auto take = [&](const fs::directory_entry& entry) {
                const fs::path path = fs::weakly_canonical(entry.path());
                if (entry.is_regular_file() && IsScoreFileName(entry.path().filename()) &&
                    !Inside(path, outDir)) {
                    found.push_back(entry.path());
                }
            };
            try {
                if (request.recursive) {
                    for (const auto& entry : fs::recursive_directory_iterator(input)) take(entry);
                } else {
                    for (const auto& entry : fs::directory_iterator(input)) take(entry);
                }
            } catch (const fs::filesystem_error& failure) {
                // The folder's files found so far are processed; the folder
                // itself counts as failed.
                Job job{input,
                        input,
                        {},
                        input + ": cannot read the folder (" + failure.code().message() + ")"};
                jobs.push_back(job);
            }
            std::sort(found.begin(), found.end());
            for (const fs::path& path : found) {
                const fs::path relative = path.lexically_relative(input);
                jobs.push_back({path.string(),
                                path.string(),
                                OutputName(outDir / relative.parent_path(), path, request),
                                {}});
            }
            continue;
        }
        Job job{input, input, OutputName(outDir, input, request), {}};
        if (!fs::exists(input, error)) job.error = input + ": cannot open the file (no such file)";
        jobs.push_back(job);
    }
    return jobs;
}

// No output may land on an input, nor two outputs on one file.
void RefuseClashes(std::vector<Job>& jobs) {
    std::set<fs::path> inputs;
    for (const Job& job : jobs) {
        if (job.input != "-") inputs.insert(fs::weakly_canonical(job.input));
    }
    std::map<fs::path, std::string> taken;
    for (Job& job : jobs) {
        if (!job.error.empty()) continue;
        const fs::path output = fs::weakly_canonical(job.output);
        if (inputs.count(output) != 0) {
            job.error = job.shown + ": its output " + job.output.string() + " is an input";
        } else if (const auto [at, fresh] = taken.emplace(output, job.shown); !fresh) {
            job.error = job.shown + ": its output " + job.output.string() +
                        " is already the output of " + at->second;
        }
    }
}

int MemoryFile(const char* name) {
    const int descriptor = ::memfd_create(name, MFD_CLOEXEC);
    if (descriptor < 0) {
        throw ToolError(std::string("cannot start a run (") + std::strerror(errno) + ")");
    }
    return descriptor;
}

std::string ReadBack(int descriptor) {
    std::string bytes;
    char buffer[4096];
    ::lseek(descriptor, 0, SEEK_SET);
    ssize_t got = 0;
    while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return bytes;
}

struct Running {
    std::size_t job = 0;
    int out = -1;
    int err = -1;
};

class Batch {
  public:
    Batch(const BatchRequest& request, std::vector<Job> jobs)
        : request_(request),
          jobs_(std::move(jobs)),
          bar_(!request.quiet && ::isatty(STDERR_FILENO) != 0) {}

    int Run() {
        const fs::path program = fs::read_symlink("/proc/self/exe");
        unsigned width = request_.jobs != 0 ? request_.jobs : std::thread::hardware_concurrency();
        width = std::max(width, 1u);
        std::size_t next = 0;
        DrawBar();
        while (next < jobs_.size() || !running_.empty()) {
            while (next < jobs_.size() && running_.size() < width) {
                const std::size_t index = next++;
                if (!jobs_[index].error.empty()) {
                    Failed(jobs_[index], jobs_[index].error);
                } else {
                    Start(program, index);
                }
                DrawBar();
            }
            if (running_.empty()) continue;
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, 0);
            if (pid < 0) {
                if (errno == EINTR) continue;
                throw ToolError(std::string("lost track of a run (") + std::strerror(errno) + ")");
            }
            const auto found = running_.find(pid);
            if (found == running_.end()) continue;
            const Running run = found->second;
            running_.erase(found);
            Finished(jobs_[run.job], status, ReadBack(run.out), ReadBack(run.err));
            DrawBar();
        }
        ClearBar();
        if (!request_.quiet) {
            std::fprintf(stderr, "%7s %7s %7s %14s\n", "files", "done", "failed", "notes changed");
            std::fprintf(stderr, "%7zu %7d %7d %14lld\n", jobs_.size(), done_, failed_, changed_);
        }
        return failed_ == 0 ? 0 : 1;
    }

  private:
    void Start(const fs::path& program, std::size_t index) {
        const Job& job = jobs_[index];
        std::error_code error;
        fs::create_directories(job.output.parent_path(), error);
        std::vector<std::string> arguments = {program.string(), "apply", "--batch-item", "-o",
                                              job.output.string()};
        if (request_.format) {
            arguments.insert(
                arguments.end(),
                {"--format", *request_.format == ScoreFormat::kArchive ? "mxl" : "musicxml"});
        }
        arguments.insert(arguments.end(), request_.runOptions.begin(), request_.runOptions.end());
        arguments.insert(arguments.end(), {"--", job.input});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);

        Running run{index, MemoryFile("cantilexia-out"), MemoryFile("cantilexia-err")};
        int in = -1;
        if (job.input == "-") {
            in = MemoryFile("cantilexia-in");
            [[maybe_unused]] const ssize_t written =
                ::write(in, standardInput_.data(), standardInput_.size());
            ::lseek(in, 0, SEEK_SET);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (in >= 0) {
            posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        }
        posix_spawn_file_actions_adddup2(&actions, run.out, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, run.err, STDERR_FILENO);
        pid_t pid = 0;
        const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (in >= 0) ::close(in);
        if (failed != 0) {
            ::close(run.out);
            ::close(run.err);
            Failed(job, job.shown + ": cannot start a run (" + std::strerror(failed) + ")");
            return;
        }
        running_.emplace(pid, run);
    }

    void Finished(const Job& job, int status, const std::string& out, std::string err) {
        const bool ok =
            WIFEXITED(status) && WEXITSTATUS(status) == 0 && out.rfind(kBatchResultPrefix, 0) == 0;
        if (!ok) {
            // The run's own message, without its prefix, or how it ended.
            std::string message = err;
            while (!message.empty() && message.back() == '\n') message.pop_back();
            if (message.rfind(kPrefix, 0) == 0) message.erase(0, std::strlen(kPrefix));
            if (message.empty()) {
                message =
                    job.shown + ": the run ended " +
                    (WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status))
                                         : "with status " + std::to_string(WEXITSTATUS(status)));
            }
            Failed(job, message);
            return;
        }
        const long long changed = std::atoll(out.c_str() + std::strlen(kBatchResultPrefix));
        changed_ += changed;
        ++done_;
        if (request_.quiet) return;
        ClearBar();
        std::fprintf(stderr, "%sdone %s -> %s (%lld notes changed)\n", kPrefix, job.shown.c_str(),
                     job.output.c_str(), changed);
        if (!err.empty()) std::fputs(err.c_str(), stderr);  // the run's warnings
    }

    void Failed(const Job& job, const std::string& message) {
        (void)job;
        ++failed_;
        ClearBar();
        std::fprintf(stderr, "%sfailed: %s\n", kPrefix, message.c_str());
    }

    void DrawBar() {
        if (!bar_) return;
        constexpr int kWidth = 30;
        const std::size_t finished = static_cast<std::size_t>(done_ + failed_);
        const int filled =
            jobs_.empty() ? kWidth : static_cast<int>(kWidth * finished / jobs_.size());
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kWidth, '-');
        std::fprintf(stderr, "\r\033[K[%s] %zu/%zu", bar.c_str(), finished, jobs_.size());
        std::fflush(stderr);
        shown_ = true;
    }

    void ClearBar() {
        if (!shown_) return;
        std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

  public:
    std::string standardInput_;

  private:
    const BatchRequest& request_;
    std::vector<Job> jobs_;
    bool bar_;
    bool shown_ = false;
    std::map<pid_t, Running> running_;
    int done_ = 0;
    int failed_ = 0;
    long long changed_ = 0;
};

}  // namespace

bool IsScoreFileName(const std::string& name) {
    const std::string extension = Lower(fs::path(name).extension().string());
    return extension == ".musicxml" || extension == ".xml" || extension == ".mxl";
}

int RunBatch(const BatchRequest& request) {
    std::error_code error;
    fs::create_directories(request.outDir, error);
    if (!fs::is_directory(request.outDir)) {
        throw ToolError("--out-dir " + request.outDir + ": cannot make the folder" +
                        (error ? " (" + error.message() + ")" : std::string()));
    }
    const fs::path outDir = fs::weakly_canonical(request.outDir);
    std::vector<Job> jobs = JobsOf(request, outDir);
    // Standard input is read here once and handed to its run.
    std::string standardInput;
    bool standardInputRead = false;
    for (Job& job : jobs) {
        if (job.input != "-") continue;
        if (standardInputRead) {
            job.error = "standard input: given more than once";
            continue;
        }
        standardInputRead = true;
        try {
            standardInput = ReadFileBytes("-", request.maxSize);
        } catch (const ToolError& failure) {
            job.error = failure.what();
        }
        const bool archive = standardInput.rfind("PK\x03\x04", 0) == 0;
        job.output = OutputName(outDir, archive ? "stdin.mxl" : "stdin.musicxml", request);
    }
    RefuseClashes(jobs);
    Batch batch(request, std::move(jobs));
    batch.standardInput_ = std::move(standardInput);
    return batch.Run();
}

}  // namespace cantilexia
