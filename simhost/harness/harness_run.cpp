#include "harness_run.h"

#include <cstdio>

#include "demo_run.h"

namespace harness {
namespace {

struct Options {
    bool handshakeCheck = false;
    DemoOptions demo;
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
        } else if (argument == "--dump" && i + 1 < arguments.size()) {
            options.demo.dumpPath = arguments[++i];
        } else {
            std::fprintf(stderr, "unknown option: %s\n", argument.c_str());
            options.valid = false;
        }
    }
    return options;
}

}  // namespace

int RunHarness(const PluginEntryPoints& plugin, const std::vector<std::string>& arguments) {
    const Options options = ParseOptions(arguments);
    if (!options.valid) {
        std::fprintf(stderr, "options: [--check | --demo-check] [--dump FILE]\n");
        return 2;
    }
    const HandshakeResult handshake = RunHandshake(plugin, kHarnessHostVersion);
    PrintCommands(stdout, handshake);
    const int failures = options.handshakeCheck ? CheckHandshake(stdout, handshake)
                                                : RunDemo(plugin, stdout, options.demo);
    plugin.terminate(0);
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}

}  // namespace harness
