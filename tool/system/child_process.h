// Running another program from the tool: no shell between, standard input
// from given bytes or /dev/null, standard output and error captured (together,
// or apart), and an exit that is always reported. A run can be bounded in time and stopped from
// another thread; either ends the program at once.
#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace cantilexia {

struct ChildProgram {
    // The program, looked up on the PATH, then its arguments.
    std::vector<std::string> arguments;
    // Where it runs; empty: the tool's own working folder.
    std::string directory;
    // Zero: no limit.
    std::chrono::milliseconds timeLimit{0};
    // A stop request ends the program.
    std::stop_token stop{};
    // Its standard input; unset: /dev/null.
    std::optional<std::string> input;
    // Standard error into `ChildOutcome::errors` rather than into `output`.
    bool errorsApart = false;
};

struct ChildOutcome {
    enum class End {
        kExited,     // `exitStatus` holds its status
        kSignalled,  // ended by signal `signal`
        kTimedOut,   // ended by the tool after its time limit
        kStopped,    // ended by the tool on a stop request
    };
    End end = End::kExited;
    int exitStatus = 0;
    int signal = 0;
    std::string output;  // standard output (and error, interleaved, unless apart)
    std::string errors;  // standard error when kept apart

    bool Succeeded() const { return end == End::kExited && exitStatus == 0; }
    // "exited with status 3", "was ended by signal 9", "ran longer than 120 s"...
    std::string Description() const;
};

// Runs the program to its end. Throws ToolError when it cannot be started.
ChildOutcome RunChildProgram(const ChildProgram& program);

}  // namespace cantilexia
