/*
 * Starts a program with posix_spawnp, wiring its standard input to an in-memory file or /dev/null
 * and its output and error to pipes. It then polls both pipes until each reaches end of file, and
 * reaps the child. Descriptor and SpawnActions close or destroy what they hold on every exit,
 * including a throw. Every descriptor is created close-on-exec, so the child receives only what
 * the file actions duplicate onto 0, 1 and 2. A stop request or the deadline, checked at each poll
 * interval, kills the child with SIGKILL and returns the output gathered so far.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tool_error.h"

// POSIX requires the program to declare environ itself; the child is given this environment.
extern char** environ;

namespace cantilexia {
namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting run looks at its stop request and its time limit.
constexpr int kPollMilliseconds = 50;

class Descriptor {
  public:
    explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return descriptor_; }
    void Close() { Reset(-1); }
    // Closes the held descriptor before taking the new one; -1 means nothing is held.
    void Reset(int descriptor) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = descriptor;
    }

  private:
    int descriptor_;
};

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

struct Pipe {
    Descriptor reading;
    Descriptor writing;
};

void OpenPipe(Pipe& pipe, const std::string& name) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw ToolError("cannot run " + name + ": " + std::strerror(errno));
    }
    pipe.reading.Reset(ends[0]);
    pipe.writing.Reset(ends[1]);
}

// The input as a file in memory, so that the program reads it at its own
// pace and no pipe can fill while the tool waits for the program's output.
int InputFile(const std::string& input, const std::string& name) {
    const int descriptor = ::memfd_create("cantilexia-input", MFD_CLOEXEC);
    if (descriptor < 0) throw ToolError("cannot run " + name + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < input.size()) {
        const ssize_t wrote = ::write(descriptor, input.data() + done, input.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            const int error = errno;
            ::close(descriptor);
            throw ToolError("cannot run " + name + ": " + std::strerror(error));
        }
        done += static_cast<std::size_t>(wrote);
    }
    ::lseek(descriptor, 0, SEEK_SET);
    return descriptor;
}

int WaitFor(pid_t child) {
    int status = 0;
    // Retries only on EINTR; any other failure returns -1, which callers treat as an end with no
    // known status.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace

std::string ChildOutcome::Description() const {
    switch (end) {
        case End::kExited:
            return "exited with status " + std::to_string(exitStatus);
        case End::kSignalled:
            return "was ended by signal " + std::to_string(signal);
        case End::kTimedOut:
            return "ran past its time limit and was ended";
        case End::kStopped:
            return "was stopped on request";
    }
    // Reached only for a value outside the enum's members.
    return "ended";
}

ChildOutcome RunChildProgram(const ChildProgram& program) {
    if (program.arguments.empty()) throw ToolError("no program to run");
    const std::string& name = program.arguments.front();
    Pipe output;
    Pipe errors;
    OpenPipe(output, name);
    // Without errorsApart the errors pipe stays at -1, so its poll slot is ignored and the loop
    // ends with the output pipe alone.
    if (program.errorsApart) OpenPipe(errors, name);
    const Descriptor input(program.input ? InputFile(*program.input, name) : -1);

    SpawnActions actions;
    if (input.Get() >= 0) {
        posix_spawn_file_actions_adddup2(actions.Get(), input.Get(), STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_adddup2(actions.Get(), output.writing.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(
        actions.Get(), program.errorsApart ? errors.writing.Get() : output.writing.Get(),
        STDERR_FILENO);
    if (!program.directory.empty()) {
        posix_spawn_file_actions_addchdir_np(actions.Get(), program.directory.c_str());
    }
    std::vector<char*> argv;
    for (const std::string& argument : program.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], actions.Get(), nullptr, argv.data(), environ);
    if (spawned != 0) throw ToolError("cannot run " + name + ": " + std::strerror(spawned));
    // The parent drops its write ends; otherwise reads would never see end of file after the child
    // exits. Closing the unopened errors end does nothing.
    output.writing.Close();
    errors.writing.Close();

    ChildOutcome outcome;
    const bool limited = program.timeLimit.count() > 0;
    // Computed even with no limit; it is read only when limited.
    const Clock::time_point deadline = Clock::now() + program.timeLimit;
    pollfd streams[2] = {{output.reading.Get(), POLLIN, 0}, {errors.reading.Get(), POLLIN, 0}};
    std::string* into[2] = {&outcome.output, &outcome.errors};
    char buffer[16384];
    // Until every writer of both pipes is gone, that is until the program ended.
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
        if (program.stop.stop_requested() || (limited && Clock::now() >= deadline)) {
            // What the program still writes is of no use once it is ended.
            outcome.end = program.stop.stop_requested() ? ChildOutcome::End::kStopped
                                                        : ChildOutcome::End::kTimedOut;
            ::kill(child, SIGKILL);
            // Reaped so that no zombie remains.
            WaitFor(child);
            return outcome;
        }
        const int ready = ::poll(streams, 2, kPollMilliseconds);
        // A poll failure other than EINTR leaves the loop and falls through to a blocking wait for
        // the child.
        if (ready < 0 && errno != EINTR) break;
        // revents is also nonzero on hang-up; the read then returns 0 and the stream is retired.
        for (int k = 0; ready > 0 && k < 2; ++k) {
            if (streams[k].fd < 0 || streams[k].revents == 0) continue;
            const ssize_t got = ::read(streams[k].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                streams[k].fd = -1;  // poll leaves negative descriptors alone
                continue;
            }
            into[k]->append(buffer, static_cast<std::size_t>(got));
        }
    }
    const int status = WaitFor(child);
    // A failed wait and a signal both report kSignalled; signal stays 0 when no signal number is
    // known.
    if (status >= 0 && WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    } else {
        outcome.end = ChildOutcome::End::kSignalled;
        outcome.signal = status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return outcome;
}

}  // namespace cantilexia
