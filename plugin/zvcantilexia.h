// Zv Cantilexia: the plug-in's exported entry points, its glyph choice and
// its command.
#pragma once

#include <cstdint>

#include "fx_abi.h"
#include "records.h"

extern "C" {
// Handshake: records the host's version; answers 0x10000000.
std::uint32_t FXAPI FinaleExtensionVersion(std::uint32_t hostVersion);
// Sets bit 0 of the host's flag word; answers 1.
std::uint32_t FXAPI FinaleExtensionInit(std::uint32_t unused, std::uint32_t* hostFlags);
// Fills the command description of command `index` (low 16 bits, signed);
// answers 1 for commands 0 and 1, else 0 with the record untouched.
std::uint32_t FXAPI FinaleExtensionEnumerate(std::uint32_t unused, std::uint32_t index,
                                             ECommandDescription* record);
// Both commands are always available: answers 1.
std::uint32_t FXAPI FinaleExtensionGetMenuStatus(std::uint32_t unused);
// Nothing is held between calls, so nothing is released.
void FXAPI FinaleExtensionTerminate(std::uint32_t unused);
// Runs command `index` on the host's region; answers 1, whatever happens.
std::uint32_t FXAPI FinaleExtensionInvoke(std::uint32_t unused, std::uint32_t index,
                                          EREGION* region, std::uint32_t unused2);
}

// The letter-name glyph for a note: its duration class (short, half, whole)
// and letter with sharp or flat; Northern European names spell B natural as H
// and B flat as B. Never 0: the duration class's fallback stands in where no
// letter glyph applies.
std::int16_t MapCantilexiaGlyph(std::int16_t duration, char letter, std::int16_t alteration,
                                bool northernEuropean);

class FCMusicRegion;

// Gives every note of every note entry in the region a letter-name notehead;
// answers the browser's count of cells handled.
std::int32_t ApplyCantilexia(FCMusicRegion* region, bool northernEuropean);
