// The displacement of a note as it stands on its staff: moved by its entry's
// clef and by the transposition of the staff settings in force at the entry.
#include "hostbind.h"
#include "tessellane_noteentries.h"
#include "tessellane_scorerecords.h"
#include "tessellane_staves.h"

std::int16_t FCNote::CalcActualDisplacement() {
    const EXENTRY* entryRecord = _entry != nullptr ? _entry->_GetEntryRecord() : nullptr;
    std::int32_t clefOffset = 0;
    if (entryRecord != nullptr) {
        FCClefDef clef(kTessellaneVersion);
        if (clef.Load(entryRecord->clef)) clefOffset = clef._GetClefDefRecord()->displacementOffset;
    }
    std::int32_t interval = 0;
    FCCurrentStaffSpec staffSpec(kTessellaneVersion);
    if (staffSpec.Load(_entry)) interval = staffSpec.GetTransposeInterval();
    return static_cast<std::int16_t>(GetDisplacement() + clefOffset + interval);
}
