// An entry's place in its frame: its index and the tuplets that start on it.
#include <cstring>

#include "tessellane_noteentries.h"

std::int32_t FCNoteEntry::_CalcTGFIndex() {
    if (_frame == nullptr || _record == nullptr || _frame->entries == nullptr) return -1;
    for (std::int32_t i = 0; i < _frame->entryCount; ++i) {
        if (&_frame->entries[i] == _record) return i;
    }
    return -1;
}

bool FCNoteEntry::_GetTupletDef(std::int16_t number, EDTTuplet2005* definition) {
    if (definition == nullptr || _frame == nullptr || _record == nullptr ||
        _frame->tuplets == nullptr || _frame->entries == nullptr) {
        return false;
    }
    for (std::int32_t i = 0; i < _frame->tupletCount; ++i) {
        const EXTUPLET& tuplet = _frame->tuplets[i];
        // A tuplet naming an entry outside the frame starts on none of them.
        if (tuplet.entryIndex < 0 || tuplet.entryIndex >= _frame->entryCount) continue;
        if (_frame->entries[tuplet.entryIndex].entryNumber == _record->entryNumber &&
            tuplet.inci == number) {
            std::memcpy(definition, &tuplet.definition, sizeof(EDTTuplet2005));
            return true;
        }
    }
    return false;
}
