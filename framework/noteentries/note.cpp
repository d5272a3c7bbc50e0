// A note: its making and its dump.
#include "tessellane_core.h"
#include "tessellane_noteentries.h"

// Stores the index, the record pointer and the owning entry exactly as passed, without checking
// any of them or reading the record.
FCNote::FCNote(std::int32_t index, EXNOTE* record, FCNoteEntry* entry)
    : _index(index), _record(record), _entry(entry) {}

void FCNote::DebugDump() {
    __FCBase::DebugDump();
    DebugOutDigit("Note ID:", GetNoteID());
    // The displacement is printed under the label "Alteration:"; the raise/lower value follows on
    // its own line.
    DebugOutDigit("Alteration:", GetDisplacement());
    DebugOutDigit("Raise/Lower:", GetRaiseLower());
}
