/*
 * Parses the harness's command line and runs one of its modes on a plug-in's entry points. It
 * either runs a job file from disk, or runs the handshake followed by its check or by the demo.
 * Bad options give exit status 2, as does a job that cannot be read, run or written.
 */
#include "harness_run.h"

#include <cstdio>

#include "demo_run.h"
#include "document_job.h"
#include "handshake_check.h"

namespace harness {
namespace {

struct Options {
    bool handshakeCheck = false;
    DemoOptions demo;
    std::string jobPath;
    std::string resultPath;
    bool valid = true;
};

Options ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--check") {
            options.handshakeCheck = true;
        } else if (argument == "--demo-check") {
            options.demo.check = true;
        } else if (argument == "--run-job" && i + 2 < arguments.size()) {
            options.jobPath = arguments[++i];
            options.resultPath = arguments[++i];
        } else if (argument == "--dump" && i + 1 < arguments.size()) {
            options.demo.dumpPath = arguments[++i];
        } else {
            std::fprintf(stderr, "unknown option: %s\n", argument.c_str());
            // Parsing goes on, so every unknown option is reported before the usage line.
            options.valid = false;
        }
    }
    return options;
}

int RunJobFile(const PluginEntryPoints& plugin, const Options& options) {
    const auto bytes = ReadFileBytes(options.jobPath);
    // A file that cannot be read and bytes that do not decode give the same message.
    const auto job = bytes ? DecodeJob(*bytes) : std::nullopt;
    if (!job) {
        std::fprintf(stderr, "cannot read the job %s\n", options.jobPath.c_str());
        return 2;
    }
    const auto result = RunJob(plugin, *job);
    if (!result) {
        std::fprintf(stderr, "cannot run the job %s\n", options.jobPath.c_str());
        return 2;
    }
    if (!WriteFileBytes(options.resultPath, EncodeResult(*result))) {
        std::fprintf(stderr, "cannot write %s\n", options.resultPath.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int RunHarness(const PluginEntryPoints& plugin, const std::vector<std::string>& arguments) {
    const Options options = ParseOptions(arguments);
    if (!options.valid) {
        std::fprintf(stderr,
                     "options: [--check | --demo-check] [--dump FILE] | --run-job JOB RESULT\n");
        return 2;
    }
    // A job path switches to job mode and skips the handshake, the demo and the terminate call
    // below.
    if (!options.jobPath.empty()) return RunJobFile(plugin, options);
    const HandshakeResult handshake = RunHandshake(plugin, kHostVersion);
    PrintCommands(stdout, handshake);
    // --check wins over --demo-check; the demo's answer counts as failures in the same way.
    const int failures = options.handshakeCheck ? CheckHandshake(stdout, handshake)
                                                : RunDemo(plugin, stdout, options.demo);
    plugin.terminate(0);
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}

}  // namespace harness
