// Tessellane note entries: one entry of an entry frame and its notes, as views
// into the host's entry record. Every change made here is a change to the
// entry record in the frame's memory; it reaches the document when the owner
// of the frame saves it.
#pragma once

#include <cstdint>

#include "records.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"

class FCNoteEntry;

// One note of an entry: a light view of one note record inside the entry's
// record. Notes are made and freed only by their entry; every rebuild of the
// entry's notes (_UpdateNoteCollection) frees the old FCNote objects.
class FCNote : public __FCBase {
  public:
    FCNote(std::int32_t index, EXNOTE* record, FCNoteEntry* entry);
    // Note objects are made for every note of every entry a walk loads: their
    // blocks are recycled while a walk runs (see _TakeFrameworkBlock).
    static void* operator new(std::size_t size) { return _TakeRecycledBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        _GiveRecycledBlock(block, size);
    }

    const char* ClassName() override { return "FCNote"; }
    void DebugDump() override;

    // The place of the note: its index in the entry (0 to 11), its record and
    // its entry.
    std::int32_t GetIndex() const { return _index; }
    EXNOTE* _GetNoteRecord() const { return _record; }
    FCNoteEntry* GetEntry() const { return _entry; }

    std::int16_t GetNoteID() const { return _record->noteID; }
    std::int16_t GetDisplacement() const { return _record->displacement; }
    std::int16_t GetRaiseLower() const { return _record->raiseLower; }
    bool IsTied() const { return (_record->flags & noteflags::kTie) != 0; }
    bool IsAccidentalShown() const { return (_record->flags & noteflags::kAccidentalShown) != 0; }

    // The pitch as a reader of the score names it, from the note record and
    // the key of the entry's measure, which is loaded afresh on every call.
    // The letter 'A' to 'G'; 0 when it cannot be named: a rest, a key the
    // framework does not interpret, or a measure the host cannot load.
    char CalcPitchChar();
    // The alteration from the natural letter (+1 sharp, -1 flat, +2 double
    // sharp ...): the key's accidental on the letter plus the raise/lower; 0
    // whenever the letter is 0.
    std::int16_t CalcPitchRaiseLower();
    // The displacement moved by the offset of the entry's clef and the
    // transposition interval of the staff settings in force at the entry,
    // both loaded afresh; a record the host does not have adds 0.
    std::int16_t CalcActualDisplacement();

    // The deletion mark: a marked note is dropped by the entry's next
    // _PackEXENTRYNotes.
    bool _IsMarkedForDeletion() const { return _deletionMark; }
    void _SetDeletionMark(bool state) { _deletionMark = state; }

    // The entry number of the note's entry record; 0 without an entry record.
    std::int32_t _GetEntryNumber();

    // Set (true) or clear (false) a flag of the note's entry record, so that
    // note details and articulations keep the entry's flags in step.
    void _SetNoteDetailEntryFlag(bool state);
    void _SetArticulationEntryFlag(bool state);
    void _SetSpecialAltsEntryFlag(bool state);

  private:
    void SetEntryFlag(std::uint32_t mask, bool state);

    bool _deletionMark = false;
    std::int32_t _index;
    EXNOTE* _record;
    FCNoteEntry* _entry;
};

// One entry of an entry frame: a collection of the FCNote objects of its notes
// in use, in note-record order, together with the entry's place (its record,
// its frame, measure, staff and its neighbours in the sequence). The entry
// record and the frame belong to the frame's holder; the entry never frees
// them and must not outlive the frame.
class FCNoteEntry : public __FCCollection {
  public:
    // Takes measure and staff from the frame (0 without one), links nothing
    // (the maker sets the previous entry's next) and builds the notes from
    // the record.
    FCNoteEntry(EXENTRY* record, EXTGF2005a* frame, FCNoteEntry* previous);
    FCNoteEntry(const FCNoteEntry&) = delete;
    FCNoteEntry& operator=(const FCNoteEntry&) = delete;
    ~FCNoteEntry() override;
    // Made for every entry of every cell a walk loads: recycled blocks.
    static void* operator new(std::size_t size) { return _TakeRecycledBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        _GiveRecycledBlock(block, size);
    }

