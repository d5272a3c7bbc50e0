// The preference maps: nine structure tables (where each field of a
// preference structure lives among the 12-byte other records), the
// preferences kept as whole records, and the field conversions.
#include "preference_maps.h"

#include <array>
#include <cstddef>
#include <limits>

namespace {

using MapRecord = PREFERENCE_LOCATION_MAPRECORD;
using Conversion = MAP_ARRAY_CONVERSION;

// A run of fields in one other record, as the tables are written down:
// two-byte fields at consecutive offsets from consecutive words, or one
// four-byte field.
struct FieldRun {
    // The two characters after "ot" in the other record's tag; OtherRecordTag rebuilds the full
    // four-character tag from them.
    char recordChars[2];
    // Item number of the other record: 0 unless Item sets it.
    std::int16_t item;
    // Increment number of the other record: 0 unless Inci sets it.
    std::int16_t inci;
    // Byte offset of the run's first field in the preference structure; each later word of the run
    // lies 2 bytes further on.
    std::int16_t offset;
    // First and last word of the run, both inclusive; a one-field run has them equal.
    std::int16_t firstWord;
    std::int16_t lastWord;
    // Field size in bytes; CoversStructure accepts only 2 or 4.
    std::int16_t size;
    // How the field's word or words become its value; At starts every run with Word.
    Conversion conversion;

