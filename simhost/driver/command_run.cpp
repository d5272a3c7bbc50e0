#include "command_run.h"

namespace harness {

std::optional<std::uint32_t> InvokeCommand(const PluginEntryPoints& plugin, std::uint32_t command,
                                           const EREGION& region) {
    const HandshakeResult handshake = RunHandshake(plugin, kHostVersion);
    if (handshake.commands.size() <= command) {
        plugin.terminate(0);
        return std::nullopt;
    }
    // The host hands the plug-in its own copy of the region.
    EREGION copy = region;
    const std::uint32_t answer = plugin.invoke(0, command, &copy, 0);
    plugin.terminate(0);
    return answer;
}

}  // namespace harness
