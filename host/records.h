// The host's record types as they cross the plug-in interface: byte-packed,
// little-endian, laid out exactly as the 32-bit host lays them out. Pointer
// fields are 4 bytes on the real target; the size and offset checks below hold
// there (native 64-bit builds keep the same field order with wider pointers).
#pragma once

#include <cstddef>
#include <cstdint>

#define ZV_ON_32BIT_TARGET (UINTPTR_MAX == 0xFFFFFFFFu)

#if ZV_ON_32BIT_TARGET
#define ZV_CHECK_LAYOUT(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "." #field " offset")
#define ZV_CHECK_SIZE(type, size) static_assert(sizeof(type) == (size), #type " size")
#else
#define ZV_CHECK_LAYOUT(type, field, offset) static_assert(true)
#define ZV_CHECK_SIZE(type, size) static_assert(true)
#endif

// Records without pointers have the same layout everywhere; check them always.
#define ZV_CHECK_LAYOUT_ALWAYS(type, field, offset) \
    static_assert(offsetof(type, field) == (offset), #type "." #field " offset")
#define ZV_CHECK_SIZE_ALWAYS(type, size) static_assert(sizeof(type) == (size), #type " size")

#pragma pack(push, 1)

// Durations and duration positions count in the host's units, from the
// beginning of the measure.
inline constexpr std::int16_t kQuarterNoteUnits = 1024;
inline constexpr std::int16_t kWholeNoteUnits = 4 * kQuarterNoteUnits;

// The 8-byte key of a host data record, in its four layouts.
union EDataID {
    struct {
        std::uint16_t cmper;  // item number
        std::int16_t inci;    // increment
    } other;
    struct {
        std::uint16_t cmper1;  // the cell's staff
        std::uint16_t cmper2;  // the cell's measure
        std::int16_t inci;     // increment
    } detail;
    struct {
        std::int32_t entryNumber;  // the entry the detail belongs to
        std::int16_t inci;         // increment
    } entryDetail;
    struct {
        std::int16_t number;  // global record number
    } global;
    std::uint8_t bytes[8];
};
ZV_CHECK_SIZE_ALWAYS(EDataID, 8);

// The key of a record numbered by item and increment, the other bytes zero.
inline EDataID ItemDataID(std::uint16_t item, std::int16_t inci = 0) {
    EDataID id{};
    id.other.cmper = item;
    id.other.inci = inci;
    return id;
}

// The key of an entry detail record: the entry's number and the increment,
// the other bytes zero.
inline EDataID EntryDetailDataID(std::int32_t entryNumber, std::int16_t inci = 0) {
    EDataID id{};
    id.entryDetail.entryNumber = entryNumber;
    id.entryDetail.inci = inci;
    return id;
}

// The host's region record: the 20 bytes the framework reads.
struct EREGION {
    std::uint16_t startInstrumentList;  // staff list in which the start slot counts
    std::int16_t startSlot;             // slot of the top staff
    std::int16_t startMeasure;          // first measure
    std::int32_t startPosition;         // duration position where the region begins
    std::uint16_t endInstrumentList;    // staff list in which the end slot counts
    std::int16_t endSlot;               // slot of the bottom staff
    std::int16_t endMeasure;            // last measure
    std::int32_t endPosition;           // duration position where it ends (0x7FFFFFFF: measure end)
};
ZV_CHECK_SIZE_ALWAYS(EREGION, 20);
ZV_CHECK_LAYOUT_ALWAYS(EREGION, startMeasure, 4);
ZV_CHECK_LAYOUT_ALWAYS(EREGION, startPosition, 6);
ZV_CHECK_LAYOUT_ALWAYS(EREGION, endInstrumentList, 10);
ZV_CHECK_LAYOUT_ALWAYS(EREGION, endMeasure, 14);
ZV_CHECK_LAYOUT_ALWAYS(EREGION, endPosition, 16);

// A MIDI expression: a cell detail (tag 'dtME') holding one playback event of
// the cell, a status byte with two data values, at a position in the measure.
struct EDTMidiExpression {
    std::int32_t position;   // duration position in the measure
    std::uint8_t status;     // MIDI status byte (0xB0: controller change)
    std::uint8_t reserved5;  // carried unchanged
    std::int16_t data1;      // first data value (a controller change's controller)
    std::int16_t data2;      // second data value (a controller change's value)
};
ZV_CHECK_SIZE_ALWAYS(EDTMidiExpression, 10);
ZV_CHECK_LAYOUT_ALWAYS(EDTMidiExpression, status, 4);
ZV_CHECK_LAYOUT_ALWAYS(EDTMidiExpression, data1, 6);
ZV_CHECK_LAYOUT_ALWAYS(EDTMidiExpression, data2, 8);

// One note of an entry.
struct EXNOTE {
    std::int16_t displacement;  // diatonic steps from the tonic of the key in force
    std::int16_t raiseLower;    // chromatic alteration relative to the key signature
    std::int16_t noteID;        // 1 or more, unique within the entry
    std::uint32_t flags;        // note flags
};
ZV_CHECK_SIZE_ALWAYS(EXNOTE, 10);
ZV_CHECK_LAYOUT_ALWAYS(EXNOTE, noteID, 4);
ZV_CHECK_LAYOUT_ALWAYS(EXNOTE, flags, 6);

constexpr int kMaxNotesPerEntry = 12;

// The host's entry record; entries lie back to back in a frame's entry array.
struct EXENTRY {
    std::int32_t entryNumber;         // unique in the document; details hang under it
    std::int16_t duration;            // duration units, 1024 to a quarter
    std::uint8_t reserved6[2];        // carried unchanged
    std::uint32_t flags;              // entry flags
    std::uint16_t flags2;             // second flag word
    std::int16_t noteCount;           // notes in use, 0 to 12
    EXNOTE notes[kMaxNotesPerEntry];  // the first noteCount are in use
    std::int32_t position;            // duration position within the measure
    std::uint8_t reserved140[4];      // carried unchanged
    std::int16_t clef;                // clef definition in effect at the entry
};
ZV_CHECK_SIZE_ALWAYS(EXENTRY, 146);
ZV_CHECK_LAYOUT_ALWAYS(EXENTRY, duration, 4);
ZV_CHECK_LAYOUT_ALWAYS(EXENTRY, flags, 8);
ZV_CHECK_LAYOUT_ALWAYS(EXENTRY, flags2, 12);
ZV_CHECK_LAYOUT_ALWAYS(EXENTRY, noteCount, 14);
ZV_CHECK_LAYOUT_ALWAYS(EXENTRY, notes, 16);
ZV_CHECK_LAYOUT_ALWAYS(EXENTRY, position, 136);
ZV_CHECK_LAYOUT_ALWAYS(EXENTRY, clef, 144);

// Entry flags (EXENTRY::flags).
namespace entryflags {
constexpr std::uint32_t kNote = 0x40000000;                 // a note or chord; clear: a rest
constexpr std::uint32_t kRestGivenNoteRecord = 0x01000000;  // set by frame cleaning
constexpr std::uint32_t kNoteDetail = 0x00400000;
constexpr std::uint32_t kArticulation = 0x00200000;
constexpr std::uint32_t kTuplet = 0x00080000;
constexpr std::uint32_t kSpecialAlterations = 0x00001000;
constexpr std::uint32_t kBeamBeat = 0x00000800;
constexpr std::uint32_t kStemUp = 0x00000001;
}  // namespace entryflags

// Note flags (EXNOTE::flags).
namespace noteflags {
constexpr std::uint32_t kNew = 0x80000000;
constexpr std::uint32_t kTie = 0x40000000;
constexpr std::uint32_t kAccidentalShown = 0x01000000;
constexpr std::uint32_t kNoteIDBits = 0x001F0000;  // low five bits of the note ID
constexpr int kNoteIDShift = 16;
}  // namespace noteflags

// The host's tuplet definition, carried as the host gives it.
struct EDTTuplet2005 {
    std::uint8_t bytes[30];
};
ZV_CHECK_SIZE_ALWAYS(EDTTuplet2005, 30);

// A tuplet record of a frame's tuplet array.
struct EXTUPLET {
    std::int16_t entryIndex;  // index in the frame's entry array of the first entry
    std::uint8_t reserved2[2];
    std::int16_t inci;  // the tuplet's increment on that entry
    std::uint8_t reserved6[4];
    EDTTuplet2005 definition;  // the tuplet's definition
};
ZV_CHECK_SIZE_ALWAYS(EXTUPLET, 40);
ZV_CHECK_LAYOUT_ALWAYS(EXTUPLET, inci, 4);
ZV_CHECK_LAYOUT_ALWAYS(EXTUPLET, definition, 10);

// The host's entry frame: all entries of one staff, measure and layer.
struct EXTGF2005a {
    std::uint16_t loadSelector;  // first argument of the load
    std::int16_t staffSlot;      // the staff of the frame's entries
    std::int16_t inst;           // second load argument, given back on reload
    std::int16_t meas;           // measure number
    std::int16_t layer;          // layer index, from 0
    std::uint8_t reserved10[2];
    std::int16_t frame;        // a value the host keeps with the frame
    EXENTRY* entries;          // entry array, owned by the host
    std::int16_t entryCount;   // records in the entry array
    EXTUPLET* tuplets;         // tuplet array, owned by the host
    std::int16_t tupletCount;  // records in the tuplet array
};
ZV_CHECK_SIZE(EXTGF2005a, 26);
ZV_CHECK_LAYOUT(EXTGF2005a, frame, 12);
ZV_CHECK_LAYOUT(EXTGF2005a, entries, 14);
ZV_CHECK_LAYOUT(EXTGF2005a, entryCount, 18);
ZV_CHECK_LAYOUT(EXTGF2005a, tuplets, 20);
ZV_CHECK_LAYOUT(EXTGF2005a, tupletCount, 24);

// An expression assigned to a measure (tag 'SODY', keyed by measure and
// increment): a text or shape expression on one staff, and on the staves of
// its staff list.
struct EDTExpression {
    std::uint16_t definition;    // the text expression definition (or shape) it shows
    std::uint8_t reserved2[6];   // carried unchanged
    std::int16_t staff;          // the staff the expression is attached to
    std::uint16_t flags;         // expression flags
    std::uint8_t reserved12[2];  // carried unchanged
    std::uint16_t staffList;     // further staves it shows on; 0: none
    std::uint8_t reserved16[8];  // carried unchanged
};
ZV_CHECK_SIZE_ALWAYS(EDTExpression, 24);
ZV_CHECK_LAYOUT_ALWAYS(EDTExpression, staff, 8);
ZV_CHECK_LAYOUT_ALWAYS(EDTExpression, flags, 10);
ZV_CHECK_LAYOUT_ALWAYS(EDTExpression, staffList, 14);

// Expression flags (EDTExpression::flags).
namespace expressionflags {
constexpr std::uint16_t kShape = 0x2000;  // a shape expression: no text definition
}  // namespace expressionflags

// The fixed start of a text expression definition (tag 'SODT', keyed by its
// number); the zero-terminated description follows it, so the whole record
// is of the size the host holds.
struct EDTTextExpressionDef {
    std::uint16_t textBlock;     // the text block holding the expression's text
    std::uint8_t reserved2[24];  // carried unchanged
    std::uint16_t category;      // the low 14 bits name the category
    std::uint8_t reserved28[6];  // carried unchanged
};
ZV_CHECK_SIZE_ALWAYS(EDTTextExpressionDef, 34);
ZV_CHECK_LAYOUT_ALWAYS(EDTTextExpressionDef, category, 26);

// The command description record the host hands to FinaleExtensionEnumerate.
struct ECommandDescription {
    char name[64];         // zero-filled
    char description[64];  // first 64 characters, no terminator when full
    char menuText[64];     // zero-filled
    std::uint16_t flags1;  // 1 for both commands
    std::uint16_t flags2;  // 0 for both commands
};
ZV_CHECK_SIZE_ALWAYS(ECommandDescription, 196);
ZV_CHECK_LAYOUT_ALWAYS(ECommandDescription, flags1, 192);

// A measure's settings (tag 'SOMS', keyed by the measure's number). The key
// and the time signature are named; the other words are carried unchanged.
struct EMeasureSpec {
    std::uint16_t reserved0;     // carried unchanged
    std::uint16_t keySig;        // the host's key value in force in the measure
    std::int16_t beats;          // the time signature: beats ...
    std::int16_t beatDuration;   // ... of this duration, in host units
    std::uint16_t auxFlags;      // display flags
    std::uint16_t meFlags;       // display flags
    std::uint8_t reserved12[4];  // carried unchanged
    std::uint16_t newFlags;      // display flags
    std::uint8_t reserved18[8];  // carried unchanged
};
ZV_CHECK_SIZE_ALWAYS(EMeasureSpec, 26);
ZV_CHECK_LAYOUT_ALWAYS(EMeasureSpec, keySig, 2);
ZV_CHECK_LAYOUT_ALWAYS(EMeasureSpec, beats, 4);
ZV_CHECK_LAYOUT_ALWAYS(EMeasureSpec, beatDuration, 6);
ZV_CHECK_LAYOUT_ALWAYS(EMeasureSpec, auxFlags, 8);
ZV_CHECK_LAYOUT_ALWAYS(EMeasureSpec, newFlags, 16);

// A notehead modification: an entry detail (tag 0x4502636E) that draws one
// note's head, named by its note ID, with a chosen character, font and size.
struct EDTNoteheadMod {
    std::int16_t noteID;         // the note the record belongs to
    std::int16_t percent;        // head size in percent
    std::uint8_t reserved4[2];   // carried unchanged
    std::uint16_t customChar;    // the character drawn as the head
    std::uint16_t flags;         // notehead flags
    std::int16_t fontNumber;     // the host's number of the font
    std::int16_t fontSize;       // in points
    std::uint8_t reserved14[6];  // carried unchanged
};
ZV_CHECK_SIZE_ALWAYS(EDTNoteheadMod, 20);
ZV_CHECK_LAYOUT_ALWAYS(EDTNoteheadMod, customChar, 6);
ZV_CHECK_LAYOUT_ALWAYS(EDTNoteheadMod, flags, 8);
ZV_CHECK_LAYOUT_ALWAYS(EDTNoteheadMod, fontNumber, 10);
ZV_CHECK_LAYOUT_ALWAYS(EDTNoteheadMod, fontSize, 12);

// Notehead flags (EDTNoteheadMod::flags).
namespace noteheadflags {
constexpr std::uint16_t kCustomGlyph = 0x0001;  // draw customChar of fontNumber
}  // namespace noteheadflags

// A staff's settings (tag 'SOIS'), and the same settings in force at one
// place in the score (tag 'SOSC'). Only two fields are read; the others are
// carried unchanged.
struct EDTStaff {
    std::uint8_t reserved0[20];
    std::uint16_t transposition;  // transposition word (see FCStaff)
    std::uint8_t reserved22[8];
    std::uint16_t fullNameBlock;  // text block holding the staff's full name
    std::uint8_t reserved32[82];
};
ZV_CHECK_SIZE_ALWAYS(EDTStaff, 114);
ZV_CHECK_LAYOUT_ALWAYS(EDTStaff, transposition, 20);
ZV_CHECK_LAYOUT_ALWAYS(EDTStaff, fullNameBlock, 30);

// A clef definition (tag 'gbcf'), keyed by the clef number an entry carries.
struct EDTClefDef {
    std::int16_t displacementOffset;  // added to a note's displacement on this clef
    std::uint8_t reserved2[16];       // carried unchanged
};
ZV_CHECK_SIZE_ALWAYS(EDTClefDef, 18);

// An articulation: an entry detail (tag 'edIM') naming an articulation
// definition and where the symbol sits.
struct EDTArticulation {
    std::int16_t definition;    // the articulation definition's number
    std::int16_t horizontal;    // horizontal position
    std::uint8_t reserved4[2];  // carried unchanged
    std::int16_t vertical;      // vertical position
    std::uint8_t reserved8[2];  // carried unchanged
};
ZV_CHECK_SIZE_ALWAYS(EDTArticulation, 10);
ZV_CHECK_LAYOUT_ALWAYS(EDTArticulation, horizontal, 2);
ZV_CHECK_LAYOUT_ALWAYS(EDTArticulation, vertical, 6);

// An articulation definition (tag 0x4F044958), keyed by its number: the
// symbol drawn and how the host places it. Fields not named are carried.
struct EArticulationDef {
    std::uint8_t mainChar;  // main symbol character
    std::uint8_t reserved1;
    std::uint8_t mainFont;  // main symbol font, by the host's font number
    std::uint8_t mainSize;  // main symbol size
    std::uint8_t reserved4[6];
    std::uint16_t autoPosition;  // automatic positioning and its side code
    std::uint8_t reserved12[10];
    std::uint8_t flags;  // articulation definition flags
    std::uint8_t reserved23[25];
};
ZV_CHECK_SIZE_ALWAYS(EArticulationDef, 48);
ZV_CHECK_LAYOUT_ALWAYS(EArticulationDef, mainFont, 2);
ZV_CHECK_LAYOUT_ALWAYS(EArticulationDef, mainSize, 3);
ZV_CHECK_LAYOUT_ALWAYS(EArticulationDef, autoPosition, 10);
ZV_CHECK_LAYOUT_ALWAYS(EArticulationDef, flags, 22);

// Articulation definition fields.
namespace articulationdef {
constexpr std::uint16_t kAutoPositionOn = 0x0008;  // the host places the symbol
constexpr std::uint16_t kSideCodeBits = 0x0007;    // the side it places it on
constexpr std::uint8_t kMainIsShape = 0x02;        // flags: main symbol is a shape
}  // namespace articulationdef

#pragma pack(pop)
