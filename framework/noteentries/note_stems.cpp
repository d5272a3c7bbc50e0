// Stem direction of an entry within its sequence.
#include "tessellane_noteentries.h"

namespace {
// Entries of a quarter note or longer before an entry free its stem.
constexpr std::int16_t kShortestFreeingDuration = kQuarterNoteUnits;
}  // namespace

bool FCNoteEntry::CalcFlippable() {
    if (!IsNote()) return false;
    if (IsBeamBeat()) return true;
    if (_previous == nullptr) return true;
    if (_next != nullptr && _next->GetMeasure() == _measure) return false;
    if (GetDuration() == _previous->GetDuration()) return false;
    return _previous->GetDuration() >= kShortestFreeingDuration;
}

bool FCNoteEntry::CalcStemUp() {
    const bool ownStemUp = _IsEntryFlagSet(entryflags::kStemUp);
    if (CalcFlippable()) return ownStemUp;
    // The beam group's direction is kept by the entry that begins it.
    for (const FCNoteEntry* entry = _previous; entry != nullptr; entry = entry->_previous) {
        if (entry->IsBeamBeat()) return entry->_IsEntryFlagSet(entryflags::kStemUp);
    }
    return ownStemUp;
}
