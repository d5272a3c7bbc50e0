// Tessellane note details: entry details that belong to one note of their
// entry, named by the note's ID in their first field, and the notehead
// modification, the one such record the framework writes.
#pragma once

#include <cstdint>

#include "records.h"
#include "tessellane_entrydetail.h"

class FCNote;

// The base of the records that belong to one note: it finds a note's record
// among the entry's increments, stores the object as the note's record
// (replacing the one there or creating one) and erases it, keeping the
// entry's note-detail flag in step.
class __FCEntryDetailNoteID : public __FCEntryDetail {
  public:
    using __FCEntryDetail::__FCEntryDetail;

    // Writes the note ID into the object's own record.
    virtual void SetNoteID(std::int16_t noteID) = 0;
    // Whether a record of this kind belongs to the note with this ID.
    virtual bool _IsNoteIDMatch(const void* record, std::int16_t noteID) = 0;
    // Sets or clears the note-detail flag of the note's entry.
    virtual void _SetEntryFlagN(FCNote* note, bool state);

    // The increment of the note's record of this kind; -1 when it has none.
    std::int16_t _ScanForNoteID(FCNote* note);
    // Stores the object's record as the note's record; true on success.
    bool SaveAt(FCNote* note);
    // Deletes the note's record; true when the host deleted one.
    bool EraseAt(FCNote* note);
};

// A notehead modification: the host draws the note's head with a chosen
// character of a chosen font at a chosen size. The 20-byte record lives
// inside the object.
class FCNoteheadMod : public __FCEntryDetailNoteID {
  public:
    static constexpr std::uint32_t kTag = 0x4502636E;  // 'E' 0x02 'c' 'n'

    explicit FCNoteheadMod(std::uint32_t version);

    const char* ClassName() override { return "FCNoteheadMod"; }
    std::uint32_t Tag() override { return kTag; }
    std::uint32_t DataSize() override { return sizeof(EDTNoteheadMod); }
    void* Allocate() override { return &_record; }
    __FCBaseData* CreateObject(std::uint32_t version) override;
    void CloneMemoryFrom(__FCBaseData* source) override;
    void SetNoteID(std::int16_t noteID) override { _record.noteID = noteID; }
    bool _IsNoteIDMatch(const void* record, std::int16_t noteID) override;

    std::int16_t GetNoteID() const { return _record.noteID; }
    std::int16_t GetPercent() const { return _record.percent; }
    void SetPercent(std::int16_t percent) { _record.percent = percent; }
    std::uint16_t GetCustomChar() const { return _record.customChar; }
    void SetCustomChar(std::uint16_t character) { _record.customChar = character; }
    bool GetUseCustomFont() const { return (_record.flags & noteheadflags::kCustomGlyph) != 0; }
    // Sets or clears the custom-glyph flag, leaving the other flags.
    void SetUseCustomFont(bool state) {
        std::uint16_t flags = _record.flags;
        Set16BitFlag(&flags, noteheadflags::kCustomGlyph, state);
        _record.flags = flags;
    }
    std::int16_t GetFontNumber() const { return _record.fontNumber; }
    void SetFontNumber(std::int16_t number) { _record.fontNumber = number; }
    std::int16_t GetFontSize() const { return _record.fontSize; }
    void SetFontSize(std::int16_t size) { _record.fontSize = size; }
    const EDTNoteheadMod& _GetRecord() const { return _record; }

  private:
    EDTNoteheadMod _record{};
};
