// Adding, deleting, packing and copying the notes of an entry.
#include <cstring>
#include <memory>

#include "tessellane_noteentries.h"

namespace {
// These flags are cleared one mask at a time by MakeRest, and only after the note count has been
// set to zero and the collection rebuilt.
constexpr std::uint32_t kEntryFlagsClearedByMakeRest[] = {
    entryflags::kNote, entryflags::kNoteDetail, entryflags::kSpecialAlterations,
    entryflags::kArticulation};
}  // namespace

// Starts at 1 and restarts the scan whenever some note already holds the candidate, so the result
// is the smallest positive ID no note in the collection uses. Example: IDs 2 and 1 give candidate
// 1, which matches at index 1 and becomes 2; the rescan matches index 0 and gives 3; the last scan
// finds nothing, so the result is 3.
std::int16_t FCNoteEntry::_FindUniqueNoteID() {
    std::int16_t candidate = 1;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const FCNote* note = GetNoteAt(i);
        if (note != nullptr && note->GetNoteID() == candidate) {
            ++candidate;
            i = -1;  // scan again from the first note
        }
    }
    return candidate;
}

FCNote* FCNoteEntry::AddNewNote() {
    const std::int32_t count = GetCount();
    // Null means one of three things: there is no record, the entry already holds
    // kMaxNotesPerEntry notes, or the entry is not a note.
    if (_record == nullptr || count >= kMaxNotesPerEntry || !IsNote()) return nullptr;

    // The new record is the slot just past the last one in use. It is zeroed so that bytes left
    // there by an earlier pack do not carry over.
    EXNOTE* noteRecord = &_record->notes[count];
    std::memset(noteRecord, 0, sizeof(EXNOTE));
    auto note = std::make_unique<FCNote>(count, noteRecord, this);
    noteRecord->flags = noteflags::kNew;
    // The new note is not in the collection yet: the ID is unique among the others.
    noteRecord->noteID = _FindUniqueNoteID();
    // The pointer is released only after Add succeeds, so the note is freed if adding fails part
    // way.
    Add(note.get());
    SetNotesInUse(count + 1);
    return note.release();
}

bool FCNoteEntry::DeleteNote(FCNote* note) {
    if (note == nullptr || !ElementExists(note)) return false;
    // The note is not removed here. The mark makes _PackEXENTRYNotes drop its record and rebuild
    // the collection.
    note->_SetDeletionMark(true);
    _PackEXENTRYNotes();
    return true;
}

void FCNoteEntry::_PackEXENTRYNotes() {
    if (_record == nullptr) return;
    const std::int32_t count = GetCount();
    // Mostly no note is marked, and there is nothing to pack.
    bool anyMarked = false;
    for (std::int32_t j = 0; j < count && j < kMaxNotesPerEntry; ++j) {
        const FCNote* note = GetNoteAt(j);
        anyMarked = anyMarked || note == nullptr || note->_IsMarkedForDeletion();
    }
    // A null note counts as marked. Packing also runs when the count exceeds kMaxNotesPerEntry, so
    // the stored count is cut back to what the array holds.
    if (!anyMarked && count <= kMaxNotesPerEntry) return;
    EXNOTE kept[kMaxNotesPerEntry] = {};
    std::int32_t keptCount = 0;
    for (std::int32_t j = 0; j < count && j < kMaxNotesPerEntry; ++j) {
        const FCNote* note = GetNoteAt(j);
        if (note != nullptr && !note->_IsMarkedForDeletion()) kept[keptCount++] = _record->notes[j];
    }
    // Nothing was dropped, so the records and the collection stay as they are.
    if (keptCount == count) return;

    if (keptCount == 0) {
        // With every note gone the kNote flag is cleared and the old records stay in place; the
        // count below becomes zero.
        _SetEntryFlagBits(entryflags::kNote, false);
    } else {
        // Records from keptCount up keep their old bytes.
        std::memcpy(_record->notes, kept, sizeof(EXNOTE) * static_cast<std::size_t>(keptCount));
    }
    SetNotesInUse(keptCount);
    // The collection is rebuilt so each FCNote indexes its record's new slot. Example: notes 0, 1
    // and 2 with note 1 marked; records 0 and 2 move to slots 0 and 1, and the count becomes 2.
    _UpdateNoteCollection();
}

void FCNoteEntry::CopyNotes(FCNoteEntry* source) {
    if (_record == nullptr || source == nullptr || source->_record == nullptr) return;
    const std::int32_t count = source->NotesInUse();
    // When an entry copies itself the memcpy would overlap, so it is skipped. The count is still
    // reset and the collection rebuilt.
    if (source->_record != _record) {
        std::memcpy(_record->notes, source->_record->notes,
                    sizeof(EXNOTE) * static_cast<std::size_t>(count));
    }
    SetNotesInUse(count);
    _UpdateNoteCollection();
}

void FCNoteEntry::CopyNote(FCNote* note) {
    if (_record == nullptr || note == nullptr || note->_GetNoteRecord() == nullptr) return;
    // Copy first: the note may be one of this entry's own.
    const EXNOTE copy = *note->_GetNoteRecord();
    // The entry ends with exactly one note. It takes ID 1, since no other note is left to clash
    // with it.
    SetNotesInUse(1);
    _record->notes[0] = copy;
    _record->notes[0].noteID = 1;
    _UpdateNoteCollection();
}

std::int32_t FCNoteEntry::AddPitches(FCNoteEntry* source) {
    if (source == nullptr || !IsNote() || !source->IsNote()) return 0;
    std::int32_t added = 0;
    // The source's count is read once, so that adding to itself stops too.
    const std::int32_t sourceCount = source->GetCount();
    for (std::int32_t i = 0; i < sourceCount; ++i) {
        const FCNote* sourceNote = source->GetNoteAt(i);
        if (sourceNote == nullptr) continue;
        const std::int16_t displacement = sourceNote->GetDisplacement();
        const std::int16_t raiseLower = sourceNote->GetRaiseLower();
        // Each added note gets a zeroed record and a unique ID; only the displacement and the
        // raise/lower are copied onto it. The loop stops at the first refusal, for instance a full
        // entry, and the return counts only the notes actually added.
        FCNote* note = AddNewNote();
        if (note == nullptr) break;
        note->_GetNoteRecord()->displacement = displacement;
        note->_GetNoteRecord()->raiseLower = raiseLower;
        ++added;
    }
    return added;
}

void FCNoteEntry::MakeRest() {
    // The count goes to zero and the collection is rebuilt before the note flags are cleared.
    SetNotesInUse(0);
    _UpdateNoteCollection();
    for (const std::uint32_t mask : kEntryFlagsClearedByMakeRest) _SetEntryFlagBits(mask, false);
}
