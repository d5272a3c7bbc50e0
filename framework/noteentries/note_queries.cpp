// Ties, accidentals and the displacement searches over an entry's notes.
#include "tessellane_noteentries.h"

namespace {

// Bounds of the displacement searches: displacements lie strictly between.
constexpr std::int16_t kBelowEveryDisplacement = -10000;
// Both sentinels lie outside every displacement, so a search that sees no note leaves them
// untouched, and the callers test for that.
constexpr std::int16_t kAboveEveryDisplacement = 10000;

// Copies the 32-bit flags word into a local, changes the masked bits through Set32BitFlag and
// writes the word back. There is no null check on the note's record.
void SetNoteFlag(FCNote* note, std::uint32_t mask, bool state) {
    EXNOTE* record = note->_GetNoteRecord();
    std::uint32_t flags = record->flags;
    note->Set32BitFlag(&flags, mask, state);
    record->flags = flags;
}

}  // namespace

void FCNoteEntry::TieAll(bool state) {
    // Does nothing on a rest. Otherwise every non-null note in the collection gets the tie flag
    // set or cleared.
    if (!IsNote()) return;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        if (FCNote* note = GetNoteAt(i)) SetNoteFlag(note, noteflags::kTie, state);
    }
}

void FCNoteEntry::SetAccidentals(bool state) {
    if (!IsNote()) return;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        if (FCNote* note = GetNoteAt(i)) SetNoteFlag(note, noteflags::kAccidentalShown, state);
    }
}

// True as soon as any one note is tied; a rest always gives false.
bool FCNoteEntry::IsTied() {
    if (!IsNote()) return false;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const FCNote* note = GetNoteAt(i);
        if (note != nullptr && note->IsTied()) return true;
    }
    return false;
}

std::int16_t FCNoteEntry::CalcHighestDisplacement() {
    std::int16_t highest = kBelowEveryDisplacement;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const FCNote* note = GetNoteAt(i);
        if (note != nullptr && note->GetDisplacement() > highest) highest = note->GetDisplacement();
    }
    // With no notes the sentinel is still in place, and 0 is returned instead of it.
    return highest == kBelowEveryDisplacement ? std::int16_t{0} : highest;
}

std::int16_t FCNoteEntry::CalcDisplacementRange() {
    std::int16_t highest = kBelowEveryDisplacement;
    std::int16_t lowest = kAboveEveryDisplacement;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const FCNote* note = GetNoteAt(i);
        if (note == nullptr) continue;
        if (note->GetDisplacement() > highest) highest = note->GetDisplacement();
        if (note->GetDisplacement() < lowest) lowest = note->GetDisplacement();
    }
    // An empty entry gives 0, and so does a single note. Example: displacements -2, 3 and 7 give 7
    // - (-2) = 9.
    if (highest == kBelowEveryDisplacement) return 0;
    return static_cast<std::int16_t>(highest - lowest);
}

FCNote* FCNoteEntry::FindHighestNote() {
    FCNote* highest = nullptr;
    std::int16_t best = kBelowEveryDisplacement;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        FCNote* note = GetNoteAt(i);
        if (note == nullptr) continue;
        const std::int16_t displacement = note->GetDisplacement();
        // Equal displacements are decided by the higher raise/lower. Example: two notes at 4 with
        // raise/lower 0 and 1; the second wins. On a full tie the earlier note is kept.
        if (displacement > best || (displacement == best && highest != nullptr &&
                                    note->GetRaiseLower() > highest->GetRaiseLower())) {
            highest = note;
            best = displacement;
        }
    }
    return highest;
}

// Mirrors FindHighestNote: the lower raise/lower decides a tie. The result is null when the entry
// holds no non-null note.
FCNote* FCNoteEntry::FindLowestNote() {
    FCNote* lowest = nullptr;
    std::int16_t best = kAboveEveryDisplacement;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        FCNote* note = GetNoteAt(i);
        if (note == nullptr) continue;
        const std::int16_t displacement = note->GetDisplacement();
        if (displacement < best || (displacement == best && lowest != nullptr &&
                                    note->GetRaiseLower() < lowest->GetRaiseLower())) {
            lowest = note;
            best = displacement;
        }
    }
    return lowest;
}
