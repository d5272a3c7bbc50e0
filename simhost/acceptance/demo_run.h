// The demo run of the harness programs: the demo score is built into the
// simulated host, both commands of the plug-in run on its selection through
// the plug-in's invoke entry point, and every note is reported with the
// glyph each command wrote for it.
#pragma once

#include <cstdio>
#include <string>

#include "handshake.h"

namespace harness {

struct DemoOptions {
    // Checks every notehead record and entry flag the commands left in the
    // document, and the host's state after each command.
    bool check = false;
    // Where to write the document's bytes after each command; empty: nowhere.
    std::string dumpPath;
};

// Prints the report (and with `check` one line per check and a count line).
// Answers the number of failed checks, or 1 when the dump cannot be written.
int RunDemo(const PluginEntryPoints& plugin, std::FILE* out, const DemoOptions& options);

}  // namespace harness
