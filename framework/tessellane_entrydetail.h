// Tessellane entry details: the identity kind of the host records that belong
// to one note entry, keyed by the entry's number and an increment 0, 1, 2 ...
// Included by the core header after the data-record base.
#pragma once

#include <cstdint>

#include "tessellane_core.h"

class FCNote;
class FCNoteEntry;

// Records attached to a note entry and numbered by increment within it. The
// entry announces such records by a bit in its entry flags, which this kind
// keeps in step. The connected note entry is not owned.
class __FCEntryDetail : public __FCBaseData {
  public:
    using __FCBaseData::__FCBaseData;

    void DebugDump() override;
    // Increment 0 of the connected entry; false without one.
    bool LoadFirst() override;
    // The following increment of the same entry.
    bool LoadNext() override;
    // Sets or clears the entry's note-detail flag in the entry record held in
    // memory; kinds announced by another flag replace it.
    virtual void _SetEntryFlag(FCNoteEntry* entry, bool state);

    bool Load(std::int32_t entryNumber, std::int16_t inci);
    // Writes the loaded record under exactly this entry number and increment.
    bool SaveAs(std::int32_t entryNumber, std::int16_t inci);
    // Stores the record as a new increment on the connected entry and sets the
    // entry's flag; refused without a connected entry.
    bool SaveNew();
    // Whether the note's entry has any record of this class's tag; the object
    // itself is left as it is.
    bool _HasAnyMod(FCNote* note);

    FCNoteEntry* GetConnectNoteEntry() const { return _connectNoteEntry; }
    void SetConnectNoteEntry(FCNoteEntry* entry) { _connectNoteEntry = entry; }

  protected:
    // Loads the record of the tag (this class's Tag(), asked once by the
    // caller) stored at the key into the caller's buffer of `size` bytes,
    // leaving the object's own record as it is.
    bool _LoadInto(std::uint32_t tag, std::int32_t entryNumber, std::int16_t inci, void* buffer,
                   std::int32_t size);

  private:
    FCNoteEntry* _connectNoteEntry = nullptr;
};
