/*
 * Compares the recorded handshake answers with fixed expectations: version, init answer and flag
 * word, both command records byte for byte, the refusal of index 2, and the menu status. Each
 * expected record is a zeroed ECommandDescription with its texts copied in, laid over a
 * 0xFF-filled block, so every byte past the record must stay 0xFF.
 */
#include "handshake_check.h"

#include <cstring>
#include <string>

namespace harness {
namespace {

struct ExpectedCommand {
    const char* name;
    const char* storedDescription;  // exactly the field's width, no terminator
    const char* menuText;
};

constexpr ExpectedCommand kExpected[] = {
    {"Zv Cantilexia", "Applies Finale Cantilexia noteheads to the entries in the region",
     "Cantilexia"},
    {"Zv Cantilexia - Northern European",
     "Applies Finale Cantilexia noteheads in Northern European name st", "Cantilexia/N. European"},
};

// The whole record the host expects, followed by untouched 0xFF bytes.
CommandBlock ExpectedBlock(const ExpectedCommand& c) {
    ECommandDescription record{};
    std::memcpy(record.name, c.name, std::strlen(c.name));
    // Copied at the field's full width, so the stored text stops mid-word with no terminator; name
    // and menu text copy only their characters and keep zeros after them.
    std::memcpy(record.description, c.storedDescription, sizeof record.description);
    std::memcpy(record.menuText, c.menuText, std::strlen(c.menuText));
    record.flags1 = 1;
    record.flags2 = 0;
    CommandBlock block;
    block.fill(0xFF);
    std::memcpy(block.data(), &record, sizeof record);
    return block;
}

}  // namespace

int CheckHandshake(std::FILE* out, const HandshakeResult& r) {
    int passed = 0;
    int failed = 0;
    auto check = [&](bool ok, const std::string& what) {
        std::fprintf(out, "%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
        (ok ? passed : failed)++;
    };
    check(r.versionAnswer == 0x10000000, "version answer is 0x10000000");
    check(r.initAnswer == 1, "init answers 1");
    check(r.initFlagsAfter == (r.initFlagsBefore | 1u), "init sets bit 0 only");
    check(r.commands.size() == 2, "two commands enumerated");
    for (std::size_t i = 0; i < r.commands.size() && i < 2; ++i) {
        check(r.commands[i] == ExpectedBlock(kExpected[i]),
              "command " + std::to_string(i) + " record byte for byte, nothing past byte 195");
    }
    CommandBlock untouched;
    untouched.fill(0xFF);
    check(r.refusedIndex == 2 && r.refusedBlock == untouched,
          "index 2 answers 0 and leaves the record untouched");
    check(r.menuStatus == 1, "menu status answers 1");
    std::fprintf(out, "handshake: %d passed, %d failed\n", passed, failed);
    return failed;
}

}  // namespace harness
