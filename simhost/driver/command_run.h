// One of the plug-in's commands run as the host runs it: the handshake
// (version, initialisation, commands, menu status), the invoke entry point
// with the host's own copy of the region, then termination. Both ways the
// tool runs a command (the plug-in linked in, and the job file handed to
// FINALE.EXE) go through here.
#pragma once

#include <cstdint>
#include <optional>

#include "handshake.h"
#include "records.h"

namespace harness {

// What the invoke entry point answered; nothing when the plug-in offers no
// such command (it is terminated all the same).
std::optional<std::uint32_t> InvokeCommand(const PluginEntryPoints& plugin, std::uint32_t command,
                                           const EREGION& region);

}  // namespace harness
