/*
 * Runs the host's side of the plug-in handshake and prints what it found. RunHandshake calls
 * version, init, enumerate and menu status in that order and keeps each answer and command block,
 * which CommandRecord and PrintCommands read back.
 */
#include "handshake.h"

#include <cstring>
#include <string>

namespace harness {

HandshakeResult RunHandshake(const PluginEntryPoints& plugin, std::uint32_t hostVersion) {
    HandshakeResult r;
    r.hostVersion = hostVersion;
    r.versionAnswer = plugin.version(hostVersion);
    r.initFlagsBefore = 0x80;  // a host bit the plug-in must leave alone
    // The plug-in writes into a copy, so comparing the two fields shows which bits it changed.
    r.initFlagsAfter = r.initFlagsBefore;
    r.initAnswer = plugin.init(0, &r.initFlagsAfter);
    for (std::uint32_t index = 0;; ++index) {
        CommandBlock block;
        block.fill(0xFF);
        const std::uint32_t answer =
            plugin.enumerate(0, index, reinterpret_cast<ECommandDescription*>(block.data()));
        if (answer == 0) {
            // Kept to show whether the plug-in wrote into the block while refusing it.
            r.refusedBlock = block;
            r.refusedIndex = index;
            break;
        }
        r.commands.push_back(block);
        // At most 66 blocks are kept, for indices 0 to 65; refusedIndex then stays 0 and
        // refusedBlock stays zeroed.
        if (index > 64) break;  // a plug-in that never answers 0
    }
    r.menuStatus = plugin.menuStatus(0);
    return r;
}

namespace {

// A text field of the command record: up to its first zero, or all of it.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

ECommandDescription CommandRecord(const CommandBlock& block) {
    ECommandDescription record;
    // Copied out rather than read in place, since the byte array's alignment need not suit the
    // record.
    std::memcpy(&record, block.data(), sizeof record);
    return record;
}

void PrintCommands(std::FILE* out, const HandshakeResult& r) {
    std::fprintf(out, "Plug-in interface version: 0x%08x (host 0x%08x)\n", r.versionAnswer,
                 r.hostVersion);
    for (std::size_t i = 0; i < r.commands.size(); ++i) {
        const ECommandDescription command = CommandRecord(r.commands[i]);
        std::fprintf(out, "Command %zu: \"%s\"\n", i, FieldText(command.name).c_str());
        std::fprintf(out, "  menu text:   \"%s\"\n", FieldText(command.menuText).c_str());
        std::fprintf(out, "  description: \"%s\"\n", FieldText(command.description).c_str());
        std::fprintf(out, "  flags:       %u, %u\n", command.flags1, command.flags2);
    }
    std::fprintf(out, "Menu status: %u\n", r.menuStatus);
}

}  // namespace harness
