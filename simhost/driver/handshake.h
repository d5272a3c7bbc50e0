// The host's side of the plug-in handshake, as Finale runs it when it loads a
// plug-in: version, initialisation, enumeration of the commands until the
// plug-in answers 0, menu status. Termination comes when the host is done
// with the plug-in.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fx_abi.h"
#include "records.h"

namespace harness {

// The host version the driver reports to the plug-in.
constexpr std::uint32_t kHostVersion = 0x1A000000;

struct PluginEntryPoints {
    std::uint32_t(FXAPI* version)(std::uint32_t) = nullptr;
    std::uint32_t(FXAPI* init)(std::uint32_t, std::uint32_t*) = nullptr;
    std::uint32_t(FXAPI* enumerate)(std::uint32_t, std::uint32_t, ECommandDescription*) = nullptr;
    std::uint32_t(FXAPI* menuStatus)(std::uint32_t) = nullptr;
    void(FXAPI* terminate)(std::uint32_t) = nullptr;
    std::uint32_t(FXAPI* invoke)(std::uint32_t, std::uint32_t, EREGION*, std::uint32_t) = nullptr;

    bool Complete() const {
        return version && init && enumerate && menuStatus && terminate && invoke;
    }
};

// The host hands the plug-in a larger block than the record, filled with
// 0xFF, so that a write beyond the record shows.
constexpr std::size_t kCommandBlockSize = 256;
static_assert(kCommandBlockSize > sizeof(ECommandDescription));
using CommandBlock = std::array<std::uint8_t, kCommandBlockSize>;

struct HandshakeResult {
    std::uint32_t hostVersion = 0;
    std::uint32_t versionAnswer = 0;
    std::uint32_t initAnswer = 0;
    std::uint32_t initFlagsBefore = 0;
    std::uint32_t initFlagsAfter = 0;
    std::vector<CommandBlock> commands;  // one block per command the plug-in enumerated
    CommandBlock refusedBlock{};         // the block of the index that answered 0
    std::uint32_t refusedIndex = 0;
    std::uint32_t menuStatus = 0;
};

HandshakeResult RunHandshake(const PluginEntryPoints& plugin, std::uint32_t hostVersion);

// The command record at the start of a block.
ECommandDescription CommandRecord(const CommandBlock& block);

// Prints the plug-in's commands as the host sees them.
void PrintCommands(std::FILE* out, const HandshakeResult& result);

}  // namespace harness
