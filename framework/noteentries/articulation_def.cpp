// The articulation definition: its main symbol and automatic positioning.
#include <array>
#include <cstring>

#include "hostbind.h"
#include "tessellane_articulations.h"
#include "tessellane_core.h"
#include "tessellane_noteentries.h"

namespace {

using Side = FCArticulationDef::AUTOPOS_SIDES;

// The side GetAutoPosSide answers for each side code of the record.
constexpr std::array<Side, 8> kSideOfCode{
    FCArticulationDef::AUTOPOSSIDE_2,    FCArticulationDef::AUTOPOSSIDE_3,
    FCArticulationDef::AUTOPOSSIDE_5,    FCArticulationDef::AUTOPOSSIDE_4,
    FCArticulationDef::AUTOPOSSIDE_1,    FCArticulationDef::AUTOPOSSIDE_NONE,
    FCArticulationDef::AUTOPOSSIDE_NONE, FCArticulationDef::AUTOPOSSIDE_NONE,
};
static_assert(kSideOfCode.size() == articulationdef::kSideCodeBits + 1);

}  // namespace

FCArticulationDef::FCArticulationDef(std::uint32_t version) : __FCNoInciOther(version) {
    _dataBlock = &_record;
}

__FCBaseData* FCArticulationDef::CreateObject(std::uint32_t version) {
    return new FCArticulationDef(version);
}

void FCArticulationDef::CloneMemoryFrom(__FCBaseData* source) {
    // Only another definition has these 48 bytes to give.
    const auto* definition = dynamic_cast<const FCArticulationDef*>(source);
    if (definition == nullptr || definition == this) return;
    _record = definition->_record;
    _dataBlock = &_record;
    // A copy of bytes the host never gave must not be saved as if loaded.
    _loadedSize = definition->GetLoadedSize() > 0 ? static_cast<std::int32_t>(sizeof _record) : 0;
}

void FCArticulationDef::GetMainSymbolFont(char* buffer) {
    if (buffer == nullptr) return;
    buffer[0] = '\0';
    if (IsMainSymbolShape()) return;
    // A font the host cannot name gives the empty text, whatever the host
    // left in the buffer; and a name is never read past the buffer's end.
    if (FX_FontNumToName(static_cast<std::int16_t>(_record.mainFont), buffer, kTessellaneVersion) ==
        0) {
        buffer[0] = '\0';
    }
    buffer[kFontNameBufferSize - 1] = '\0';
}

bool FCArticulationDef::IsMainSymbolFont(const char* name) {
    if (name == nullptr) return false;
    char font[kFontNameBufferSize] = {};
    GetMainSymbolFont(font);
    return std::strcmp(font, name) == 0;
}

FCArticulationDef::AUTOPOS_SIDES FCArticulationDef::GetAutoPosSide() const {
    const std::uint16_t positioning = _record.autoPosition;
    if ((positioning & articulationdef::kAutoPositionOn) == 0) return AUTOPOSSIDE_NONE;
    return kSideOfCode[positioning & articulationdef::kSideCodeBits];
}

void FCArticulationDef::DebugDump() {
    __FCNoInciOther::DebugDump();
    DebugOutDigit("Main symbol char: ", GetMainSymbolChar());
    char font[kFontNameBufferSize] = {};
    GetMainSymbolFont(font);
    DebugOutString("Main symbol font name: ", font);
    DebugOutDigit("Main symbol size: ", GetMainSymbolSize());
}
