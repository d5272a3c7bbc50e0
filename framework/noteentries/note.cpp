// A note: the entry flags it keeps in step and its dump.
#include "tessellane_core.h"
#include "tessellane_noteentries.h"

FCNote::FCNote(std::int32_t index, EXNOTE* record, FCNoteEntry* entry)
    : _index(index), _record(record), _entry(entry) {}

void FCNote::SetEntryFlag(std::uint32_t mask, bool state) {
    if (_entry != nullptr) _entry->_SetEntryFlagBits(mask, state);
}

void FCNote::_SetNoteDetailEntryFlag(bool state) {
    SetEntryFlag(entryflags::kNoteDetail, state);
}

void FCNote::_SetArticulationEntryFlag(bool state) {
    SetEntryFlag(entryflags::kArticulation, state);
}

void FCNote::_SetSpecialAltsEntryFlag(bool state) {
    SetEntryFlag(entryflags::kSpecialAlterations, state);
}

void FCNote::DebugDump() {
    __FCBase::DebugDump();
    DebugOutDigit("Note ID:", GetNoteID());
    DebugOutDigit("Alteration:", GetDisplacement());
    DebugOutDigit("Raise/Lower:", GetRaiseLower());
}
