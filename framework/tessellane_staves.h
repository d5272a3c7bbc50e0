// Tessellane staves and clefs: a staff's settings, the settings in force at
// one entry, and the clef definitions that move a note on its staff.
#pragma once

#include <cstdint>

#include "records.h"
#include "tessellane_core.h"
#include "tessellane_text.h"

class FCNoteEntry;

// The settings of one staff, keyed by the staff number. The framework reads
// the staff's transposition and the text block of its full name; every other
// byte of the 114-byte record is carried unchanged.
//
// The transposition word: 0 means no transposition. Bit 15 sets the
// transposition to the clef, bit 14 clear simplifies the key, and bit 13
// chooses how bits 0 to 11 are read: chromatically (bits 8 to 11 the
// alteration, signed 4-bit; bits 0 to 7 the interval, signed 8-bit) or by key
// (bits 0 to 5 the alteration, bits 6 to 11 the interval, each signed 6-bit).
class FCStaff : public __FCNoInciOther {
  public:
    static constexpr std::uint32_t kTag = 0x534F4953;  // 'SOIS'

    explicit FCStaff(std::uint32_t version) : __FCNoInciOther(version) {}

    const char* ClassName() override { return "FCStaff"; }
    void DebugDump() override;
    std::uint32_t Tag() override { return kTag; }
    std::uint32_t DataSize() override { return sizeof(EDTStaff); }
    void* Allocate() override { return &_record; }
    // A new staff, its record all zero.
    __FCBaseData* CreateObject(std::uint32_t version) override;
    // Copies the record of a loaded staff (or current staff specification).
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCStaff() override = default;

    // Interval and alteration of the transposition; 0 when it does not
    // transpose. Bits 14 and 15 never change them.
    std::int16_t GetTransposeInterval() const;
    std::int16_t GetTransposeAlteration() const;
    // The staff's full name as raw text; empty when the staff has not loaded
    // the text block's number, or the block or its text is missing. The
    // caller owns the string.
    FCString* CreateFullNameString();

  private:
    EDTStaff _record{};
};

// The staff settings in force at one entry: keyed by staff (bytes 0 to 1),
// measure (bytes 2 to 3) and duration position (bytes 4 to 7), and loaded
// only through an entry.
class FCCurrentStaffSpec : public FCStaff {
  public:
    static constexpr std::uint32_t kTag = 0x534F5343;  // 'SOSC'

    explicit FCCurrentStaffSpec(std::uint32_t version) : FCStaff(version) {}

    const char* ClassName() override { return "FCCurrentStaffSpec"; }
    std::uint32_t Tag() override { return kTag; }
    // A clone keeps this class, so that its Save writes the settings back
    // where they came from and not over a staff's own record.
    __FCBaseData* CreateObject(std::uint32_t version) override;
    ~FCCurrentStaffSpec() override = default;

    // The settings in force at the entry's staff, measure and position;
    // false for a missing entry or entry record, or when the host has none.
    bool Load(FCNoteEntry* entry);
    // A staff number alone names no place: these answer false (0) and ask
    // the host nothing.
    bool Load(std::uint16_t) override { return false; }
    bool SaveAs(std::uint16_t) override { return false; }
    bool SaveNew() override { return false; }
    std::uint16_t GetItemNo() override { return 0; }
};

// One clef definition, keyed by the clef number an entry record carries. The
// framework reads only the displacement offset; the rest of the 18-byte
// record is carried unchanged.
class FCClefDef : public __FCGlobals {
  public:
    static constexpr std::uint32_t kTag = 0x67626366;  // 'gbcf'

    explicit FCClefDef(std::uint32_t version) : __FCGlobals(version) {}

    const char* ClassName() override { return "FCClefDef"; }
    std::uint32_t Tag() override { return kTag; }
    std::uint32_t DataSize() override { return sizeof(EDTClefDef); }
    void* Allocate() override { return &_record; }
    // A new clef definition, its record all zero.
    __FCBaseData* CreateObject(std::uint32_t version) override;
    // Copies the record of a loaded clef definition.
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCClefDef() override = default;

    // The record inside the object (all zero until loaded).
    EDTClefDef* _GetClefDefRecord() { return &_record; }
    const EDTClefDef* _GetClefDefRecord() const { return &_record; }

  private:
    EDTClefDef _record{};
};
