#include "browser.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "child_process.h"
#include "tool_error.h"

namespace cantilexia::server {

namespace {
// xdg-open hands the page to the browser and ends.
constexpr std::chrono::seconds kTimeLimit{30};
}  // namespace

void OpenInBrowser(const std::string& url) {
    // Aside, so that the server answers at once.
    std::thread([url] {
        ChildProgram program;
        program.arguments = {"xdg-open", url};
        program.timeLimit = kTimeLimit;
        std::string problem;
        try {
            const ChildOutcome outcome = RunChildProgram(program);
            if (!outcome.Succeeded()) problem = "xdg-open " + outcome.Description();
        } catch (const ToolError& error) {
            problem = error.what();
        }
        if (!problem.empty()) {
            std::fprintf(stderr, "cantilexia: the browser did not start (%s); open %s\n",
                         problem.c_str(), url.c_str());
        }
    }).detach();
}

}  // namespace cantilexia::server
