// Preference emulation: the host offers some preferences as one structure, or
// as one record, but stores them as small 12-byte other records. These maps
// say where each piece lives; the data-record wrappers gather and scatter them.
#pragma once

#include <cstdint>

#include "records.h"

// How one structure field is made from the words of its other record.
enum class MAP_ARRAY_CONVERSION : std::uint32_t {
    Word = 0,           // 2 bytes: the word as it stands
    HighWordFirst = 1,  // 4 bytes: word w is the upper half, word w+1 the lower
    LowWordFirst = 2,   // 4 bytes: word w is the lower half, word w+1 the upper
    IsZero = 3,         // 2 bytes: 1 where the word is 0, else 0 (both ways)
    LowByte = 4,        // 2 bytes: the low byte; zero-extended in, sign-extended out
};

#pragma pack(push, 1)
// One field of a preference structure and the other record it lives in.
struct PREFERENCE_LOCATION_MAPRECORD {
    std::int16_t done;       // scratch: set once the field is handled in a conversion
    char recordChars[2];     // last two characters of the other record's tag ("ot" + these)
    std::int16_t item;       // the other record's item number; 0 stands for 65534
    std::int16_t inci;       // the other record's increment
    std::int16_t offset;     // byte offset of the field in the structure
    std::int16_t wordIndex;  // the word (0 to 5) of the 12-byte record holding the value
    std::int16_t size;       // 2 or 4 bytes
    MAP_ARRAY_CONVERSION conversion;
};
#pragma pack(pop)
ZV_CHECK_SIZE_ALWAYS(PREFERENCE_LOCATION_MAPRECORD, 18);
ZV_CHECK_LAYOUT_ALWAYS(PREFERENCE_LOCATION_MAPRECORD, recordChars, 2);
ZV_CHECK_LAYOUT_ALWAYS(PREFERENCE_LOCATION_MAPRECORD, item, 4);
ZV_CHECK_LAYOUT_ALWAYS(PREFERENCE_LOCATION_MAPRECORD, inci, 6);
ZV_CHECK_LAYOUT_ALWAYS(PREFERENCE_LOCATION_MAPRECORD, offset, 8);
ZV_CHECK_LAYOUT_ALWAYS(PREFERENCE_LOCATION_MAPRECORD, wordIndex, 10);
ZV_CHECK_LAYOUT_ALWAYS(PREFERENCE_LOCATION_MAPRECORD, size, 12);
ZV_CHECK_LAYOUT_ALWAYS(PREFERENCE_LOCATION_MAPRECORD, conversion, 14);

// A record tag from its four characters, the first in the most significant byte.
constexpr std::uint32_t RecordTag(const char (&chars)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(chars[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(chars[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(chars[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(chars[3]));
}

// Every emulated preference has a tag starting "pf" (the tables hold only
// such tags), so that the many record calls of other tags skip the tables.
constexpr bool IsPreferenceTag(std::uint32_t tag) {
    return (tag >> 16) == (RecordTag("pf\0\0") >> 16);
}

// The other records of the emulation: 12 bytes, six 16-bit words.
constexpr std::int32_t kOtherRecordSize = 12;
constexpr int kOtherRecordWords = 6;
// The item number under which the preference records are kept.
constexpr std::uint16_t kPreferenceItem = 0xFFFE;

// The structure preferences: for a tag (and the first word of the data ID)
// that names one, `table` and `count` give its fields and the answer is true;
// otherwise false, with no table and count 0. The tables are writable: their
// done marks are scratch of the conversion that uses them.
bool mapPrefStruct(std::uint32_t tag, std::int16_t item, PREFERENCE_LOCATION_MAPRECORD*& table,
                   std::int32_t& count);

// The whole-record preferences: answers the tag of the other records that
// hold the preference (0 when the tag, or this item number, is not emulated),
// how many records in a row, and the increment of the first one.
std::uint32_t mapPrefTag(std::uint32_t tag, std::int16_t item, std::int32_t& count,
                         std::int16_t& firstInci);

// Four-byte fields: the value from its two words, and back.
std::uint32_t makePrefsFourbyte(std::uint16_t wordW, std::uint16_t wordNext,
                                MAP_ARRAY_CONVERSION conversion);
void makePrefsTwobytes(std::uint32_t value, std::uint16_t& wordW, std::uint16_t& wordNext,
                       MAP_ARRAY_CONVERSION conversion);

// Two-byte fields: the field value from its word, and back.
std::uint16_t PrefsFieldFromWord(std::uint16_t word, MAP_ARRAY_CONVERSION conversion);
std::uint16_t PrefsWordFromField(std::uint16_t field, MAP_ARRAY_CONVERSION conversion);

// The tag of an entry's other record: "ot" followed by its two characters.
std::uint32_t OtherRecordTag(const PREFERENCE_LOCATION_MAPRECORD& entry);
// Whether two entries live in the same other record (tag, item and increment).
bool SameOtherRecord(const PREFERENCE_LOCATION_MAPRECORD& a,
                     const PREFERENCE_LOCATION_MAPRECORD& b);
// The structure's size: the sum of its fields' sizes.
std::int32_t PreferenceStructureSize(const PREFERENCE_LOCATION_MAPRECORD* table,
                                     std::int32_t count);
