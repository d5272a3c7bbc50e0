// The notehead modification record, held inside the object.
#include <cstring>

#include "tessellane_core.h"
#include "tessellane_notedetails.h"

// The data block points at the embedded record, so loading and saving work on _record directly.
// Defaults are 100 percent and no custom font.
FCNoteheadMod::FCNoteheadMod(std::uint32_t version) : __FCEntryDetailNoteID(version) {
    _dataBlock = &_record;
    _record.percent = 100;
    SetUseCustomFont(false);
}

__FCBaseData* FCNoteheadMod::CreateObject(std::uint32_t version) {
    return new FCNoteheadMod(version);
}

void FCNoteheadMod::CloneMemoryFrom(__FCBaseData* source) {
    // Only another notehead modification has these 20 bytes to give.
    const auto* notehead = dynamic_cast<const FCNoteheadMod*>(source);
    // Any other kind of source leaves this object unchanged.
    if (notehead == nullptr) return;
    _record = notehead->_record;
    // The block is pointed back at this object's own record, not the source's. The loaded size is
    // the full record whatever the source had loaded.
    _dataBlock = &_record;
    _loadedSize = sizeof _record;
}

bool FCNoteheadMod::_IsNoteIDMatch(const void* record, std::int16_t noteID) {
    if (record == nullptr) return false;
    std::int16_t recordNoteID = 0;
    // Reads the record's first 16-bit field through memcpy, which needs no alignment, and compares
    // it with the note ID.
    std::memcpy(&recordNoteID, record, sizeof recordNoteID);
    return recordNoteID == noteID;
}
