// The debug dump of a note entry.
#include "tessellane_core.h"
#include "tessellane_noteentries.h"

void FCNoteEntry::DebugDump() {
    __FCBase::DebugDump();
    // The capacity of the collection's array and the number of notes it holds are printed as two
    // separate values.
    DebugOutDigit("Array size:", _GetCapacity());
    DebugOutDigit("Number of items:", GetCount());
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        DebugOutDigit("===> Object item:", i);
        // A null slot prints its index but no note dump.
        if (FCNote* note = GetNoteAt(i)) note->DebugDump();
    }
    DebugOutDigit("Entry Number:", GetEntryNumber());
    DebugOutDigit("Duration position:", GetDurationPos());
    DebugOutDigit("Duration:", GetDuration());
    DebugOutBool("Is note:", IsNote());
    DebugOutBool("Beam/Beat:", IsBeamBeat());
    // This is the direction from CalcStemUp, which for an entry that cannot flip follows the
    // previous entries back to the one that begins the beam group.
    DebugOutBool("Stem goes up:", CalcStemUp());
    DebugOutBool("Articulation Flag:", IsArticulationFlag());
}