    // Extends the run to word `last` and keeps firstWord. At(18, "02", 0).Through(3) gives four
    // fields at offsets 18, 20, 22 and 24, from words 0 to 3.
    constexpr FieldRun Through(int last) const {
        FieldRun run = *this;
        run.lastWord = static_cast<std::int16_t>(last);
        return run;
    }
    constexpr FieldRun Item(int number) const {
        FieldRun run = *this;
        run.item = static_cast<std::int16_t>(number);
        return run;
    }
    constexpr FieldRun Inci(int number) const {
        FieldRun run = *this;
        run.inci = static_cast<std::int16_t>(number);
        return run;
    }
    // Pairs size 4 with a two-word conversion, as CoversStructure demands. It is meant for
    // one-word runs: Expand steps offsets by 2, so four-byte fields from several words would
    // overlap and fail the check.
    constexpr FieldRun FourBytes() const {
        FieldRun run = *this;
        run.size = 4;
        run.conversion = Conversion::HighWordFirst;
        return run;
    }
    // Used here for LowByte and IsZero, which keep size 2; a two-word conversion on a two-byte
    // field fails CoversStructure.
    constexpr FieldRun As(Conversion kind) const {
        FieldRun run = *this;
        run.conversion = kind;
        return run;
    }
};

// The field at `offset` from word `word` of record "ot" + `chars`, item
// 65534, increment 0, two bytes unchanged.
constexpr FieldRun At(int offset, const char (&chars)[3], int word) {
    // Only chars[0] and chars[1] are kept, so the string's terminating zero is dropped. firstWord
    // and lastWord both start at `word`.
    return FieldRun{{chars[0], chars[1]},
                    0,
                    0,
                    static_cast<std::int16_t>(offset),
                    static_cast<std::int16_t>(word),
                    static_cast<std::int16_t>(word),
                    2,
                    Conversion::Word};
}

// One map record per field of the runs, in the order written.
template <std::size_t Fields, std::size_t Runs>
constexpr std::array<MapRecord, Fields> Expand(const std::array<FieldRun, Runs>& runs) {
    // Value-initialised, so any slot the runs leave unfilled has size 0.
    std::array<MapRecord, Fields> table{};
    std::size_t next = 0;
    for (const FieldRun& run : runs) {
        // Inclusive loop; a run whose lastWord is below its firstWord adds no fields.
        for (int word = run.firstWord; word <= run.lastWord; ++word) {
            // For At(10, "16", 0).Through(3), word 2 gives offset 10 + 2 * 2 = 14.
            const int offset = run.offset + 2 * (word - run.firstWord);
            // at() checks the bound. In constant evaluation, runs holding more fields than Fields
            // throw and stop compilation, while fewer fields leave size-0 slots.
            table.at(next++) = MapRecord{0,
                                         {run.recordChars[0], run.recordChars[1]},
                                         run.item,
                                         run.inci,
                                         static_cast<std::int16_t>(offset),
                                         static_cast<std::int16_t>(word),
                                         run.size,
                                         run.conversion};
        }
    }
    return table;  // fields missing here stay of size 0, which CoversStructure rejects
}

// A table is sound when its fields tile the structure exactly, every
// four-byte field has a two-word conversion and every field stays inside its
// 12-byte record.
template <std::size_t Fields>
constexpr bool CoversStructure(const std::array<MapRecord, Fields>& table, int structureSize) {
    // Counts how many fields cover each byte of the structure; 128 bytes is the largest structure
    // that can be checked, and the largest here is 104.
    std::array<int, 128> uses{};
    if (structureSize > static_cast<int>(uses.size())) return false;
    for (const MapRecord& field : table) {
        const bool fourBytes = field.size == 4;
        // A size-0 slot left by Expand fails here, so a Fields count above the real number of
        // fields is caught.
        if (!fourBytes && field.size != 2) return false;
        // Checked both ways: a four-byte field needs HighWordFirst or LowWordFirst, and a two-byte
        // field must have neither.
        if (fourBytes != (field.conversion == Conversion::HighWordFirst ||
                          field.conversion == Conversion::LowWordFirst)) {
            return false;
        }
        // A four-byte field takes words wordIndex and wordIndex + 1, so it may start no later than
        // kOtherRecordWords - 2.
        if (field.wordIndex < 0 || field.wordIndex + field.size / 2 > kOtherRecordWords) {
            return false;
        }
        if (field.offset < 0 || field.offset + field.size > structureSize) return false;
        for (int byte = field.offset; byte < field.offset + field.size; ++byte) ++uses.at(byte);
    }
    // Each byte must be covered exactly once: 0 means a gap and 2 means an overlap, as two runs
    // both starting at offset 10 would give.
    for (int byte = 0; byte < structureSize; ++byte) {
        if (uses.at(byte) != 1) return false;
    }
    return true;
}

// Runs of 1, 1, 1, 4, 4, 2, seven single fields and 2 make the 22 fields. The two four-byte fields
// and twenty two-byte fields add up to the 48 bytes checked below.
constexpr auto kPageFormatPrefsScore = Expand<22>(
    std::array{At(0, "14", 0).FourBytes(), At(4, "15", 2).FourBytes(), At(8, "39", 2),
               At(10, "16", 0).Through(3), At(18, "02", 0).Through(3), At(26, "17", 0).Through(1),
               At(30, "17", 3), At(32, "17", 2), At(34, "01", 4), At(36, "02", 4), At(38, "13", 5),
               At(40, "13", 4), At(42, "02", 5), At(44, "03", 0).Through(1)});
// Each static_assert stops compilation when its table does not tile its structure.
static_assert(CoversStructure(kPageFormatPrefsScore, 48));

// The table keeps the order written, not offset order. The run at offset 46 (words 4 and 5,
// increment 7) comes before the one at 42 (words 0 and 1, increment 8); CoversStructure only needs
// the bytes tiled.
constexpr auto kExtractPrefs =
    Expand<25>(std::array{At(0, "77", 1).Inci(4).Through(5), At(10, "77", 0).Inci(5).Through(5),
                          At(22, "77", 0).Inci(6).Through(5), At(34, "77", 0).Inci(7).Through(3),
                          At(46, "77", 4).Inci(7).Through(5), At(42, "77", 0).Inci(8).Through(1)});
static_assert(CoversStructure(kExtractPrefs, 50));

// Four single fields and one three-word run: 7 fields of 2 bytes, 14 bytes.
constexpr auto kPlaybackPrefs = Expand<7>(std::array{At(0, "13", 1), At(2, "39", 3), At(4, "36", 0),
                                                     At(6, "36", 5), At(8, "37", 0).Through(2)});
static_assert(CoversStructure(kPlaybackPrefs, 14));

// The "FI" runs draw from items 11 and 12 of one record kind. Offsets 28 to 38 keep only the low
// byte of their words.
constexpr auto kSmartShapePrefs = Expand<43>(std::array{At(0, "92", 0).Through(3),
                                                        At(8, "FI", 0).Item(11).Through(1),
                                                        At(12, "FI", 4).Item(12),
                                                        At(14, "FI", 4).Item(11),
                                                        At(16, "FI", 0).Item(12).FourBytes(),
                                                        At(20, "FI", 2).Item(12).FourBytes(),
                                                        At(24, "FI", 2).Item(11),
                                                        At(26, "FI", 5).Item(11),
                                                        At(28, "12", 5).As(Conversion::LowByte),
                                                        At(30, "11", 5).As(Conversion::LowByte),
                                                        At(32, "69", 4).As(Conversion::LowByte),
                                                        At(34, "69", 5).As(Conversion::LowByte),
                                                        At(36, "69", 2).As(Conversion::LowByte),
                                                        At(38, "69", 3).As(Conversion::LowByte),
                                                        At(40, "51", 5),
                                                        At(42, "53", 5),
                                                        At(44, "51", 4),
                                                        At(46, "53", 4),
                                                        At(48, "50", 4),
                                                        At(50, "53", 0).Inci(1).Through(3),
                                                        At(58, "51", 0).FourBytes(),
                                                        At(62, "51", 2).FourBytes(),
                                                        At(66, "53", 2),
                                                        At(68, "53", 0).Through(1),
                                                        At(72, "93", 0).FourBytes(),
                                                        At(76, "53", 3),
                                                        At(78, "50", 5),
                                                        At(80, "50", 0).Through(3),
                                                        At(88, "97", 0).Inci(1).Through(3)});
static_assert(CoversStructure(kSmartShapePrefs, 96));

// Eleven four-byte fields, each from two words of its record: 11 * 4 = 44 bytes.
constexpr auto kPianoBracePrefs = Expand<11>(std::array{
    At(0, "65", 2).FourBytes(), At(4, "60", 2).FourBytes(), At(8, "65", 4).FourBytes(),
    At(12, "60", 4).FourBytes(), At(16, "61", 0).FourBytes(), At(20, "61", 2).FourBytes(),
    At(24, "61", 4).FourBytes(), At(28, "60", 0).FourBytes(), At(32, "64", 2).FourBytes(),
    At(36, "45", 2).FourBytes(), At(40, "45", 4).FourBytes()});
static_assert(CoversStructure(kPianoBracePrefs, 44));

// Runs of 6, 6, 1, 1, 1 and 5 fields: 20 fields, 40 bytes.
constexpr auto kRepeatPrefs =
    Expand<20>(std::array{At(0, "70", 0).Through(5), At(12, "71", 0).Through(5), At(24, "05", 3),
                          At(26, "72", 0), At(28, "76", 2), At(30, "72", 1).Through(5)});
static_assert(CoversStructure(kRepeatPrefs, 40));

// Offset 12 is an IsZero field, 1 exactly when its word is 0. The four-byte field at 96 takes
// words 3 and 4 of increment 1 of "ot41".
constexpr auto kMiscDocPrefs = Expand<49>(std::array{At(0, "36", 4),
                                                     At(2, "03", 4).Through(5),
                                                     At(6, "09", 5),
                                                     At(8, "36", 2).Through(3),
                                                     At(12, "36", 1).As(Conversion::IsZero),
                                                     At(14, "41", 0).Through(1),
                                                     At(18, "20", 0),
                                                     At(20, "27", 1),
                                                     At(22, "01", 0),
                                                     At(24, "13", 2),
                                                     At(26, "15", 4),
                                                     At(28, "27", 0),
                                                     At(30, "27", 4),
                                                     At(32, "44", 4),
                                                     At(34, "27", 2),
                                                     At(36, "12", 2).Through(3),
                                                     At(40, "12", 1),
                                                     At(42, "41", 1).Inci(2),
                                                     At(44, "23", 1),
                                                     At(46, "19", 2).Through(3),
                                                     At(50, "31", 5),
                                                     At(52, "19", 4).As(Conversion::LowByte),
                                                     At(54, "19", 5).As(Conversion::LowByte),
                                                     At(56, "44", 3),
                                                     At(58, "05", 4).Through(5),
                                                     At(62, "13", 0),
                                                     At(64, "41", 5),
                                                     At(66, "12", 4),
                                                     At(68, "01", 1),
                                                     At(70, "93", 4),
                                                     At(72, "76", 4),
                                                     At(74, "93", 2),
                                                     At(76, "76", 3),
                                                     At(78, "17", 5),
                                                     At(80, "23", 4),
                                                     At(82, "16", 5),
                                                     At(84, "62", 0).FourBytes(),
                                                     At(88, "62", 2).FourBytes(),
                                                     At(92, "41", 0).Inci(2),
                                                     At(94, "41", 2),
                                                     At(96, "41", 3).Inci(1).FourBytes(),
                                                     At(100, "76", 5),
                                                     At(102, "FI", 2).Item(10)});
static_assert(CoversStructure(kMiscDocPrefs, 104));

// Five four-byte fields and eighteen two-byte fields fill the 54 bytes.
constexpr auto kSizePrefs = Expand<23>(std::array{At(0, "67", 2),
                                                  At(2, "58", 4),
                                                  At(4, "68", 2).FourBytes(),
                                                  At(8, "62", 4).FourBytes(),
                                                  At(12, "03", 3),
                                                  At(14, "23", 0),
                                                  At(16, "14", 2),
                                                  At(18, "64", 1),
                                                  At(20, "27", 3),
                                                  At(22, "58", 5),
                                                  At(24, "59", 0).Through(1),
                                                  At(28, "01", 2),
                                                  At(30, "59", 2),
                                                  At(32, "01", 3),
                                                  At(34, "97", 0).FourBytes(),
                                                  At(38, "20", 4).Through(5),
                                                  At(42, "03", 2),
                                                  At(44, "21", 2),
                                                  At(46, "64", 5),
                                                  At(48, "97", 2).FourBytes(),
                                                  At(52, "69", 0)});
static_assert(CoversStructure(kSizePrefs, 54));

// As in kExtractPrefs, offset 74 is written before offset 72; the table keeps that order.
constexpr auto kDistancePrefs = Expand<36>(std::array{At(0, "21", 3),
                                                      At(2, "21", 5),
                                                      At(4, "59", 3).Through(4),
                                                      At(8, "22", 1).Through(3),
                                                      At(14, "67", 3).Through(4),
                                                      At(18, "68", 4).FourBytes(),
                                                      At(22, "20", 1).Through(2),
                                                      At(26, "13", 3),
                                                      At(28, "19", 0).Through(1),
                                                      At(32, "68", 0),
                                                      At(34, "21", 1),
                                                      At(36, "68", 1),
                                                      At(38, "21", 0),
                                                      At(40, "27", 5),
                                                      At(42, "18", 0),
                                                      At(44, "18", 2),
                                                      At(46, "18", 1),
                                                      At(48, "21", 4),
                                                      At(50, "39", 0).Through(1),
                                                      At(54, "65", 0).FourBytes(),
                                                      At(58, "67", 1),
                                                      At(60, "18", 5),
                                                      At(62, "67", 0),
                                                      At(64, "18", 3).Through(4),
                                                      At(68, "14", 4).Through(5),
                                                      At(74, "01", 5),
                                                      At(72, "77", 0).Inci(4)});
static_assert(CoversStructure(kDistancePrefs, 76));

// The tables themselves, in writable static data: their done marks are the
// scratch of each conversion.
constinit auto EDTPageFormatPrefsScore_MAP_ARRAY = kPageFormatPrefsScore;
// constinit copies of the checked tables. They hold their values from compile time, before any
// dynamic initialisation, including that of the list that points into them.
constinit auto EDTExtractPrefs_MAP_ARRAY = kExtractPrefs;
constinit auto EDTPlaybackPrefs_MAP_ARRAY = kPlaybackPrefs;
constinit auto EDTSmartShapePrefs_MAP_ARRAY = kSmartShapePrefs;
constinit auto EDTPianoBracePrefs_MAP_ARRAY = kPianoBracePrefs;
constinit auto EDTRepeatPrefs_MAP_ARRAY = kRepeatPrefs;
constinit auto EDTMiscDocPrefs_MAP_ARRAY = kMiscDocPrefs;
constinit auto EDTSizePrefs_MAP_ARRAY = kSizePrefs;
constinit auto EDTDistancePrefs_MAP_ARRAY = kDistancePrefs;

struct StructurePreference {
    std::uint32_t tag;
    bool itemZeroOnly;  // only item number 0 is the structure
    // Points into one of the writable tables above, so a write through it changes the table for
    // every later lookup of the same tag.
    MapRecord* table;
    // Number of map records in the table; Structure takes it from the array type, so it always
    // matches the table's length.
    std::int32_t count;
};

template <std::size_t Fields>
StructurePreference Structure(const char (&tag)[5], std::array<MapRecord, Fields>& table,
                              bool itemZeroOnly = false) {
    // The tag is built from its four characters; the table passes by reference so that the pointer
    // reaches the writable array itself.
    return {RecordTag(tag), itemZeroOnly, table.data(), static_cast<std::int32_t>(Fields)};
}

// Nine structure preferences, one entry per tag. Only pfPF is limited to item 0.
const std::array kStructurePreferences{
    Structure("pfPF", EDTPageFormatPrefsScore_MAP_ARRAY, true),
    Structure("pfEX", EDTExtractPrefs_MAP_ARRAY),
    Structure("pfPL", EDTPlaybackPrefs_MAP_ARRAY),
    Structure("pfSS", EDTSmartShapePrefs_MAP_ARRAY),
    Structure("pfPB", EDTPianoBracePrefs_MAP_ARRAY),
    Structure("pfRP", EDTRepeatPrefs_MAP_ARRAY),
    Structure("pfMS", EDTMiscDocPrefs_MAP_ARRAY),
    Structure("pfSI", EDTSizePrefs_MAP_ARRAY),
    Structure("pfDP", EDTDistancePrefs_MAP_ARRAY),
};

// A preference kept as `count` consecutive other records of item 65534.
struct WholeRecordPreference {
    std::uint32_t tag;
    // Tag of the other record that holds the preference.
    std::uint32_t recordTag;
    std::int16_t firstItem;  // item numbers accepted
    std::int16_t lastItem;
    // Number of consecutive records, counted from the first increment.
    std::int16_t count;
    bool incrementFromItem;  // the first increment is item - 1, else 0
};

// The full int16 range, so the item test of an AnyItem entry always passes.
constexpr std::int16_t kLowestItem = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t kHighestItem = std::numeric_limits<std::int16_t>::max();

// Any item number: the same `count` records.
constexpr WholeRecordPreference AnyItem(const char (&tag)[5], const char (&record)[5], int count) {
    // AnyItem("pfGG", "ot88", 11) answers 11 records of "ot88" from increment 0, for item -5 as
    // much as for item 300.
    return {RecordTag(tag),
            RecordTag(record),
            kLowestItem,
            kHighestItem,
            static_cast<std::int16_t>(count),
            false};
}
// Item number 1 only.
constexpr WholeRecordPreference ItemOne(const char (&tag)[5], const char (&record)[5], int count) {
    // pfPF with item 1 reaches four "ot77" records here, while item 0 of pfPF goes to its
    // structure table.
    return {RecordTag(tag), RecordTag(record), 1, 1, static_cast<std::int16_t>(count), false};
}
// Item numbers 1 to `last`: one record each, increment item - 1.
constexpr WholeRecordPreference OnePerItem(const char (&tag)[5], const char (&record)[5],
                                           int last) {
    // OnePerItem("pfSl", "ot26", 15) answers, for item 3, one "ot26" record at increment 2; item
    // 16 matches nothing.
    return {RecordTag(tag), RecordTag(record), 1, static_cast<std::int16_t>(last), 1, true};
}

// Searched in order: the first entry whose tag and item range both match wins.
constexpr std::array kWholeRecordPreferences{
    ItemOne("pfPF", "ot77", 4),    AnyItem("pfGd", "ot80", 1),     AnyItem("pfGG", "ot88", 11),
    OnePerItem("pfGb", "ot89", 4), AnyItem("pfTC", "ot86", 5),     OnePerItem("pfSN", "ot40", 128),
    AnyItem("pfSP", "ot94", 3),    OnePerItem("pfSl", "ot26", 15), AnyItem("pfMM", "ot25", 2),
    ItemOne("pfGs", "ot19", 1),    AnyItem("pfTX", "ot78", 8),     AnyItem("pfTp", "ot85", 4),
    OnePerItem("pfTs", "ot90", 9), AnyItem("pfSC", "ot52", 2),     AnyItem("pfTI", "ot84", 4),
    AnyItem("pfND", "ot04", 1),    AnyItem("pfNd", "ot66", 1),     AnyItem("pfGD", "ot79", 1),
};

}  // namespace

