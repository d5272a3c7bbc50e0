// The plug-in's exported entry points: the handshake with the host, the
// command table of its two commands, and the command itself. No exception
// leaves an entry point: the host has no handler for one, so each entry point
// answers its usual value instead.
#include "zvcantilexia.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "hostbind.h"
#include "tessellane_collections.h"

namespace {

constexpr std::uint32_t kPluginInterfaceVersion = 0x10000000;
constexpr std::uint32_t kInitialisedFlag = 0x0001;
constexpr std::size_t kCommandTextField = 64;

struct CommandText {
    const char* name;
    const char* description;
    const char* menuText;
};

// Command 0 uses English letter names, command 1 Northern European names.
constexpr std::array<CommandText, 2> kCommands{{
    {"Zv Cantilexia", "Applies Finale Cantilexia noteheads to the entries in the region.",
     "Cantilexia"},
    {"Zv Cantilexia - Northern European",
     "Applies Finale Cantilexia noteheads in Northern European name style.",
     "Cantilexia/N. European"},
}};

// A bounded copy of at most 64 bytes: a shorter text is zero-filled to the end
// of the field; a text of 64 characters or more fills the field without a
// terminator.
void CopyCommandText(char* field, const char* text) {
    const std::size_t length = std::min(std::strlen(text), kCommandTextField);
    std::memcpy(field, text, length);
    std::memset(field + length, 0, kCommandTextField - length);
}

std::int16_t CommandIndex(std::uint32_t argument) {
    return static_cast<std::int16_t>(argument & 0xFFFFu);
}

constexpr std::int16_t kNorthernEuropeanCommand = 1;

// Runs an entry point's body; should an exception come through it, answers
// `onException` instead of letting the exception reach the host.
template <typename Body>
std::uint32_t AnswerWithoutException(std::uint32_t onException, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return onException;
    }
}

std::uint32_t EnumerateCommand(std::uint32_t index, ECommandDescription* record) {
    const std::int16_t command = CommandIndex(index);
    if (command < 0 || command >= static_cast<std::int16_t>(kCommands.size())) return 0;
    if (record == nullptr) return 0;
    const CommandText& text = kCommands[static_cast<std::size_t>(command)];
    CopyCommandText(record->name, text.name);
    CopyCommandText(record->description, text.description);
    CopyCommandText(record->menuText, text.menuText);
    record->flags1 = 1;
    record->flags2 = 0;
    return 1;
}

}  // namespace

extern "C" {

std::uint32_t FXAPI FinaleExtensionVersion(std::uint32_t hostVersion) {
    return AnswerWithoutException(kPluginInterfaceVersion, [hostVersion] {
        SetTessellaneVersion(hostVersion);
        return kPluginInterfaceVersion;
    });
}

std::uint32_t FXAPI FinaleExtensionInit(std::uint32_t /*unused*/, std::uint32_t* hostFlags) {
    return AnswerWithoutException(1, [hostFlags] {
        if (hostFlags != nullptr) *hostFlags |= kInitialisedFlag;
        return 1u;
    });
}

std::uint32_t FXAPI FinaleExtensionEnumerate(std::uint32_t /*unused*/, std::uint32_t index,
                                             ECommandDescription* record) {
    return AnswerWithoutException(0, [index, record] { return EnumerateCommand(index, record); });
}

std::uint32_t FXAPI FinaleExtensionGetMenuStatus(std::uint32_t /*unused*/) {
    return 1;
}

void FXAPI FinaleExtensionTerminate(std::uint32_t /*unused*/) {}

// Command 1 uses Northern European names; 0 and every other index English
// ones. A null region names nothing to change.
std::uint32_t FXAPI FinaleExtensionInvoke(std::uint32_t /*unused*/, std::uint32_t index,
                                          EREGION* region, std::uint32_t /*unused2*/) {
    return AnswerWithoutException(1, [index, region] {
        if (region == nullptr) return 1u;
        FCMusicRegion musicRegion(region);
        ApplyCantilexia(&musicRegion, CommandIndex(index) == kNorthernEuropeanCommand);
        return 1u;
    });
}

}  // extern "C"
