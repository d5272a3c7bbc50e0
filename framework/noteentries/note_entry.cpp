// A note entry: its place, its entry flags and the building of its notes.
#include <algorithm>
#include <memory>

#include "tessellane_core.h"
#include "tessellane_noteentries.h"

// Measure and staff are copied from the frame, or zero without one. The note collection is built
// at once from the record's note count.
FCNoteEntry::FCNoteEntry(EXENTRY* record, EXTGF2005a* frame, FCNoteEntry* previous)
    : _record(record),
      _frame(frame),
      _measure(frame != nullptr ? frame->meas : std::int16_t{0}),
      _staff(frame != nullptr ? frame->staffSlot : std::int16_t{0}),
      _previous(previous) {
    _UpdateNoteCollection();
}

FCNoteEntry::~FCNoteEntry() {
    // The entry owns its articulation cache and deletes it here.
    delete _articulationCache;
    _articulationCache = nullptr;
}

void FCNoteEntry::_SetEntryRecord(EXENTRY* record, EXTGF2005a* frame) {
    _record = record;
    _frame = frame;
}

void FCNoteEntry::_SetArticulationCache(__FCBase* cache) {
    // Setting the pointer that is already cached does nothing, so a cache is never deleted while
    // it is still kept.
    if (cache == _articulationCache) return;
    delete _articulationCache;
    _articulationCache = cache;
}

bool FCNoteEntry::IsBeamBeat() const {
    return _IsEntryFlagSet(entryflags::kBeamBeat);
}
bool FCNoteEntry::IsArticulationFlag() const {
    return _IsEntryFlagSet(entryflags::kArticulation);
}

std::int32_t FCNoteEntry::NotesInUse() const {
    if (_record == nullptr) return 0;
    // Clamping keeps a bad stored count from indexing outside the notes array. Example: a stored
    // -3 reads as 0, and anything above kMaxNotesPerEntry reads as the maximum.
    return std::clamp<std::int32_t>(_record->noteCount, 0, kMaxNotesPerEntry);
}

void FCNoteEntry::SetNotesInUse(std::int32_t count) {
    // The value is truncated to 16 bits as given, with no clamping.
    if (_record != nullptr) _record->noteCount = static_cast<std::int16_t>(count);
}

void FCNoteEntry::_UpdateNoteCollection() {
    // Drops the old note objects, then builds one FCNote for each record in use; note i points at
    // notes[i].
    _ClearElements();
    // The count is read again after each note, as the record may change.
    for (std::int32_t i = 0; i < NotesInUse(); ++i) {
        auto note = std::make_unique<FCNote>(i, &_record->notes[i], this);
        Add(note.get());
        note.release();
    }
}