namespace {
// mapPrefTag rejects any tag that IsPreferenceTag refuses before it scans, so an entry with such a
// tag could never be reached; the assertion below stops compilation instead.
constexpr bool EveryWholeRecordTagIsAPreferenceTag() {
    for (const WholeRecordPreference& preference : kWholeRecordPreferences) {
        if (!IsPreferenceTag(preference.tag)) return false;
    }
    return true;
}
static_assert(EveryWholeRecordTagIsAPreferenceTag());
}  // namespace

// Gives the structure table for a tag and item. It answers true with table and count set, or false
// with null and 0.
bool mapPrefStruct(std::uint32_t tag, std::int16_t item, PREFERENCE_LOCATION_MAPRECORD*& table,
                   std::int32_t& count) {
    // Outputs are cleared first, so every false return leaves null and 0.
    table = nullptr;
    count = 0;
    if (!IsPreferenceTag(tag)) return false;
    for (const StructurePreference& preference : kStructurePreferences) {
        if (preference.tag != tag) continue;
        // break rather than continue: each tag appears once in the list, so no later entry could
        // match. pfPF with item 1 thus answers false.
        if (preference.itemZeroOnly && item != 0) break;
        table = preference.table;
        count = preference.count;
        return true;
    }
    table = nullptr;
    count = 0;
    return false;
}

