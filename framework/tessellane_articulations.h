// Tessellane articulations: the articulation records attached to a note
// entry, the collection of one entry's articulations, and the articulation
// definitions they name. Included by the note-entry header.
#pragma once

#include <cstdint>

#include "records.h"
#include "tessellane_collections.h"
#include "tessellane_entrydetail.h"

class FCArticulationDef;
class FCNoteEntry;

// One articulation on one note entry: the number of its definition and the
// symbol's position. The 10-byte record lives inside the object. The entry
// announces its articulations by its articulation flag, not the note-detail
// flag.
class FCArticulation : public __FCEntryDetail {
  public:
    static constexpr std::uint32_t kTag = 0x6564494D;  // 'edIM'

    explicit FCArticulation(std::uint32_t version);

    const char* ClassName() override { return "FCArticulation"; }
    void DebugDump() override;
    std::uint32_t Tag() override { return kTag; }
    std::uint32_t DataSize() override { return sizeof(EDTArticulation); }
    void* Allocate() override { return &_record; }
    __FCBaseData* CreateObject(std::uint32_t version) override;
    // Copies the record bytes of another articulation; the copy counts as
    // loaded only when the source was.
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCArticulation() override = default;
    // Sets or clears the entry's articulation flag.
    void _SetEntryFlag(FCNoteEntry* entry, bool state) override;

    // The definition this articulation names, loaded by its number read as
    // unsigned; returned (unloaded, loaded size 0) also when it is not stored.
    // The caller owns it.
    FCArticulationDef* CreateArticulationDef();

    std::int16_t GetID() const { return _record.definition; }
    void SetID(std::int16_t definition) { _record.definition = definition; }
    std::int16_t GetHorizontalPos() const { return _record.horizontal; }
    void SetHorizontalPos(std::int16_t position) { _record.horizontal = position; }
    std::int16_t GetVerticalPos() const { return _record.vertical; }
    void SetVerticalPos(std::int16_t position) { _record.vertical = position; }
    const EDTArticulation& _GetRecord() const { return _record; }

  private:
    EDTArticulation _record{};
};

// The articulations of one note entry, in increment order. The entry is not
// owned and may be null.
class FCArticulations : public __FCCollectionEntryDetail {
  public:
    explicit FCArticulations(FCNoteEntry* noteEntry) : __FCCollectionEntryDetail(noteEntry) {}

    const char* ClassName() override { return "FCArticulations"; }
    FCArticulation* CreateElement(std::uint32_t version) override;

    // Whether an element names this definition.
    bool ContainsID(std::int16_t definition);

    FCArticulation* GetArticulationAt(std::int32_t index) const {
        return dynamic_cast<FCArticulation*>(GetItemAt(index));
    }
};

// One articulation definition, keyed by its number: the main symbol (a
// character of a font at a size, or a shape) and how the host positions it.
// The 48-byte record lives inside the object.
class FCArticulationDef : public __FCNoInciOther {
  public:
    static constexpr std::uint32_t kTag = 0x4F044958;  // 'O' 0x04 'I' 'X'
    // The buffer GetMainSymbolFont fills, terminator included.
    static constexpr std::int32_t kFontNameBufferSize = 256;

    // The sides GetAutoPosSide answers; the host gives them only as numbers.
    enum AUTOPOS_SIDES : std::int32_t {
        AUTOPOSSIDE_NONE = 0,  // not placed by the host
        AUTOPOSSIDE_1 = 1,
        AUTOPOSSIDE_2 = 2,
        AUTOPOSSIDE_3 = 3,
        AUTOPOSSIDE_4 = 4,
        AUTOPOSSIDE_5 = 5,
    };

    explicit FCArticulationDef(std::uint32_t version);

    const char* ClassName() override { return "FCArticulationDef"; }
    void DebugDump() override;
    std::uint32_t Tag() override { return kTag; }
    std::uint32_t DataSize() override { return sizeof(EArticulationDef); }
    void* Allocate() override { return &_record; }
    __FCBaseData* CreateObject(std::uint32_t version) override;
    // Copies the record bytes of another definition; the copy counts as
    // loaded only when the source was.
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCArticulationDef() override = default;

    // Writes the main symbol's font name, as the host names the font, into a
    // buffer of kFontNameBufferSize characters; the empty text for a shape
    // or a font the host does not know.
    void GetMainSymbolFont(char* buffer);
    // Whether GetMainSymbolFont gives exactly this name (case counts).
    bool IsMainSymbolFont(const char* name);
    // AUTOPOSSIDE_NONE when the host does not place the symbol itself.
    AUTOPOS_SIDES GetAutoPosSide() const;

    bool IsMainSymbolShape() const { return (_record.flags & articulationdef::kMainIsShape) != 0; }
    // Character and size of the main symbol; 0 for a shape.
    std::uint8_t GetMainSymbolChar() const { return IsMainSymbolShape() ? 0 : _record.mainChar; }
    std::uint8_t GetMainSymbolSize() const { return IsMainSymbolShape() ? 0 : _record.mainSize; }
    std::uint8_t GetMainSymbolFontNumber() const { return _record.mainFont; }
    const EArticulationDef& _GetRecord() const { return _record; }

  private:
    EArticulationDef _record{};
};
