#include "plugin_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document_job.h"
#include "harness_run.h"
#include "simhost.h"
#include "tool_error.h"

namespace cantilexia {

void RunCommand(const harness::PluginEntryPoints& plugin, std::uint32_t command,
                const EREGION& region) {
    const harness::HandshakeResult handshake =
        harness::RunHandshake(plugin, harness::kHarnessHostVersion);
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

// Runs the program and waits for it; its standard output goes to standard
// error, since the tool's own standard output may carry the score.
int RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cantilexia-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw ToolError("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const char* name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace

void RunCommandInFinale(const std::vector<std::string>& finale, std::uint32_t command,
                        const EREGION& region) {
    simhost::SimHost& host = simhost::Host();
    harness::DocumentJob job;
    job.command = command;
    job.region = region;
    job.layerCount = host.maxLayers;
    job.document = host.Document().Snapshot();
    const TemporaryFolder folder;
    const std::string jobFile = folder.File("job.bin");
    const std::string resultFile = folder.File("result.bin");
    if (!harness::WriteFileBytes(jobFile, harness::EncodeJob(job))) {
        throw ToolError("cannot write " + jobFile);
    }
    std::vector<std::string> arguments = finale;
    arguments.insert(arguments.end(), {"--run-job", jobFile, resultFile});
    const int status = RunProgram(arguments);
    if (status != 0) {
        throw ToolError(finale.back() + " could not run the command (exit status " +
                        std::to_string(status) + ")");
    }
    const auto bytes = harness::ReadFileBytes(resultFile);
    const auto result = bytes ? harness::DecodeResult(*bytes) : std::nullopt;
    if (!result) throw ToolError(finale.back() + " gave no readable result");
    if (result->liveFrames != 0) {
        throw ToolError("the plug-in left " + std::to_string(result->liveFrames) +
                        " entry frame(s) loaded");
    }
    if (!result->misuse.empty()) {
        throw ToolError("the plug-in misused the host: " + result->misuse.front());
    }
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