// Gives the record tag, record count and first increment of a whole-record preference, or 0 with
// both outputs 0 when nothing matches.
std::uint32_t mapPrefTag(std::uint32_t tag, std::int16_t item, std::int32_t& count,
                         std::int16_t& firstInci) {
    count = 0;
    firstInci = 0;
    if (!IsPreferenceTag(tag)) return 0;
    for (const WholeRecordPreference& preference : kWholeRecordPreferences) {
        if (preference.tag != tag || item < preference.firstItem || item > preference.lastItem) {
            continue;
        }
        count = preference.count;
        // For OnePerItem("pfSN", "ot40", 128) and item 5: count 1, firstInci 4. For an AnyItem
        // entry firstInci stays 0.
        firstInci = preference.incrementFromItem ? static_cast<std::int16_t>(item - 1) : 0;
        return preference.recordTag;
    }
    // Reached only when no entry matched; the outputs are as they were cleared at entry.
    count = 0;
    firstInci = 0;
    return 0;
}

// With wordW 0x0001 and wordNext 0x0002, HighWordFirst gives 0x00010002 and LowWordFirst gives
// 0x00020001. Any one-word conversion gives 0.
std::uint32_t makePrefsFourbyte(std::uint16_t wordW, std::uint16_t wordNext,
                                MAP_ARRAY_CONVERSION conversion) {
    switch (conversion) {
        case Conversion::HighWordFirst:
            return (static_cast<std::uint32_t>(wordW) << 16) | wordNext;
        case Conversion::LowWordFirst:
            return (static_cast<std::uint32_t>(wordNext) << 16) | wordW;
        default:
            return 0;
    }
}

