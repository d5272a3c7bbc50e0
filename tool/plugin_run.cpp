/*
 * Runs one plug-in command on the simulated host's document, either here through the plug-in's
 * entry points or in a separate program that gets the document in a job file and returns it in a
 * result file. Both routes refuse a run that left entry frames loaded or recorded host misuse.
 * CheckHostAfterRun reads these from this process's host, and RunCommandInFinale reads them from
 * the decoded result.
 */
#include "plugin_run.h"

#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "document_job.h"
#include "harness_run.h"
#include "output_file.h"
#include "scratch_folder.h"
#include "simhost.h"
#include "tool_error.h"
#include "whole_file.h"

namespace cantilexia {

void RunCommand(const harness::PluginEntryPoints& plugin, std::uint32_t command,
                const EREGION& region) {
    const harness::HandshakeResult handshake =
        harness::RunHandshake(plugin, harness::kHarnessHostVersion);
    // Commands are indexed from 0, so an index equal to the count is already out of range; the
    // plug-in is terminated before the error is thrown.
    if (handshake.commands.size() <= command) {
        plugin.terminate(0);
        throw ToolError("the plug-in offers no command " + std::to_string(command));
    }
    // The host hands the plug-in its own copy of the region.
    EREGION copy = region;
    plugin.invoke(0, command, &copy, 0);
    plugin.terminate(0);
    CheckHostAfterRun();
}

namespace {

// The end of what the program printed, indented, for the message of its failure.
std::string LastLines(const std::string& output, std::size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::string text;
    for (std::size_t k = lines.size() > count ? lines.size() - count : 0; k < lines.size(); ++k) {
        text += "\n  " + lines[k];
    }
    return text;
}

}  // namespace

void RunCommandInFinale(const std::vector<std::string>& finale, std::uint32_t command,
                        const EREGION& region) {
    simhost::SimHost& host = simhost::Host();
    harness::DocumentJob job;
    job.command = command;
    job.region = region;
    job.layerCount = host.maxLayers;
    // The job carries a snapshot of the document and the host's layer count, so the other program
    // starts from the same state.
    job.document = host.Document().Snapshot();
    const ScratchFolder folder("cantilexia-job");
    const std::string jobFile = folder.File("job.bin").string();
    const std::string resultFile = folder.File("result.bin").string();
    const std::vector<std::uint8_t> jobBytes = harness::EncodeJob(job);
    WriteOutput(jobFile, std::string(jobBytes.begin(), jobBytes.end()));
    ChildProgram run;
    run.arguments = finale;
    // The child runs the given program and arguments, then --run-job with the job and result
    // paths; finale.back() names it in messages, so finale must not be empty.
    run.arguments.insert(run.arguments.end(), {"--run-job", jobFile, resultFile});
    const ChildOutcome outcome = RunChildProgram(run);
    if (!outcome.Succeeded()) {
        throw ToolError(finale.back() + " could not run the command (it " + outcome.Description() +
                        ")" + LastLines(outcome.output, 8));
    }
    const std::string bytes = ReadWholeFile(resultFile);
    const auto result =
        harness::DecodeResult(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    if (!result) throw ToolError(finale.back() + " gave no readable result");
    // These checks read what the other program recorded, because this process's host took no part
    // in the run.
    if (result->liveFrames != 0) {
        throw ToolError("the plug-in left " + std::to_string(result->liveFrames) +
                        " entry frame(s) loaded");
    }
    if (!result->misuse.empty()) {
        throw ToolError("the plug-in misused the host: " + result->misuse.front());
    }
    // The returned document replaces the host's own only after every check has passed.
    if (!host.Document().Restore(result->document)) {
        throw ToolError(finale.back() + " gave back a document that cannot be read");
    }
}

void CheckHostAfterRun() {
    simhost::SimHost& host = simhost::Host();
    if (host.LiveFrameCount() != 0) {
        throw ToolError("the plug-in left " + std::to_string(host.LiveFrameCount()) +
                        " entry frame(s) loaded");
    }
    if (!host.Misuse().empty()) {
        throw ToolError("the plug-in misused the host: " + host.Misuse().front());
    }
}

}  // namespace cantilexia