    const char* ClassName() override { return "FCNoteEntry"; }
    void DebugDump() override;

    // The entry's place.
    EXENTRY* _GetEntryRecord() const { return _record; }
    EXTGF2005a* _GetFrame() const { return _frame; }
    // Points the entry at another record and frame (a fresh copy of its
    // frame); the notes still view the old record until _UpdateNoteCollection.
    void _SetEntryRecord(EXENTRY* record, EXTGF2005a* frame);
    std::int16_t GetMeasure() const { return _measure; }
    std::int16_t GetStaff() const { return _staff; }
    FCNoteEntry* GetPrevious() const { return _previous; }
    FCNoteEntry* GetNext() const { return _next; }
    void _SetPrevious(FCNoteEntry* entry) { _previous = entry; }
    void _SetNext(FCNoteEntry* entry) { _next = entry; }

    // Fields of the entry record; 0 (false) without a record.
    std::int32_t GetEntryNumber() const { return _record != nullptr ? _record->entryNumber : 0; }
    std::int16_t GetDuration() const { return _record != nullptr ? _record->duration : 0; }
    std::int32_t GetDurationPos() const { return _record != nullptr ? _record->position : 0; }
    bool IsNote() const { return _IsEntryFlagSet(entryflags::kNote); }
    bool IsRest() const { return !IsNote(); }
    bool IsBeamBeat() const;
    bool IsArticulationFlag() const;
    // Tests, sets (true) or clears (false) exactly the mask's bits of the entry
    // record's flags; does nothing (answers false) without a record.
    bool _IsEntryFlagSet(std::uint32_t mask) const {
        return _record != nullptr && (_record->flags & mask) != 0;
    }
    void _SetEntryFlagBits(std::uint32_t mask, bool state) {
        if (_record == nullptr) return;
        // The record is byte-packed: work on a copy of the flags word.
        std::uint32_t flags = _record->flags;
        Set32BitFlag(&flags, mask, state);
        _record->flags = flags;
    }

    // The articulation cache: owned; replacing it destroys the old one.
    __FCBase* _GetArticulationCache() const { return _articulationCache; }
    void _SetArticulationCache(__FCBase* cache);

    // Articulations. Caches the entry's articulations; an entry that has none
    // keeps its earlier cache.
    void CacheArticulations();
    // Copies the source's articulations (its cache, else those stored) onto
    // this entry after its own; with skipDuplicates, definitions this entry
    // already names are left out. Answers how many were stored; none onto an
    // entry the host has not numbered.
    std::int32_t AddArticulations(FCNoteEntry* source, bool skipDuplicates);

    // Adding, deleting and copying notes.
    FCNote* AddNewNote();
    bool DeleteNote(FCNote* note);
    void CopyNotes(FCNoteEntry* source);
    void CopyNote(FCNote* note);
    std::int32_t AddPitches(FCNoteEntry* source);
    void MakeRest();

    // Ties and accidentals of every note.
    void TieAll(bool state);
    void SetAccidentals(bool state);
    bool IsTied();

    // Displacement searches.
    std::int16_t CalcHighestDisplacement();
    std::int16_t CalcDisplacementRange();
    FCNote* FindHighestNote();
    FCNote* FindLowestNote();

    // Stem direction.
    bool CalcFlippable();
    bool CalcStemUp();

    // For the entry makers and the browser.
    void _UpdateNoteCollection();
    void _PackEXENTRYNotes();
    std::int16_t _FindUniqueNoteID();
    std::int32_t _CalcTGFIndex();
    bool _GetTupletDef(std::int16_t number, EDTTuplet2005* definition);

    // The note at an index, as its own type.
    FCNote* GetNoteAt(std::int32_t index) { return static_cast<FCNote*>(GetItemAt(index)); }

  private:
    // The number of notes in use as the record gives it, kept to 0..12 so
    // that bad host data never leads past the record's note array.
    std::int32_t NotesInUse() const;
    void SetNotesInUse(std::int32_t count);