// The inverse of makePrefsFourbyte: 0x00010002 under HighWordFirst gives wordW 0x0001 and wordNext
// 0x0002, and under LowWordFirst the reverse.
void makePrefsTwobytes(std::uint32_t value, std::uint16_t& wordW, std::uint16_t& wordNext,
                       MAP_ARRAY_CONVERSION conversion) {
    const auto high = static_cast<std::uint16_t>(value >> 16);
    const auto low = static_cast<std::uint16_t>(value & 0xFFFFu);
    switch (conversion) {
        case Conversion::HighWordFirst:
            wordW = high;
            wordNext = low;
            break;
        case Conversion::LowWordFirst:
            wordW = low;
            wordNext = high;
            break;
        default:
            break;  // no two-word conversion: the words stay as they are
    }
}

// IsZero turns 0 into 1 and any other word into 0. LowByte turns 0x12F0 into 0x00F0. Every other
// conversion passes the word unchanged.
std::uint16_t PrefsFieldFromWord(std::uint16_t word, MAP_ARRAY_CONVERSION conversion) {
    switch (conversion) {
        case Conversion::IsZero:
            return word == 0 ? 1 : 0;
        case Conversion::LowByte:
            return static_cast<std::uint16_t>(word & 0xFFu);
        default:
            return word;
    }
}

