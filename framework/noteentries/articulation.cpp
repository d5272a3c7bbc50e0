// The articulation record of a note entry, held inside the object.
#include "hostbind.h"
#include "tessellane_articulations.h"
#include "tessellane_core.h"
#include "tessellane_entrydetail.h"
#include "tessellane_noteentries.h"

FCArticulation::FCArticulation(std::uint32_t version) : __FCEntryDetail(version) {
    _dataBlock = &_record;
}

__FCBaseData* FCArticulation::CreateObject(std::uint32_t version) {
    return new FCArticulation(version);
}

void FCArticulation::CloneMemoryFrom(__FCBaseData* source) {
    // Only another articulation has these 10 bytes to give.
    const auto* articulation = dynamic_cast<const FCArticulation*>(source);
    if (articulation == nullptr || articulation == this) return;
    _record = articulation->_record;
    _dataBlock = &_record;
    // A copy of bytes the host never gave must not be saved over a stored
    // record as if it had been loaded.
    _loadedSize = articulation->GetLoadedSize() > 0 ? static_cast<std::int32_t>(sizeof _record) : 0;
}

void FCArticulation::_SetEntryFlag(FCNoteEntry* entry, bool state) {
    if (entry == nullptr) return;
    EXENTRY* record = entry->_GetEntryRecord();
    if (record == nullptr) return;
    std::uint32_t flags = record->flags;
    Set32BitFlag(&flags, entryflags::kArticulation, state);
    record->flags = flags;
}

FCArticulationDef* FCArticulation::CreateArticulationDef() {
    auto* definition = new FCArticulationDef(kTessellaneVersion);
    definition->Load(static_cast<std::uint16_t>(GetID()));
    return definition;
}

void FCArticulation::DebugDump() {
    __FCEntryDetail::DebugDump();
    DebugOutDigit("Articulation ID: ", GetID());
    DebugOutDigit("Horizontal position: ", GetHorizontalPos());
    DebugOutDigit("Vertical position: ", GetVerticalPos());
}