    EXENTRY* _record;
    EXTGF2005a* _frame;
    std::int16_t _measure;
    std::int16_t _staff;
    FCNoteEntry* _previous;
    FCNoteEntry* _next = nullptr;
    __FCBase* _articulationCache = nullptr;
};

inline std::int32_t FCNote::_GetEntryNumber() {
    return _entry != nullptr ? _entry->GetEntryNumber() : 0;
}

// A note detail or articulation is saved for every note a command changes:
// the flag it keeps in step is set inline.
inline void FCNote::SetEntryFlag(std::uint32_t mask, bool state) {
    if (_entry != nullptr) _entry->_SetEntryFlagBits(mask, state);
}

inline void FCNote::_SetNoteDetailEntryFlag(bool state) {
    SetEntryFlag(entryflags::kNoteDetail, state);
}

inline void FCNote::_SetArticulationEntryFlag(bool state) {
    SetEntryFlag(entryflags::kArticulation, state);
}

inline void FCNote::_SetSpecialAltsEntryFlag(bool state) {
    SetEntryFlag(entryflags::kSpecialAlterations, state);
}

// The common base of the collections of note entries (entry cells and entry
// layers), with the copying of one frame's entries into another.
class __FCNoteEntryCollection : public __FCCollection {
  public:
    const char* ClassName() override { return "__FCNoteEntryCollection"; }

    // Replaces the destination frame's entries by copies of the source's. The
    // copies keep the destination's entry numbers and lose the flags that
    // announce entry details, since the details stay with the source.
    void _CopyEntries(EXTGF2005a* source, EXTGF2005a* destination);

  protected:
    // Adds an FCNoteEntry for each entry record of the frame, each linked to
    // the one before (`previous` first); answers the last one added, or
    // `previous` when the frame holds none.
    FCNoteEntry* _AddFrameEntries(EXTGF2005a* frame, FCNoteEntry* previous);
};

// All note entries of one measure on one staff, over every layer: one entry
// frame per shown layer, loaded from the host and owned by the cell, and an
// FCNoteEntry for every entry record in them (layer 0's in frame order, then
// layer 1's, ...). Entries never outlive the frames they point into.
class FCNoteEntryCell : public __FCNoteEntryCollection {
  public:
    // The most layers a cell holds frames for; layers the host reports
    // beyond these are left out.
    static constexpr std::int32_t kMaxLayers = 20;

    FCNoteEntryCell(std::int32_t measure, std::int32_t staff);
    ~FCNoteEntryCell() override;

    const char* ClassName() override { return "FCNoteEntryCell"; }

    // (Re)loads every layer from the host; false, with the cell left empty,
    // when a shown layer cannot be loaded.
    bool Load();
    // Writes every loaded frame back; false when any write failed.
    bool Save();
    // Makes the entries of the loaded frames (called by Load).
    void _SetupEntries();

    // The entry whose duration position is nearest to the position (the
    // earlier one on a tie); null when none is closer than 20000.
    FCNoteEntry* FindClosestPos(std::int32_t position);
    // The entry at the index if its position lies inside the region's start
    // and end positions (both inclusive), else null.
    FCNoteEntry* GetRegionItemAt(std::int32_t index, FCMusicRegion* region);

    std::int32_t GetMeasure() const { return _measure; }
    std::int32_t GetStaff() const { return _staff; }
    // The frame loaded for a layer index, or null.
    EXTGF2005a* _GetLayerFrame(std::int32_t layer) const;
    // The entry at an index, as its own type.
    FCNoteEntry* GetEntryAt(std::int32_t index) const {
        return static_cast<FCNoteEntry*>(GetItemAt(index));
    }

  private:
    // The host's layer count, asked afresh, kept within the frame table.
    static std::int32_t LayerCount();
    // Frees all entries, then all frames.
    void FreeEntriesAndFrames();

    // The frames by layer; the slots from _frameSlots on are all null.
    EXTGF2005a* _frames[kMaxLayers] = {};
    std::int32_t _frameSlots = 0;
    std::int32_t _measure;
    std::int32_t _staff;
};
