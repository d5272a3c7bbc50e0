// Entry frames: the cleaning every frame gets before the host sees it again.
// Inside each entry the note IDs become unique and non-zero and are mirrored
// into the note flags, unused note records are cleared, and a rest (an entry
// without the note flag) gets one note record while CanAddNoteRecordToRests
// is set.
#include <algorithm>
#include <cstring>
#include <limits>

#include "hostbind.h"

bool CanAddNoteRecordToRests = true;

namespace {

constexpr int kHighestNoteID = std::numeric_limits<std::int16_t>::max();

// The notes the entry really has: a count the 12 note records cannot hold is
// taken as the nearest count they can.
int UsableNoteCount(const EXENTRY& entry) {
    return std::clamp<int>(entry.noteCount, 0, kMaxNotesPerEntry);
}

bool IsNoteIDUsedByOther(const EXENTRY& entry, int count, int note) {
    for (int other = 0; other < count; ++other) {
        if (other != note && entry.notes[other].noteID == entry.notes[note].noteID) return true;
    }
    return false;
}

// The next ID above the entry's highest. Once that would leave the 16-bit
// range, the lowest positive ID the entry does not use (with at most twelve
// notes there always is one).
std::int16_t NewNoteID(const EXENTRY& entry, int count, int& top) {
    if (top < kHighestNoteID) return static_cast<std::int16_t>(++top);
    for (int id = 1;; ++id) {
        bool used = false;
        for (int note = 0; note < count; ++note) used = used || entry.notes[note].noteID == id;
        if (!used) return static_cast<std::int16_t>(id);
    }
}

// Whether every note has a non-zero ID that no other note of the entry has:
// what a frame the host handed out already holds, checked in one pass over
// the pairs before anything is renumbered.
bool NoteIDsAreUnique(const EXENTRY& entry, int count) {
    for (int note = 0; note < count; ++note) {
        const std::int16_t id = entry.notes[note].noteID;
        if (id == 0) return false;
        for (int earlier = 0; earlier < note; ++earlier) {
            if (entry.notes[earlier].noteID == id) return false;
        }
    }
    return true;
}

// Of two notes that share an ID, the earlier one gets a new number.
void MakeNoteIDsUnique(EXENTRY& entry, int count) {
    int top = 0;
    for (int note = 0; note < count; ++note) top = std::max<int>(top, entry.notes[note].noteID);
    for (int note = 0; note < count; ++note) {
        if (entry.notes[note].noteID == 0 || IsNoteIDUsedByOther(entry, count, note)) {
            entry.notes[note].noteID = NewNoteID(entry, count, top);
        }
    }
}

void MirrorNoteIDsIntoFlags(EXENTRY& entry, int count) {
    for (int note = 0; note < count; ++note) {
        const auto idBits = static_cast<std::uint32_t>(entry.notes[note].noteID) & 0x1Fu;
        entry.notes[note].flags = (entry.notes[note].flags & ~noteflags::kNoteIDBits) |
                                  (idBits << noteflags::kNoteIDShift);
    }
}

void ClearUnusedNoteRecords(EXENTRY& entry, int count) {
    std::memset(&entry.notes[count], 0, sizeof(EXNOTE) * (kMaxNotesPerEntry - count));
}

void GiveRestANoteRecord(EXENTRY& entry) {
    entry.flags |= entryflags::kRestGivenNoteRecord;
    entry.noteCount = 1;
    entry.notes[0].flags = noteflags::kNew;
}

void CleanEntry(EXENTRY& entry) {
    const int count = UsableNoteCount(entry);
    entry.noteCount = static_cast<std::int16_t>(count);
    if (!NoteIDsAreUnique(entry, count)) MakeNoteIDsUnique(entry, count);
    MirrorNoteIDsIntoFlags(entry, count);
    ClearUnusedNoteRecords(entry, count);
    // Only a rest gets the placeholder: in an entry flagged as a note it would
    // be a note of ID 0, which the host refuses to store.
    const bool rest = (entry.flags & entryflags::kNote) == 0;
    if (count == 0 && rest && CanAddNoteRecordToRests) GiveRestANoteRecord(entry);
}

}  // namespace

void CleanTGF(EXTGF2005a* frame) {
    if (frame == nullptr || frame->entries == nullptr) return;
    // The count is read afresh after every entry.
    for (int index = 0; index < frame->entryCount; ++index) CleanEntry(frame->entries[index]);
}
