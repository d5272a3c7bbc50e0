/*
 * Drives a plug-in through the host's startup calls, records every answer, then prints or checks
 * them. RunHandshake calls version, init, enumerate and menuStatus in that order, and keeps each
 * command record as raw bytes. Enumerate runs from index 0 until the plug-in answers 0.
 * PrintCommands and CheckHandshake only read the HandshakeResult it returns. They read each record
 * as fixed fields: name at byte 0, description at 64, menu text at 128, and two little-endian
 * words at 192 and 194.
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
    // Init gets a copy of the flags, so the before value stays for comparison.
    r.initFlagsAfter = r.initFlagsBefore;
    r.initAnswer = plugin.init(0, &r.initFlagsAfter);
    for (std::uint32_t index = 0;; ++index) {
        CommandBlock block;
        // Pre-filled with 0xFF so that bytes the plug-in leaves alone can be told from bytes it
        // writes, zeros included.
        block.fill(0xFF);
        const std::uint32_t answer =
            plugin.enumerate(0, index, reinterpret_cast<ECommandDescription*>(block.data()));
        if (answer == 0) {
            r.refusedBlock = block;
            r.refusedIndex = index;
            break;
        }
        r.commands.push_back(block);
        // The limit is tested after the push, so at most 66 records (indices 0 to 65) are kept.
        if (index > 64) break;  // a plug-in that never answers 0
    }
    r.menuStatus = plugin.menuStatus(0);
    return r;
}

namespace {

std::string FieldText(const CommandBlock& block, std::size_t offset) {
    const char* field = reinterpret_cast<const char*>(block.data() + offset);
    // Reads no more than 64 bytes, since a field may fill all 64 without a terminator.
    return std::string(field, strnlen(field, 64));
}

std::uint16_t Word(const CommandBlock& block, std::size_t offset) {
    // Little-endian: byte 192 = 1 and byte 193 = 0 read as 1.
    return static_cast<std::uint16_t>(block[offset] | (block[offset + 1] << 8));
}

struct ExpectedCommand {
    const char* name;
    const char* storedDescription;  // exactly 64 characters, no terminator
    const char* menuText;
};

constexpr ExpectedCommand kExpected[] = {
    {"Zv Cantilexia", "Applies Finale Cantilexia noteheads to the entries in the region",
     "Cantilexia"},
    {"Zv Cantilexia - Northern European",
     "Applies Finale Cantilexia noteheads in Northern European name st", "Cantilexia/N. European"},
};

// The whole 196-byte record the host expects, followed by untouched 0xFF bytes.
CommandBlock ExpectedBlock(const ExpectedCommand& c) {
    CommandBlock block;
    block.fill(0xFF);
    // Only the 196 record bytes are zeroed; bytes from 196 on stay 0xFF, so a plug-in that writes
    // past the record fails the comparison.
    std::memset(block.data(), 0, 196);
    std::memcpy(block.data(), c.name, std::strlen(c.name));
    std::memcpy(block.data() + 64, c.storedDescription, 64);
    std::memcpy(block.data() + 128, c.menuText, std::strlen(c.menuText));
    // The first flag word reads 1; the second stays 0.
    block[192] = 1;
    return block;
}

}  // namespace

void PrintCommands(std::FILE* out, const HandshakeResult& r) {
    std::fprintf(out, "Plug-in interface version: 0x%08x (host 0x%08x)\n", r.versionAnswer,
                 r.hostVersion);
    for (std::size_t i = 0; i < r.commands.size(); ++i) {
        const CommandBlock& b = r.commands[i];
        std::fprintf(out, "Command %zu: \"%s\"\n", i, FieldText(b, 0).c_str());
        std::fprintf(out, "  menu text:   \"%s\"\n", FieldText(b, 128).c_str());
        std::fprintf(out, "  description: \"%s\"\n", FieldText(b, 64).c_str());
        std::fprintf(out, "  flags:       %u, %u\n", Word(b, 192), Word(b, 194));
    }
    std::fprintf(out, "Menu status: %u\n", r.menuStatus);
}

int CheckHandshake(std::FILE* out, const HandshakeResult& r) {
    int passed = 0;
    int failed = 0;
    auto check = [&](bool ok, const std::string& what) {
        std::fprintf(out, "%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
        (ok ? passed : failed)++;
    };
    check(r.versionAnswer == 0x10000000, "version answer is 0x10000000");
    check(r.initAnswer == 1, "init answers 1");
    // Passes only when bit 0 is added and 0x80 is kept: 0x80 before must become 0x81.
    check(r.initFlagsAfter == (r.initFlagsBefore | 1u), "init sets bit 0 only");
    check(r.commands.size() == 2, "two commands enumerated");
    // Compares at most the two expected records, even when more were enumerated.
    for (std::size_t i = 0; i < r.commands.size() && i < 2; ++i) {
        check(r.commands[i] == ExpectedBlock(kExpected[i]),
              "command " + std::to_string(i) + " record byte for byte, nothing past byte 195");
    }
    CommandBlock untouched;
    untouched.fill(0xFF);
    // The refused record must still be all 0xFF: answering 0 must write nothing into it.
    check(r.refusedIndex == 2 && r.refusedBlock == untouched,
          "index 2 answers 0 and leaves the record untouched");
    check(r.menuStatus == 1, "menu status answers 1");
    std::fprintf(out, "handshake: %d passed, %d failed\n", passed, failed);
    return failed;
}

}  // namespace harness
