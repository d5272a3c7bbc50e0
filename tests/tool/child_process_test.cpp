// Running other programs: what they print comes back, how they ended is told
// apart, and a program that cannot start is an error of its own.
#include "child_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_error_of.h"

namespace {

using cantilexia::ChildOutcome;
using cantilexia::ChildProgram;
using cantilexia::RunChildProgram;

// The script runs through sh -c. Every other field keeps its default: no input, no folder, and
// errors mixed into the output.
ChildProgram Shell(const std::string& script) {
    ChildProgram program;
    program.arguments = {"sh", "-c", script};
    return program;
}

TEST(ChildProgram, OutputInputAndExitComeBack) {
    // cat copies the input first, so the expected output order "in", "out", "err" also shows
    // standard error merged into the output while errorsApart is off.
    ChildProgram echo = Shell("cat; echo out; echo err >&2; exit 3");
    echo.input = std::string("in\n");
    ChildOutcome outcome = RunChildProgram(echo);
    EXPECT_EQ(outcome.end, ChildOutcome::End::kExited);
    EXPECT_EQ(outcome.exitStatus, 3);
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_EQ(outcome.output, "in\nout\nerr\n");

    // The same program is run again; with errorsApart set, the standard error text goes to errors
    // alone and no longer appears in output.
    echo.errorsApart = true;
    outcome = RunChildProgram(echo);
    EXPECT_EQ(outcome.output, "in\nout\n");
    EXPECT_EQ(outcome.errors, "err\n");
    EXPECT_EQ(outcome.Description(), "exited with status 3");
}

TEST(ChildProgram, NoInputReadsAsEmptyAndTheFolderIsItsOwn) {
    // wc -c prints 0 because no input was given; pwd shows the child started in the chosen folder
    // rather than the test's.
    ChildProgram program = Shell("wc -c; pwd");
    program.directory = "/";
    const ChildOutcome outcome = RunChildProgram(program);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(outcome.output, "0\n/\n");
}

TEST(ChildProgram, ASignalIsToldApartFromAnExit) {
    // The shell sends itself SIGTERM (number 15), so the outcome carries a signal and the text
    // says "ended by signal" instead of giving an exit status.
    const ChildOutcome outcome = RunChildProgram(Shell("kill -TERM $$"));
    EXPECT_EQ(outcome.end, ChildOutcome::End::kSignalled);
    EXPECT_EQ(outcome.signal, 15);
    EXPECT_EQ(outcome.Description(), "was ended by signal 15");
}

// A failed start is reported by throwing a ToolError with the system's reason, not by returning an
// outcome.
TEST(ChildProgram, AProgramThatCannotStartThrows) {
    ChildProgram missing;
    missing.arguments = {"/nonexistent/program"};
    EXPECT_EQ(tooltest::ToolErrorOf([&] { RunChildProgram(missing); }),
              "cannot run /nonexistent/program: No such file or directory");
}

}  // namespace
