/*
 * RunBatch turns a BatchRequest into a list of jobs: JobsOf expands folders into sorted score
 * files, standard input is read once, and RefuseClashes fails jobs whose output would land on an
 * input or on another job's output. Batch then starts worker threads that take job indices under
 * one mutex. For each file they start a separate run of this same executable with "apply
 * --batch-item". A run succeeds only when its standard output begins with kBatchResultPrefix and a
 * count of changed notes, and its standard error becomes the failure message otherwise. The same
 * mutex serializes the counters, the progress bar and every write to standard error.
 */
#include "batch.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "child_process.h"
#include "tool_error.h"
#include "whole_file.h"

namespace cantilexia {
namespace {

namespace fs = std::filesystem;

// Starts each message this file prints; Finished strips it from a run's own error message so it is
// not printed twice.
constexpr const char* kPrefix = "cantilexia: ";

// A job with a non-empty error is reported as failed without starting a run; its output stays
// empty for "-" until RunBatch names it.
struct Job {
    std::string input;  // a path, or "-"
    std::string shown;  // how the lines name it
    fs::path output;
    std::string error;  // set when the file cannot even be started
};

// Each byte goes through unsigned char so bytes above 127 never reach tolower as negative values.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Examples: no format and ".XML" keeps ".XML"; no format and no extension gives ".musicxml";
// archive format and ".xml" gives ".mxl", while ".MXL" keeps its own spelling; musicxml format and
// ".mxl" gives ".musicxml".
std::string ExtensionFor(const std::string& inputExtension, const BatchRequest& request) {
    const bool archive = Lower(inputExtension) == ".mxl";
    if (!request.format) return inputExtension.empty() ? ".musicxml" : inputExtension;
    if (*request.format == ScoreFormat::kArchive) return archive ? inputExtension : ".mxl";
    return archive || inputExtension.empty() ? ".musicxml" : inputExtension;
}

// stem drops the input's folder and last extension, so folder "out", input "a/song.xml" and suffix
// "-letters" give "out/song-letters.xml" when no format is set.
fs::path OutputName(const fs::path& folder, const fs::path& input, const BatchRequest& request) {
    return folder /
           (input.stem().string() + request.suffix + ExtensionFor(input.extension(), request));
}

// True when every component of folder matches the start of path, compared by component rather than
// by characters, so "/out" holds "/out/x" but not "/outer"; a folder also counts as inside itself.
bool Inside(const fs::path& path, const fs::path& folder) {
    const auto [end, _] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

// Jobs follow the order of request.inputs. A folder adds one job per score file, skipping files
// under outDir so outputs written into a searched folder are not taken as inputs. A missing file
// becomes a failed job rather than an exception.
std::vector<Job> JobsOf(const BatchRequest& request, const fs::path& outDir) {
    std::vector<Job> jobs;
    for (const std::string& input : request.inputs) {
        // Standard input gets no output name here; RunBatch names it after reading it, because the
        // extension depends on its first bytes.
        if (input == "-") {
            jobs.push_back({"-", "standard input", {}, {}});
            continue;
        }
        // The error_code form makes an unreadable path give false instead of throwing; such a path
        // then falls to the plain-file branch below.
        std::error_code error;
        if (fs::is_directory(input, error)) {
            std::vector<fs::path> found;
            const auto take = [&](const fs::directory_entry& entry) {
                // The canonical form is used only for the Inside test; found keeps the path as
                // iterated so lexically_relative against input below still works.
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
            // Sorting fixes the order of a folder's jobs, and so the order in which workers take
            // them.
            std::sort(found.begin(), found.end());
            for (const fs::path& path : found) {
                // Mirrors subfolders into outDir: input "scores" and file "scores/a/b.xml" give
                // relative "a/b.xml" and output "outDir/a/b-letters.xml".
                const fs::path relative = path.lexically_relative(input);
                jobs.push_back({path.string(),
                                path.string(),
                                OutputName(outDir / relative.parent_path(), path, request),
                                {}});
            }
            continue;
        }
        // A file named directly keeps no folder part, so "x/song.xml" and "y/song.xml" both map to
        // one output and RefuseClashes fails the second.
        Job job{input, input, OutputName(outDir, input, request), {}};
        if (!fs::exists(input, error)) job.error = input + ": cannot open the file (no such file)";
        jobs.push_back(job);
    }
    return jobs;
}

// No output may land on an input, nor two outputs on one file.
void RefuseClashes(std::vector<Job>& jobs) {
    // Paths are compared weakly canonical so two spellings of one file match. Every named input is
    // collected, failed ones included, but only jobs without an error claim an output; the first
    // claimant keeps it.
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

class Batch {
  public:
    Batch(const BatchRequest& request, std::vector<Job> jobs, std::string standardInput)
        : request_(request),
          jobs_(std::move(jobs)),
          standardInput_(std::move(standardInput)),
          bar_(!request.quiet && ::isatty(STDERR_FILENO) != 0) {}

    // Runs `--jobs` workers, each taking the next file until none is left.
    int Run() {
        // Each run re-executes this same binary, found through the Linux /proc/self/exe link.
        const fs::path program = fs::read_symlink("/proc/self/exe");
        // Zero jobs in the request means one per core; hardware_concurrency may itself report 0.
        unsigned width = request_.jobs != 0 ? request_.jobs : std::thread::hardware_concurrency();
        // Clamped to between 1 and the number of jobs: 3 files on 8 cores give 3 workers, and an
        // empty list still gets 1 worker that returns at once.
        width = std::clamp<std::size_t>(width, 1, std::max<std::size_t>(jobs_.size(), 1));
        DrawBar();
        {
            // The jthreads join when this block ends, so ClearBar and the closing table run only
            // after every worker has returned; program outlives them for the same reason.
            std::vector<std::jthread> workers;
            for (unsigned k = 0; k < width; ++k) workers.emplace_back([&] { Work(program); });
        }
        ClearBar();
        if (!request_.quiet) {
            std::fprintf(stderr, "%7s %7s %7s %14s\n", "files", "done", "failed", "notes changed");
            std::fprintf(stderr, "%7zu %7d %7d %14lld\n", jobs_.size(), done_, failed_, changed_);
        }
        // 0 only when no job failed, whatever the count of changed notes.
        return failed_ == 0 ? 0 : 1;
    }

  private:
    // Claims the next index under lock_ and then runs the child outside the lock, so runs proceed
    // side by side; results re-take the lock through Report. Returns once every index has been
    // handed out.
    void Work(const fs::path& program) {
        while (true) {
            std::size_t index = 0;
            {
                const std::lock_guard<std::mutex> hold(lock_);
                if (next_ == jobs_.size()) return;
                index = next_++;
            }
            // jobs_ is const and never resized, so this reference stays valid without holding the
            // lock.
            const Job& job = jobs_[index];
            if (!job.error.empty()) {
                Report([&] { Failed(job, job.error); });
                continue;
            }
            try {
                // A run that cannot be started throws ToolError; a run that starts and fails comes
                // back in the outcome.
                const ChildOutcome outcome = RunChildProgram(RunOf(program, job));
                Report([&] { Finished(job, outcome); });
            } catch (const ToolError& failure) {
                Report([&] {
                    Failed(job, job.shown + ": cannot start a run (" + failure.what() + ")");
                });
            }
        }
    }

    // A run of this program for one file, its score going where the job says.
    ChildProgram RunOf(const fs::path& program, const Job& job) const {
        std::error_code error;
        // Creates the job's folder, mirrored subfolders included, before the run; the error_code
        // form keeps a failure here from throwing.
        fs::create_directories(job.output.parent_path(), error);
        ChildProgram run;
        // --batch-item makes the run print its result line on standard output; "-o" always names a
        // file, so that line is all the run writes there.
        run.arguments = {program.string(), "apply", "--batch-item", "-o", job.output.string()};
        if (request_.format) {
            run.arguments.insert(
                run.arguments.end(),
                {"--format", *request_.format == ScoreFormat::kArchive ? "mxl" : "musicxml"});
        }
        run.arguments.insert(run.arguments.end(), request_.runOptions.begin(),
                             request_.runOptions.end());
        // "--" ends the options so an input whose name begins with "-" is read as a path.
        run.arguments.insert(run.arguments.end(), {"--", job.input});
        // Only the standard-input job gets the bytes RunBatch read once.
        if (job.input == "-") run.input = standardInput_;
        // Finished reads the run's standard output and standard error as separate strings,
        // outcome.output and outcome.errors.
        run.errorsApart = true;
        return run;
    }

    // print and the redraw run under lock_, so lines and counters from different workers never
    // interleave.
    template <typename Print>
    void Report(Print print) {
        const std::lock_guard<std::mutex> hold(lock_);
        print();
        DrawBar();
    }

    // Success needs both a successful outcome and standard output starting with
    // kBatchResultPrefix; anything else counts as a failure.
    void Finished(const Job& job, const ChildOutcome& outcome) {
        const std::string& out = outcome.output;
        if (!outcome.Succeeded() || out.rfind(kBatchResultPrefix, 0) != 0) {
            // The run's own message, without its prefix, or how it ended.
            std::string message = outcome.errors;
            while (!message.empty() && message.back() == '\n') message.pop_back();
            if (message.rfind(kPrefix, 0) == 0) message.erase(0, std::strlen(kPrefix));
            // A run that failed silently is described by how it ended.
            if (message.empty()) message = job.shown + ": the run " + outcome.Description();
            Failed(job, message);
            return;
        }
        // atoll stops at the first non-digit, so "notes-changed 42\n" gives 42.
        const long long changed = std::atoll(out.c_str() + std::strlen(kBatchResultPrefix));
        changed_ += changed;
        ++done_;
        // Quiet runs still count; only the per-file line and warnings are left out.
        if (request_.quiet) return;
        ClearBar();
        // ClearBar erases the bar first so the line starts clean; Report redraws the bar after.
        std::fprintf(stderr, "%sdone %s -> %s (%lld notes changed)\n", kPrefix, job.shown.c_str(),
                     job.output.c_str(), changed);
        // The run's warnings.
        if (!outcome.errors.empty()) std::fputs(outcome.errors.c_str(), stderr);
    }

    // Failures are counted and printed even when quiet.
    void Failed(const Job& job, const std::string& message) {
        (void)job;
        ++failed_;
        ClearBar();
        std::fprintf(stderr, "%sfailed: %s\n", kPrefix, message.c_str());
    }

    // Example: 7 of 20 finished gives 30 * 7 / 20 = 10 '#' followed by 20 '-'; "\r\033[K" returns
    // to the start of the line and erases it before redrawing.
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

    // Only a bar actually drawn is erased, so non-terminal output gets no escape codes.
    void ClearBar() {
        if (!shown_) return;
        std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

    // Held by reference: RunBatch's request outlives the Batch, which is local to it.
    const BatchRequest& request_;
    const std::vector<Job> jobs_;
    const std::string standardInput_;
    const bool bar_;
    std::mutex lock_;  // guards what follows, and standard error
    std::size_t next_ = 0;
    bool shown_ = false;
    int done_ = 0;
    int failed_ = 0;
    long long changed_ = 0;
};

}  // namespace

// The extension is compared lowercased, so "Song.MXL" qualifies; a name without an extension does
// not.
bool IsScoreFileName(const std::string& name) {
    const std::string extension = Lower(fs::path(name).extension().string());
    return extension == ".musicxml" || extension == ".xml" || extension == ".mxl";
}

int RunBatch(const BatchRequest& request) {
    std::error_code error;
    // Making outDir first lets weakly_canonical resolve it fully, so Inside and the clash checks
    // compare against its real path.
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
        // A second "-" fails rather than reading standard input again and getting nothing.
        if (standardInputRead) {
            job.error = "standard input: given more than once";
            continue;
        }
        standardInputRead = true;
        try {
            standardInput = ReadWholeFile("-", request.maxSize);
        } catch (const ToolError& failure) {
            job.error = failure.what();
        }
        // "PK\x03\x04" is the ZIP local-file signature, so compressed input is named "stdin.mxl"
        // before the suffix and format rules; unread or empty input gets the plain name.
        const bool archive = standardInput.rfind("PK\x03\x04", 0) == 0;
        job.output = OutputName(outDir, archive ? "stdin.mxl" : "stdin.musicxml", request);
    }
    // Runs after the standard-input output is named, so that output is checked too.
    RefuseClashes(jobs);
    Batch batch(request, std::move(jobs), std::move(standardInput));
    return batch.Run();
}

}  // namespace cantilexia