// LowByte sign-extends the low byte through int8_t: field 0x00F0 becomes word 0xFFF0, and 0x0070
// stays 0x0070. IsZero maps 0 to 1 and any other value to 0.
std::uint16_t PrefsWordFromField(std::uint16_t field, MAP_ARRAY_CONVERSION conversion) {
    switch (conversion) {
        case Conversion::IsZero:
            return field == 0 ? 1 : 0;
        case Conversion::LowByte:
            return static_cast<std::uint16_t>(static_cast<std::int8_t>(field & 0xFFu));
        default:
            return field;
    }
}

// A field built with At(..., "16", ...) yields the tag of "ot16".
std::uint32_t OtherRecordTag(const PREFERENCE_LOCATION_MAPRECORD& entry) {
    return RecordTag({'o', 't', entry.recordChars[0], entry.recordChars[1], '\0'});
}

// Compares record kind, item and increment but not word or offset, so fields from words 0 and 3 of
// the same record count as one record.
bool SameOtherRecord(const PREFERENCE_LOCATION_MAPRECORD& a,
                     const PREFERENCE_LOCATION_MAPRECORD& b) {
    return a.recordChars[0] == b.recordChars[0] && a.recordChars[1] == b.recordChars[1] &&
           a.item == b.item && a.inci == b.inci;
}

// Sums the field sizes. For a table that passes CoversStructure this is its structure size, 48 for
// kPageFormatPrefsScore; a count of 0 gives 0 and reads no record.
std::int32_t PreferenceStructureSize(const PREFERENCE_LOCATION_MAPRECORD* table,
                                     std::int32_t count) {
    std::int32_t size = 0;
    for (std::int32_t i = 0; i < count; ++i) size += table[i].size;
    return size;
}
