// Running one of the plug-in's commands on the host's current document, the
// way the host does it: through the plug-in's six entry points only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handshake.h"
#include "linked_plugin.h"
#include "records.h"

namespace cantilexia {

using harness::LinkedPlugin;

// Loads the plug-in as the host does (version, initialisation, its
// commands, menu status), invokes `command` with a copy of the region, and
// terminates it. Throws ToolError when the plug-in does not offer the
// command, and when the host recorded any misuse of its interface or frames
// were left loaded.
void RunCommand(const harness::PluginEntryPoints& plugin, std::uint32_t command,
                const EREGION& region);

// The same run in another program: FINALE.EXE of the Windows build with the
// real plug-in DLL (under Wine), or its Linux twin. `finale` is the program
// and its first arguments; the host's current document goes to it in a job
// file and comes back as the command left it. Throws ToolError when the
// program fails, or the plug-in misused the host or left frames loaded.
void RunCommandInFinale(const std::vector<std::string>& finale, std::uint32_t command,
                        const EREGION& region);

// Throws ToolError when the host holds live frames or recorded misuse.
void CheckHostAfterRun();

}  // namespace cantilexia
