// Describes a simulated document compactly, for tests and for tools that
// import music into one:
//
//   DocumentBuilder()
//       .Staves({3, 1, 2})           // staff numbers in slot order
//       .Measures({0, 0, 2})         // three measures with these key values
//       .At(1, 1)                    // staff 1, measure 1, layer 0
//       .Note(1024, {{0}, {2, 1}})   // a chord: displacement 0, and 2 raised
//       .Rest(1024)
//       .Chord(2048, {{-3}})
//       .At(1, 2, 1)                 // layer 1 of staff 1, measure 2
//       .Entry(EntrySpec(512).Position(512).Notes({{4}}));
//
// Entries of a cell and layer follow each other: an entry without a position
// begins where the previous one ended. An entry or note number 0 is numbered
// as the host would number it. The builder writes straight into the document,
// so the host functions see everything at once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "records.h"
#include "sim_document.h"
#include "sim_record_store.h"

namespace simhost {

struct NoteSpec {
    // Implicit, so that a chord reads {{0}, {2, 1}, {4, -1, 7}}.
    NoteSpec(std::int16_t displacementValue = 0, std::int16_t raiseLowerValue = 0,
             std::int16_t idValue = 0, std::uint32_t flagsValue = 0)
        : displacement(displacementValue),
          raiseLower(raiseLowerValue),
          id(idValue),
          flags(flagsValue) {}

    std::int16_t displacement;
    std::int16_t raiseLower;
    std::int16_t id;      // 0: the next free ID of the entry
    std::uint32_t flags;  // bits 16 to 20 are set from the ID
};

struct EntrySpec {
    explicit EntrySpec(std::int16_t durationValue = kQuarterNoteUnits) : duration(durationValue) {}
    EntrySpec& Position(std::int32_t value) {
        position = value;
        return *this;
    }
    EntrySpec& Notes(std::vector<NoteSpec> value) {
        notes = std::move(value);
        return *this;
    }
    EntrySpec& Flags(std::uint32_t value) {
        flags = value;
        return *this;
    }
    EntrySpec& Number(std::int32_t value) {
        entryNumber = value;
        return *this;
    }
    EntrySpec& Clef(std::int16_t value) {
        clef = value;
        return *this;
    }

    std::int16_t duration;
    std::optional<std::int32_t> position;  // unset: where the previous entry ends
    std::vector<NoteSpec> notes;           // none: a rest
    std::uint32_t flags = 0;               // the note flag is set when there are notes
    std::int32_t entryNumber = 0;          // 0: a new number
    std::int16_t clef = 0;
};

class DocumentBuilder {
  public:
    // Builds into the host's current document, or into the given one.
    DocumentBuilder();
    explicit DocumentBuilder(SimDocument& document);

    // The score's staff order: staff numbers, slot 1 first (staff list 0).
    // Each staff gets a staff record (tag SOIS, all zero) unless it has one.
    DocumentBuilder& Staves(std::vector<std::int16_t> staffNumbers);
    // Another staff list, by number.
    DocumentBuilder& StaffList(std::uint16_t list, std::vector<std::int16_t> staffNumbers);
    // Appends measures with these key values (measure records, tag SOMS).
    DocumentBuilder& Measures(std::initializer_list<std::int16_t> keys);
    // Appends `count` measures with the same key value.
    DocumentBuilder& Measures(int count, std::int16_t key = 0);
    // The host's number of layers, and the layers it does not show.
    DocumentBuilder& Layers(std::int16_t count);
    DocumentBuilder& HideLayer(std::int16_t layer);

    // The cell and layer the following entries go into.
    DocumentBuilder& At(std::int16_t staff, std::int16_t measure, std::int16_t layer = 0);
    DocumentBuilder& Entry(const EntrySpec& entry);
    DocumentBuilder& Note(std::int16_t duration, std::vector<NoteSpec> notes);
    DocumentBuilder& Chord(std::int16_t duration, std::vector<NoteSpec> notes) {
        return Note(duration, std::move(notes));
    }
    DocumentBuilder& Rest(std::int16_t duration);

    // Any data record, stored as it is (key in the tag's layout).
    DocumentBuilder& Record(std::uint32_t tag, const EDataID& id, std::vector<std::uint8_t> bytes);
    // Declares the key layout of a tag the host does not know.
    DocumentBuilder& KeyLayoutOf(std::uint32_t tag, KeyLayout layout);
    DocumentBuilder& Font(std::int16_t number, std::string name);
    DocumentBuilder& Selection(const EREGION& region);

    // Staves and clefs. A staff's transposition word and full name go into
    // its staff record (made, all zero, when missing); the name gets a text
    // block and raw text of its own. A staff change stores the staff's own
    // settings, with another transposition word, as the settings in force
    // from a measure and position on. A clef definition is stored with its
    // displacement offset and the rest of its record zero.
    DocumentBuilder& StaffTransposition(std::int16_t staff, std::uint16_t word);
    DocumentBuilder& StaffFullName(std::int16_t staff, const std::string& name);
    DocumentBuilder& StaffChange(std::int16_t staff, std::int16_t measure, std::int32_t position,
                                 std::uint16_t transpositionWord);
    DocumentBuilder& ClefDefinition(std::int16_t clef, std::int16_t displacementOffset);

    // The entry number given to the last entry added.
    std::int32_t LastEntryNumber() const { return lastEntryNumber_; }
    SimDocument& Document() { return document_; }

  private:
    SimDocument& document_;
    CellLayer current_{1, 1, 0};
    std::int32_t lastEntryNumber_ = 0;
};

}  // namespace simhost
