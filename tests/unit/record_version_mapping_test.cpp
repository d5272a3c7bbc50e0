// Record version mapping: the version corrections and their warnings, the
// preference maps and conversions, and the data-record wrappers that emulate
// preferences on the host's other records.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "hostbind.h"
#include "preference_maps.h"
#include "sim_functions.h"
#include "simhost.h"

namespace {

// Tag shared by the version cases, the warning cases and the text-block load test further down.
constexpr std::uint32_t kSOTX = 0x534F5458;

// One expectation for HandleEnigmaVersion: a tag and record size go in with version `before`, and
// the version must come out as `after`.
struct VersionCase {
    std::uint32_t tag;
    std::int32_t size;
    std::uint32_t before;
    std::uint32_t after;
};

// The size picks the layout and the version is moved into that layout's range. For example, the
// 26-byte SOMS at 0x09FFFFFF is raised to 0x0A000000, while the 24-byte SOMS at 0x0F000200 is
// lowered to 0x09000000. Size 0, other sizes and other tags leave the version alone.
TEST(HandleEnigmaVersion, CorrectsTheVersionForTheRecordsLayout) {
    const std::vector<VersionCase> cases{
        {0x534F4D53, 26, 0x09FFFFFF, 0x0A000000},  // SOMS
        {0x534F4D53, 26, 0x0F000200, 0x0F000200},
        {0x534F4D53, 24, 0x0F000200, 0x09000000},
        {0x534F5353, 28, 0x08000000, 0x0A000000},  // SOSS
        {0x4F025353, 28, 0x0A000000, 0x0A000000},
        {0x4F025353, 24, 0x05FFFFFF, 0x06000000},
        {0x534F5353, 24, 0x06000000, 0x06000000},
        {0x534F5353, 22, 0x0F000200, 0x05000000},
        {0x4F025353, 22, 0x01000000, 0x05000000},
        {0x534F4953, 66, 0x0F000200, 0x05000000},  // SOIS
        {0x534F4953, 102, 0x01000000, 0x08000000},
        {kSOTX, 48, 0x08000001, 0x08000000},
        {kSOTX, 48, 0x07000000, 0x07000000},
        {0x53444746, 12, 0xFFFFFFFF, 0x08000000},  // SDGF, compared unsigned
        {0x6F74444F, 12, 0x0F000200, 0x08000000},  // otDO
        {kSOTX, 0, 0x01000000, 0x01000000},        // size 0: nothing
        {0x534F4D53, 25, 0x01000000, 0x01000000},  // another size
        {0x12345678, 26, 0x01000000, 0x01000000},  // another tag
    };
    // Reset clears any alert from an earlier test, so the final check sees only what these
    // corrections raised.
    simhost::Host().Reset();
    for (const VersionCase& c : cases) {
        std::uint32_t version = c.before;
        HandleEnigmaVersion(c.tag, c.size, version);
        EXPECT_EQ(version, c.after) << std::hex << c.tag << " size " << std::dec << c.size;
    }
    // None of these corrections, lowering ones included, may raise an alert.
    EXPECT_TRUE(simhost::Host().alertMessages.empty());
}

// For these three tags, a size that does not match version 0x08000000 raises the version to
// 0x09000000 and raises exactly one alert with the text given. The same size at the framework's
// own version is left as it is, with no alert.
TEST(HandleEnigmaVersion, WarnsTheDeveloperWhenVersionAndSizeDisagree) {
    struct WarningCase {
        std::uint32_t tag;
        std::int32_t size;
        const char* text;
    };
    const std::vector<WarningCase> cases{
        {kSOTX, 26,
         "Warning to plug-in developer: EDTTextBlock2004 used with wrong version parameter"},
        {0x53444746, 10,
         "Warning to plug-in developer: EDTGfhold2004 used with wrong version parameter"},
        {0x6F74444F, 34,
         "Warning to plug-in developer: EDTShapeExpression2004 used with wrong version "
         "parameter"},
    };
    for (const WarningCase& c : cases) {
        // Reset before each half so that alertMessages holds only that call's warning.
        simhost::Host().Reset();
        std::uint32_t version = 0x08000000;
        HandleEnigmaVersion(c.tag, c.size, version);
        EXPECT_EQ(version, 0x09000000u);
        ASSERT_EQ(simhost::Host().alertMessages.size(), 1u);
        EXPECT_EQ(simhost::Host().alertMessages[0], c.text);

        simhost::Host().Reset();
        version = kTessellaneVersion;
        HandleEnigmaVersion(c.tag, c.size, version);
        EXPECT_EQ(version, kTessellaneVersion);
        EXPECT_TRUE(simhost::Host().alertMessages.empty());
    }
}

// Checks how the warning reaches the host: it is one logged FX_AlertMessage call with five
// argument slots, the first three zero and the last the framework's version. Slot 3 is not
// checked.
TEST(HandleEnigmaVersion, WarnsThroughTheHostsAlertWithTheFrameworksVersion) {
    simhost::Host().Reset();
    simhost::Host().SetCallLogging(true);
    std::uint32_t version = 0x08000000;
    HandleEnigmaVersion(kSOTX, 26, version);
    // Call logging was turned on just before, so the warning must be the only host call
    // HandleEnigmaVersion makes.
    ASSERT_EQ(simhost::Host().CallLog().size(), 1u);
    const simhost::CallRecord& call = simhost::Host().CallLog()[0];
    EXPECT_EQ(call.function, "FX_AlertMessage");
    ASSERT_EQ(call.arguments.size(), 5u);
    EXPECT_EQ(call.arguments[0], 0u);
    EXPECT_EQ(call.arguments[1], 0u);
    EXPECT_EQ(call.arguments[2], 0u);
    EXPECT_EQ(call.arguments[4], kTessellaneVersion);
    simhost::Host().Reset();
}

// Expected table shape for one preference tag: the number of map entries and the byte size of the
// structure they describe.
struct StructureCase {
    const char* name;
    std::uint32_t tag;
    std::int32_t entries;
    std::int32_t size;
};

// Each of the nine tags must give its own table with the stated entry count and structure size.
// Comparing each pointer with every earlier one catches two tags sharing a table.
TEST(mapPrefStruct, SelectsTheNineStructureTables) {
    const std::vector<StructureCase> cases{
        {"pfPF", 0x70665046, 22, 48},  {"pfEX", 0x70664558, 25, 50}, {"pfPL", 0x7066504C, 7, 14},
        {"pfSS", 0x70665353, 43, 96},  {"pfPB", 0x70665042, 11, 44}, {"pfRP", 0x70665250, 20, 40},
        {"pfMS", 0x70664D53, 49, 104}, {"pfSI", 0x70665349, 23, 54}, {"pfDP", 0x70664450, 36, 76},
    };
    std::vector<const PREFERENCE_LOCATION_MAPRECORD*> seen;
    for (const StructureCase& c : cases) {
        PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
        // count starts at -1, so a call that succeeds without writing count would fail the next
        // check.
        std::int32_t count = -1;
        ASSERT_TRUE(mapPrefStruct(c.tag, 0, table, count)) << c.name;
        EXPECT_EQ(count, c.entries) << c.name;
        EXPECT_EQ(PreferenceStructureSize(table, count), c.size) << c.name;
        for (const PREFERENCE_LOCATION_MAPRECORD* other : seen) EXPECT_NE(table, other) << c.name;
        seen.push_back(table);
    }
}

// pfSS maps whatever the item number. For pfPF only item 0 maps, and a refusal resets table to
// null and count to 0. This resetting is shown because the preceding pfSS call had already filled
// both. An unrelated tag is refused too.
TEST(mapPrefStruct, TakesPageFormatItemZeroOnlyAndNoOtherTag) {
    PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
    std::int32_t count = 0;
    EXPECT_TRUE(mapPrefStruct(0x70665353, 7, table, count)) << "pfSS: any item";
    for (const std::int16_t item : {1, 2, -1}) {
        EXPECT_FALSE(mapPrefStruct(0x70665046, item, table, count)) << item;
        EXPECT_EQ(table, nullptr);
        EXPECT_EQ(count, 0);
    }
    EXPECT_FALSE(mapPrefStruct(0x534F5458, 0, table, count));
}

// Table entries must keep their listed order rather than being sorted by offset or record.
TEST(mapPrefStruct, EntriesStandInTheOrderGiven) {
    // The smart shape table, first fields: ot92 w0-3, then otFI item 11 w0-1.
    PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
    std::int32_t count = 0;
    ASSERT_TRUE(mapPrefStruct(0x70665353, 0, table, count));
    // OtherRecordTag rebuilds the full tag of an entry's record. It is compared with the value
    // Ot("92") would produce.
    EXPECT_EQ(OtherRecordTag(table[0]), 0x6F743932u);
    EXPECT_EQ(+table[3].offset, 6);
    EXPECT_EQ(+table[3].wordIndex, 3);
    EXPECT_EQ(OtherRecordTag(table[4]), 0x6F744649u);
    EXPECT_EQ(+table[4].item, 11);
    EXPECT_EQ(+table[4].offset, 8);
    EXPECT_EQ(+table[6].item, 12);
    EXPECT_EQ(+table[8].size, 4);
    // The four-byte entry joins two words, the high word first; the smart-shape test below reads
    // it back as 0x12011202.
    EXPECT_TRUE(table[8].conversion == MAP_ARRAY_CONVERSION::HighWordFirst);
    // The distance table ends with offset 74 before 72.
    ASSERT_TRUE(mapPrefStruct(0x70664450, 0, table, count));
    // The distance table's last two entries run backward in offset (74, then 72), and the last one
    // points at increment 4.
    EXPECT_EQ(+table[count - 2].offset, 74);
    EXPECT_EQ(+table[count - 1].offset, 72);
    EXPECT_EQ(+table[count - 1].inci, 4);
}

// Expected result of mapPrefTag: the record tag it emulates with, the number of consecutive
// records and the increment of the first one.
struct TagCase {
    std::uint32_t tag;
    std::int16_t item;
    std::uint32_t recordTag;  // 0: not emulated
    std::int32_t count;
    std::int16_t firstInci;
};

// Item ranges decide emulation. pfGb items 1 to 4 map to a single record at increment item - 1, so
// item 4 gives increment 3 and item 5 falls back to the host. pfPF item 1 spans four records, and
// item 0 is left to the structure table.
TEST(mapPrefTag, EmulatesTheWholeRecordKindsForTheirItemNumbers) {
    const std::vector<TagCase> cases{
        {0x70665046, 1, 0x6F743737, 4, 0},    // pfPF item 1
        {0x70665046, 2, 0, 0, 0},             // pfPF item 2: the host's
        {0x70665046, 0, 0, 0, 0},             // item 0 is the structure's
        {0x70664747, -7, 0x6F743838, 11, 0},  // pfGG any item
        {0x70664762, 1, 0x6F743839, 1, 0},    // pfGb 1 to 4
        {0x70664762, 4, 0x6F743839, 1, 3},
        {0x70664762, 5, 0, 0, 0},
        {0x70664762, 0, 0, 0, 0},
        {0x7066534E, 128, 0x6F743430, 1, 127},  // pfSN 1 to 128
        {0x7066534E, 129, 0, 0, 0},
        {0x7066536C, 15, 0x6F743236, 1, 14},  // pfSl 1 to 15
        {0x7066536C, 16, 0, 0, 0},
        {0x70664773, 1, 0x6F743139, 1, 0},  // pfGs 1 only
        {0x70664773, 2, 0, 0, 0},
        {0x70665473, 9, 0x6F743930, 1, 8},  // pfTs 1 to 9
        {0x70665473, 10, 0, 0, 0},
        {0x70665458, 3, 0x6F743738, 8, 0},  // pfTX
        {0x70664E64, 0, 0x6F743636, 1, 0},  // pfNd
        {0x70664744, 0, 0x6F743739, 1, 0},  // pfGD
        {0x70664764, 0, 0x6F743830, 1, 0},  // pfGd
        {0x534F5458, 1, 0, 0, 0},
    };
    for (const TagCase& c : cases) {
        // Both outputs start at -1, so the not-emulated cases prove that mapPrefTag writes zeros
        // rather than leaving the outputs untouched.
        std::int32_t count = -1;
        std::int16_t firstInci = -1;
        EXPECT_EQ(mapPrefTag(c.tag, c.item, count, firstInci), c.recordTag)
            << std::hex << c.tag << std::dec << " item " << c.item;
        EXPECT_EQ(count, c.count) << std::hex << c.tag << std::dec << " item " << c.item;
        EXPECT_EQ(firstInci, c.firstInci) << std::hex << c.tag << std::dec << " item " << c.item;
    }
}

// HighWordFirst puts the first word high: 0x1234 and 0xABCD give 0x1234ABCD. LowWordFirst swaps
// them. Word and unknown kinds give 0 rather than joining.
TEST(PreferenceConversions, FourByteFieldsJoinAndSplitTheirWords) {
    EXPECT_EQ(makePrefsFourbyte(0x1234, 0xABCD, MAP_ARRAY_CONVERSION::HighWordFirst), 0x1234ABCDu);
    EXPECT_EQ(makePrefsFourbyte(0x1234, 0xABCD, MAP_ARRAY_CONVERSION::LowWordFirst), 0xABCD1234u);
    EXPECT_EQ(makePrefsFourbyte(0x1234, 0xABCD, MAP_ARRAY_CONVERSION::Word), 0u);
    EXPECT_EQ(makePrefsFourbyte(0x1234, 0xABCD, static_cast<MAP_ARRAY_CONVERSION>(9)), 0u);

    // The words start as 1 and 2, so each split must overwrite both.
    std::uint16_t w = 1;
    std::uint16_t next = 2;
    makePrefsTwobytes(0x1234ABCD, w, next, MAP_ARRAY_CONVERSION::HighWordFirst);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(next, 0xABCD);
    makePrefsTwobytes(0x1234ABCD, w, next, MAP_ARRAY_CONVERSION::LowWordFirst);
    EXPECT_EQ(w, 0xABCD);
    EXPECT_EQ(next, 0x1234);
    // An unknown kind must leave both words as the previous split left them.
    makePrefsTwobytes(0x55556666, w, next, static_cast<MAP_ARRAY_CONVERSION>(9));
    EXPECT_EQ(w, 0xABCD) << "no two-word conversion leaves the words";
    EXPECT_EQ(next, 0x1234);
}

// IsZero turns 0 into 1 and any other value, 0x8000 included, into 0 in both directions. LowByte
// keeps the low byte on reading and sign-extends it on writing, so 0x0080 becomes 0xFF80 and
// 0x017F becomes 0x007F. Word and unknown kinds pass the value through.
TEST(PreferenceConversions, TwoByteFieldsConvertByKind) {
    using enum MAP_ARRAY_CONVERSION;
    EXPECT_EQ(PrefsFieldFromWord(0, IsZero), 1);
    EXPECT_EQ(PrefsFieldFromWord(1, IsZero), 0);
    EXPECT_EQ(PrefsFieldFromWord(0x8000, IsZero), 0);
    EXPECT_EQ(PrefsWordFromField(0, IsZero), 1);
    EXPECT_EQ(PrefsWordFromField(5, IsZero), 0);

    EXPECT_EQ(PrefsFieldFromWord(0x0180, LowByte), 0x0080);
    EXPECT_EQ(PrefsFieldFromWord(0xFF7F, LowByte), 0x007F);
    EXPECT_EQ(PrefsWordFromField(0x0080, LowByte), 0xFF80);
    EXPECT_EQ(PrefsWordFromField(0x017F, LowByte), 0x007F);

    EXPECT_EQ(PrefsFieldFromWord(0xBEEF, Word), 0xBEEF);
    EXPECT_EQ(PrefsFieldFromWord(0xBEEF, static_cast<MAP_ARRAY_CONVERSION>(7)), 0xBEEF);
    EXPECT_EQ(PrefsWordFromField(0xBEEF, static_cast<MAP_ARRAY_CONVERSION>(7)), 0xBEEF);
}

// The wrappers over the simulated host's records. Records are put into the
// document and read back directly, past the host's call counting, so that the
// counts show only what the wrappers ask.
using simhost::Host;
using simhost::SimFunctions;
using Words = std::array<std::uint16_t, 6>;

constexpr std::uint32_t kPageFormat = 0x70665046;       // pfPF
constexpr std::uint32_t kSmartShape = 0x70665353;       // pfSS
constexpr std::uint32_t kMiscDoc = 0x70664D53;          // pfMS
constexpr std::uint32_t kPlayback = 0x7066504C;         // pfPL
constexpr std::uint32_t kTextPrefs = 0x70665458;        // pfTX: 8 records ot78
constexpr std::uint32_t kStaffGroupPrefs = 0x70664762;  // pfGb: ot89, increment item - 1
constexpr std::uint32_t kSOSD = 0x534F5344;
constexpr std::uint32_t kotSD = 0x6F745344;
constexpr std::uint32_t kClearedTag = 0x4F044958;  // cleared 48 bytes before the load

constexpr std::uint32_t Ot(const char (&chars)[3]) {
    return 0x6F740000u | (static_cast<std::uint32_t>(static_cast<unsigned char>(chars[0])) << 8) |
           static_cast<unsigned char>(chars[1]);
}

EDataID Item(std::uint16_t item, std::int16_t inci = 0) {
    EDataID id{};
    id.other.cmper = item;
    id.other.inci = inci;
    return id;
}

// Writes through SimFunctions, straight into the simulated host, so none of the framework's
// mapping is involved. The ASSERT only returns from this helper, and the test goes on after a
// failure.
void PutRecord(std::uint32_t tag, EDataID id, const void* bytes, std::int32_t size) {
    ASSERT_NE(SimFunctions::FX_SaveEData(tag, &id, bytes, size, kTessellaneVersion), 0);
}

// Other records here are always six words, that is 12 bytes.
void PutOther(std::uint32_t tag, std::uint16_t item, std::int16_t inci, const Words& words) {
    PutRecord(tag, Item(item, inci), words.data(), 12);
}

// The stored other record, or nothing when there is none.
std::optional<Words> StoredOther(std::uint32_t tag, std::uint16_t item, std::int16_t inci = 0) {
    // size is set to the full 12 bytes before the load. A failed load gives nullopt, so "no
    // record" and "all zeros" stay apart.
    Words words{};
    std::int32_t size = 12;
    EDataID id = Item(item, inci);
    if (SimFunctions::FX_LoadEData(tag, &id, words.data(), &size, kTessellaneVersion) == 0) {
        return std::nullopt;
    }
    return words;
}

// memcpy reads a field at any offset, aligned or not, in the machine's byte order, the same way
// the structure was filled.
template <typename T>
T FieldAt(const std::vector<std::uint8_t>& structure, std::size_t offset) {
    T value{};
    std::memcpy(&value, structure.data() + offset, sizeof value);
    return value;
}

template <typename T>
void SetFieldAt(std::vector<std::uint8_t>& structure, std::size_t offset, T value) {
    std::memcpy(structure.data() + offset, &value, sizeof value);
}

// How many host calls of `function` asked for records of `tag`.
int CallsFor(const char* function, std::uint32_t tag) {
    // Slot 0 of a logged call holds the tag. at() throws on a call logged with no arguments
    // instead of reading past the end.
    int calls = 0;
    for (const simhost::CallRecord& call : Host().CallLog()) {
        if (call.function == function && call.arguments.at(0) == tag) ++calls;
    }
    return calls;
}

class RecordMapping : public testing::Test {
  protected:
    // Each test starts with an empty document and fresh counters.
    void SetUp() override { Host().Reset(); }
    void TearDown() override {
        // The streamed message, and so front(), is only built when the misuse list is non-empty.
        EXPECT_TRUE(Host().Misuse().empty()) << Host().Misuse().front();
        Host().Reset();
    }
    // Starts counting (and logging) from here.
    static void Watch() {
        // Counters are reset before logging starts, so records stored earlier through SimFunctions
        // do not show in the counts.
        Host().ResetCallCounts();
        Host().SetCallLogging(true);
    }
    // Goes through the framework's FX_LoadEData, the mapping layer, with the buffer's full length
    // as the size. The size written back is dropped.
    static std::int16_t Load(std::uint32_t tag, std::uint16_t item,
                             std::vector<std::uint8_t>& buffer,
                             std::uint32_t version = kTessellaneVersion) {
        EDataID id = Item(item);
        std::int32_t size = static_cast<std::int32_t>(buffer.size());
        return FX_LoadEData(tag, &id, buffer.data(), &size, version);
    }
    static std::int16_t Save(std::uint32_t tag, std::uint16_t item,
                             const std::vector<std::uint8_t>& buffer,
                             std::uint32_t version = kTessellaneVersion) {
        // Item 0 is what the structure tags map, so the default call saves a whole preference
        // structure.
        EDataID id = Item(item);
        return FX_SaveEData(tag, &id, buffer.data(), static_cast<std::int32_t>(buffer.size()),
                            version);
    }
};

// Page-format items 0 and 1 have fixed sizes the framework knows: the 48-byte structure, and four
// 12-byte records for item 1, since 4 × 12 = 48. Item 2 is the host's own record, so its size of
// 30 costs one host call.
TEST_F(RecordMapping, PageFormatSizesComeWithoutAskingTheHost) {
    PutRecord(kPageFormat, Item(2), std::vector<std::uint8_t>(30, 7).data(), 30);
    Watch();
    struct SizeCase {
        std::uint16_t item;
        std::int32_t size;
        int hostLoads;
    };
    // Counters are reset on each pass so that hostLoads counts that item alone.
    for (const SizeCase& c : {SizeCase{0, 48, 0}, SizeCase{1, 48, 0}, SizeCase{2, 30, 1}}) {
        Host().ResetCallCounts();
        EDataID id = Item(c.item);
        std::int32_t size = 0;
        EXPECT_EQ(FX_LoadEData(kPageFormat, &id, nullptr, &size, kTessellaneVersion), 1);
        EXPECT_EQ(size, c.size) << "item " << c.item;
        EXPECT_EQ(Host().TotalCalls(), c.hostLoads) << "item " << c.item;
    }
}

// Loading the smart-shape structure reads each distinct other record once, even when several
// fields share it. A record that is absent still costs its one load.
TEST_F(RecordMapping, SmartShapesReadEachOtherRecordOnce) {
    PutOther(Ot("FI"), 11, 0, {0x1101, 0x1102, 0x1103, 0x1104, 0x1105, 0x1106});
    PutOther(Ot("FI"), 12, 0, {0x1201, 0x1202, 0x1203, 0x1204, 0x1205, 0x1206});
    PutOther(Ot("12"), 0xFFFE, 0, {0, 0, 0, 0, 0, 0x0180});
    PutOther(Ot("53"), 0xFFFE, 1, {0x5310, 0x5311, 0x5312, 0x5313, 0, 0});
    Watch();
    // 0xAA fill shows any byte the load fails to write; offsets 0 and 94 must come back zero.
    std::vector<std::uint8_t> structure(96, 0xAA);
    EXPECT_EQ(Load(kSmartShape, 0, structure), 1);

    EXPECT_EQ(CallsFor("FX_LoadEData", Ot("FI")), 2) << "items 11 and 12, once each";
    // Twelve loads, one for each distinct record in the pfSS table; only four of these records
    // exist.
    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 12) << "twelve distinct records";
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 0);

    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 8), 0x1101);
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 10), 0x1102);
    // Offset 12 is word 4 of otFI item 12, so it reads 0x1205. Fields do not follow the records in
    // order.
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 12), 0x1205);
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 14), 0x1105);
    // Two words joined high first: 0x1201 and 0x1202 give 0x12011202.
    EXPECT_EQ(FieldAt<std::uint32_t>(structure, 16), 0x12011202u);
    EXPECT_EQ(FieldAt<std::uint32_t>(structure, 20), 0x12031204u);
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 26), 0x1106);
    // ot12 word 5 is 0x0180. The low-byte conversion keeps 0x80 and drops 0x01, giving 0x0080.
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 28), 0x0080) << "kind 4: the low byte";
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 50), 0x5310) << "increment 1";
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 56), 0x5313);
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 0), 0) << "a missing record reads as zeros";
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 94), 0);
}

// Every structure: one load per distinct other record; saving back what was
// loaded saves nothing, saving every field changed saves each record once.
TEST_F(RecordMapping, EveryStructureLoadsAndSavesEachRecordAtMostOnce) {
    // The nine structure tags from the table test, each run on a fresh document.
    for (const std::uint32_t tag : {0x70665046u, 0x70664558u, 0x7066504Cu, 0x70665353u, 0x70665042u,
                                    0x70665250u, 0x70664D53u, 0x70665349u, 0x70664450u}) {
        PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
        std::int32_t count = 0;
        ASSERT_TRUE(mapPrefStruct(tag, 0, table, count));
        // Every record of the table gets distinct, non-zero words; words read
        // through a lossy conversion get a value that survives the way back.
        std::vector<PREFERENCE_LOCATION_MAPRECORD> distinct;
        std::vector<Words> words;
        for (std::int32_t i = 0; i < count; ++i) {
            // r finds the entry's record among those already seen, or becomes the index of a new
            // one.
            std::size_t r = 0;
            while (r < distinct.size() && !SameOtherRecord(distinct[r], table[i])) ++r;
            if (r == distinct.size()) {
                distinct.push_back(table[i]);
                words.emplace_back();
                for (std::size_t w = 0; w < 6; ++w) {
                    // Each record gets words (r + 1) × 256 + w + 1. Record 0 starts at 0x0101 and
                    // record 1 ends at 0x0206, so no two words are equal and none is zero.
                    words[r][w] = static_cast<std::uint16_t>(((r + 1) << 8) + w + 1);
                }
            }
            // wordIndex picks which of the record's six words the entry reads.
            const auto w = static_cast<std::size_t>(table[i].wordIndex);
            // Only 0 and 1 survive IsZero both ways. A word of 1 reads as field 0, and field 0
            // writes back as 1.
            if (table[i].conversion == MAP_ARRAY_CONVERSION::IsZero) words[r][w] = 1;
            // 0xFF90 reads as field 0x0090, which sign-extends back to 0xFF90, so the unchanged
            // save finds nothing to write.
            if (table[i].conversion == MAP_ARRAY_CONVERSION::LowByte) words[r][w] = 0xFF90;
        }
        for (std::size_t r = 0; r < distinct.size(); ++r) {
            // Entries with item 0 are stored under item 0xFFFE, the item the other tests use for
            // these records too.
            const std::uint16_t item = distinct[r].item == 0 ? 0xFFFE : distinct[r].item;
            PutOther(OtherRecordTag(distinct[r]), item, distinct[r].inci, words[r]);
        }
        Watch();
        std::vector<std::uint8_t> structure(
            static_cast<std::size_t>(PreferenceStructureSize(table, count)));
        ASSERT_EQ(Load(tag, 0, structure), 1);
        EXPECT_EQ(Host().CallCount("FX_LoadEData"), static_cast<int>(distinct.size()))
            << std::hex << tag;

        Host().ResetCallCounts();
        // Saving the structure just loaded reloads every record to compare with it and writes
        // none.
        EXPECT_EQ(Save(tag, 0, structure), 1);
        EXPECT_EQ(Host().CallCount("FX_LoadEData"), static_cast<int>(distinct.size()))
            << std::hex << tag;
        EXPECT_EQ(Host().CallCount("FX_SaveEData"), 0) << std::hex << tag;

        // Changing every field saves each record once, and reads back as saved.
        for (std::size_t byte = 0; byte < structure.size(); byte += 2) structure[byte] ^= 0x01;
        Host().ResetCallCounts();
        EXPECT_EQ(Save(tag, 0, structure), 1);
        EXPECT_EQ(Host().CallCount("FX_SaveEData"), static_cast<int>(distinct.size()))
            << std::hex << tag;
        std::vector<std::uint8_t> reloaded(structure.size());
        ASSERT_EQ(Load(tag, 0, reloaded), 1);
        // The saved records must give back the exact structure, which checks every conversion in
        // both directions.
        EXPECT_EQ(reloaded, structure) << std::hex << tag;
        // The document is cleared so the next tag's records cannot mix with this one's.
        Host().Reset();
    }
}

// Only the two records whose words changed are saved. ot11 had no record, so it is created with
// its other words zero. otFI item 11, unchanged, is never written.
TEST_F(RecordMapping, SavingAStructureSavesOnlyTheRecordsThatChange) {
    PutOther(Ot("FI"), 12, 0, {0x1201, 0x1202, 0x1203, 0x1204, 0x1205, 0x1206});
    std::vector<std::uint8_t> structure(96);
    ASSERT_EQ(Load(kSmartShape, 0, structure), 1);
    SetFieldAt<std::uint32_t>(structure, 16, 0xCAFEBEEF);  // otFI item 12, words 0 and 1
    SetFieldAt<std::uint16_t>(structure, 30, 0x0080);      // ot11 word 5, kind 4; no record yet
    Watch();
    EXPECT_EQ(Save(kSmartShape, 0, structure), 1);
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 2);
    EXPECT_EQ(StoredOther(Ot("FI"), 12), (Words{0xCAFE, 0xBEEF, 0x1203, 0x1204, 0x1205, 0x1206}));
    // Field 0x0080 on the LowByte kind is saved sign-extended as 0xFF80.
    EXPECT_EQ(StoredOther(Ot("11"), 0xFFFE), (Words{0, 0, 0, 0, 0, 0xFF80}))
        << "kind 4 saves the low byte sign-extended";
    EXPECT_EQ(StoredOther(Ot("FI"), 11), std::nullopt) << "unchanged: not saved";
}

// Runs the IsZero and LowByte kinds both ways. Word 0 loads as field 1 and word 5 as field 0.
// Field 0 saves as word 1, and 0x00FF saves as 0xFFFF.
TEST_F(RecordMapping, ConversionKindsThreeAndFourBothWays) {
    // pfMS: offset 12 is ot36 word 1 (kind 3); offset 52 ot19 word 4 (kind 4).
    std::vector<std::uint8_t> structure(104);
    for (const std::uint16_t word : {0, 5}) {
        // Both records are rewritten on each pass, so the second load sees word 5 in place of word
        // 0.
        PutOther(Ot("36"), 0xFFFE, 0, {0, word, 0, 0, 0, 0});
        PutOther(Ot("19"), 0xFFFE, 0, {0, 0, 0, 0, 0x0180, 0});
        ASSERT_EQ(Load(kMiscDoc, 0, structure), 1);
        EXPECT_EQ(FieldAt<std::uint16_t>(structure, 12), word == 0 ? 1 : 0) << "word " << word;
        EXPECT_EQ(FieldAt<std::uint16_t>(structure, 52), 0x0080);
    }
    SetFieldAt<std::uint16_t>(structure, 12, 0);
    SetFieldAt<std::uint16_t>(structure, 52, 0x00FF);
    ASSERT_EQ(Save(kMiscDoc, 0, structure), 1);
    EXPECT_EQ(StoredOther(Ot("36"), 0xFFFE)->at(1), 1);
    EXPECT_EQ(StoredOther(Ot("19"), 0xFFFE)->at(4), 0xFFFF);
}

// At version 0x07000000 a pfPF save is one plain host save of the caller's 48 bytes, with no
// loads. At 0x08000000 the same save is emulated: nine record loads and no pfPF save.
TEST_F(RecordMapping, AnOldCallersSaveGoesStraightToTheHost) {
    const std::vector<std::uint8_t> structure(48, 0x11);
    Watch();
    EXPECT_EQ(Save(kPageFormat, 0, structure, 0x07000000), 1);
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 1);
    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 0);
    ASSERT_EQ(Host().CallLog().size(), 1u);
    EXPECT_EQ(Host().CallLog()[0].arguments.at(0), kPageFormat);
    EXPECT_EQ(Host().CallLog()[0].arguments.at(4), 0x07000000u);
    std::int32_t size = 0;
    EDataID id = Item(0);
    // Reads the host's own pfPF record directly, around the framework, to show it was stored as a
    // whole 48-byte record.
    EXPECT_EQ(SimFunctions::FX_LoadEData(kPageFormat, &id, nullptr, &size, 0), 1);
    EXPECT_EQ(size, 48) << "stored as the host's own record";

    Watch();
    EXPECT_EQ(Save(kPageFormat, 0, structure, 0x08000000), 1);
    EXPECT_EQ(CallsFor("FX_SaveEData", kPageFormat), 0) << "emulated";
    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 9);
    // The bytes are all 0x11, so the two words of ot14 taken from the structure become 0x1111 and
    // the rest stay zero.
    EXPECT_EQ(StoredOther(Ot("14"), 0xFFFE), (Words{0x1111, 0x1111, 0, 0, 0, 0}));
}

// pfPF needs 48 bytes. A 47-byte load is refused and leaves the buffer as it was. A 44-byte save,
// twice the 22 entries, is refused, and so is a null buffer. None of these reaches the host.
TEST_F(RecordMapping, AStructureBufferSmallerThanTheStructureIsRefused) {
    Watch();
    std::vector<std::uint8_t> small(47, 0xAA);
    EXPECT_EQ(Load(kPageFormat, 0, small), 0);
    for (const std::uint8_t byte : small) ASSERT_EQ(byte, 0xAA);
    std::vector<std::uint8_t> twiceTheEntries(44, 0x22);
    EXPECT_EQ(Save(kPageFormat, 0, twiceTheEntries), 0);
    EDataID id = Item(0);
    EXPECT_EQ(FX_SaveEData(kPageFormat, &id, nullptr, 48, kTessellaneVersion), 0);
    EXPECT_EQ(Host().TotalCalls(), 0);
}

// A missing record must fill its fields with zeros rather than words left over from the record
// loaded before it.
TEST_F(RecordMapping, AMissingRecordGivesZerosNotTheLastRecordsWords) {
    // pfPL: offset 0 is ot13 word 1, offset 2 ot39 word 3 (no record).
    PutOther(Ot("13"), 0xFFFE, 0, {0x1301, 0x1302, 0x1303, 0x1304, 0x1305, 0x1306});
    std::vector<std::uint8_t> structure(14, 0xAA);
    ASSERT_EQ(Load(kPlayback, 0, structure), 1);
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 0), 0x1302);
    EXPECT_EQ(FieldAt<std::uint16_t>(structure, 2), 0);
}

// pfTX maps to eight ot78 records at increments 0 to 7, laid out one after another in 12-byte
// blocks: 8 × 12 = 96 bytes.
TEST_F(RecordMapping, WholeRecordPreferencesAreRecordsBackToBack) {
    for (std::int16_t inci = 0; inci < 8; ++inci) {
        const auto w = static_cast<std::uint16_t>(0x7800 + inci);
        PutOther(Ot("78"), 0xFFFE, inci, {w, w, w, w, w, w});
    }
    Watch();
    std::vector<std::uint8_t> tooSmall(95);
    // 95 bytes is one short of 96, so the load is refused before any host call.
    EXPECT_EQ(Load(kTextPrefs, 5, tooSmall), 0);
    EXPECT_EQ(Host().TotalCalls(), 0);

    std::vector<std::uint8_t> records(100, 0xAA);
    EDataID id = Item(5);
    std::int32_t size = 100;
    EXPECT_EQ(FX_LoadEData(kTextPrefs, &id, records.data(), &size, kTessellaneVersion), 1);
    // The size written back is the 96 bytes used, not the 100 on offer, and byte 96 keeps its
    // fill.
    EXPECT_EQ(size, 96);
    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 8);
    for (std::size_t inci = 0; inci < 8; ++inci) {
        // Word 5 of record inci sits at 12 × inci + 10, for example byte 94 for the last one.
        EXPECT_EQ(FieldAt<std::uint16_t>(records, 12 * inci + 10), 0x7800 + inci);
    }
    EXPECT_EQ(records[96], 0xAA);

    // Byte 84 is word 0 of the last record, increment 7.
    SetFieldAt<std::uint16_t>(records, 12 * 7, 0x1234);
    records.resize(96);
    Host().ResetCallCounts();
    EXPECT_EQ(Save(kTextPrefs, 5, records), 1);
    // The save writes all eight records, not only the changed one.
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 8);
    EXPECT_EQ(StoredOther(Ot("78"), 0xFFFE, 7)->at(0), 0x1234);
    records.resize(95);
    EXPECT_EQ(Save(kTextPrefs, 5, records), 0);
}

// pfGb item 3 reads the ot89 record at increment 2 (item - 1). Item 5 is outside 1 to 4, so it
// goes to the host's own pfGb record in a single call.
TEST_F(RecordMapping, PerItemPreferencesUseTheItemsIncrement) {
    PutOther(Ot("89"), 0xFFFE, 2, {1, 2, 3, 4, 5, 6});
    std::vector<std::uint8_t> record(12);
    EXPECT_EQ(Load(kStaffGroupPrefs, 3, record), 1);
    EXPECT_EQ(FieldAt<std::uint16_t>(record, 10), 6);
    Watch();
    EXPECT_EQ(Load(kStaffGroupPrefs, 5, record), 0) << "item 5 is the host's own";
    EXPECT_EQ(CallsFor("FX_LoadEData", kStaffGroupPrefs), 1);
}

// A 26-byte text block loaded at 0x08000000 raises the warning, and the host load itself runs at
// the corrected version 0x09000000.
TEST_F(RecordMapping, TextBlockWithTheWrongVersionWarnsAndLoadsWithTheCorrectedOne) {
    Watch();
    std::vector<std::uint8_t> block(26);
    // The load's result is not checked; the test only looks at the alert and the version passed
    // on.
    Load(kSOTX, 1, block, 0x08000000);
    ASSERT_EQ(Host().alertMessages.size(), 1u);
    EXPECT_EQ(Host().alertMessages[0],
              "Warning to plug-in developer: EDTTextBlock2004 used with wrong version parameter");
    ASSERT_EQ(CallsFor("FX_LoadEData", kSOTX), 1);
    for (const simhost::CallRecord& call : Host().CallLog()) {
        if (call.function == "FX_LoadEData") {
            EXPECT_EQ(call.arguments.at(4), 0x09000000u);
        }
    }
}

// With no SOSD record but an otSD record at item 4, the load succeeds with zeros. It clears at
// most 66 bytes: 66 for size 70, 20 for size 20 and none for size 0. A size query gives 66, and
// item 5, which has no otSD record, fails.
TEST_F(RecordMapping, SOSDFallsBackToAnEmptyRecordWhenOnlyItsOtherRecordExists) {
    PutOther(kotSD, 4, 0, {9, 9, 9, 9, 9, 9});
    struct FallbackCase {
        std::int32_t size;
        std::size_t zeroed;
    };
    for (const FallbackCase c : {FallbackCase{70, 66}, FallbackCase{20, 20}, FallbackCase{0, 0}}) {
        std::vector<std::uint8_t> buffer(72, 0xAA);
        // The otSD record sits at increment 0, yet an SOSD id at increment 3 still finds it.
        EDataID id = Item(4, 3);
        std::int32_t size = c.size;
        EXPECT_EQ(FX_LoadEData(kSOSD, &id, buffer.data(), &size, kTessellaneVersion), 1);
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            ASSERT_EQ(buffer[i], i < c.zeroed ? 0 : 0xAA) << "size " << c.size << " byte " << i;
        }
        EXPECT_EQ(id.other.inci, 3) << "the caller's data ID stays";
    }
    EDataID id = Item(4, 3);
    std::int32_t size = 0;
    EXPECT_EQ(FX_LoadEData(kSOSD, &id, nullptr, &size, kTessellaneVersion), 1);
    EXPECT_EQ(size, 66);

    id = Item(5, 3);  // no otSD record for item 5
    EXPECT_EQ(FX_LoadEData(kSOSD, &id, nullptr, &size, kTessellaneVersion), 0);
}

// When the host holds the SOSD record, its bytes come back as stored after two host loads, and
// otSD is never asked for.
TEST_F(RecordMapping, SOSDTheHostHasIsAskedForTwice) {
    const std::vector<std::uint8_t> stored(66, 0x5A);
    PutRecord(kSOSD, Item(4, 3), stored.data(), 66);
    Watch();
    std::vector<std::uint8_t> buffer(66);
    EDataID id = Item(4, 3);
    std::int32_t size = 66;
    EXPECT_EQ(FX_LoadEData(kSOSD, &id, buffer.data(), &size, kTessellaneVersion), 1);
    EXPECT_EQ(buffer, stored);
    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 2);
    EXPECT_EQ(CallsFor("FX_LoadEData", kotSD), 0);
}

// Loads of this tag clear up to 48 bytes before asking the host, even when the record is missing
// and 0 is returned. A 20-byte caller has only its own 20 bytes cleared.
TEST_F(RecordMapping, ClearedLoadsClearTheBufferFirst) {
    std::vector<std::uint8_t> buffer(60, 0xAA);
    EXPECT_EQ(Load(kClearedTag, 2, buffer), 0);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], i < 48 ? 0 : 0xAA) << "byte " << i;
    }

    std::vector<std::uint8_t> small(20, 0xAA);
    // Bytes 20 to 23 lie past the size given, and their 0xBB must stay.
    small.resize(24, 0xBB);
    EDataID id = Item(2);
    std::int32_t size = 20;
    EXPECT_EQ(FX_LoadEData(kClearedTag, &id, small.data(), &size, kTessellaneVersion), 0);
    for (std::size_t i = 0; i < small.size(); ++i) {
        ASSERT_EQ(small[i], i < 20 ? 0 : 0xBB) << "only the caller's bytes, byte " << i;
    }

    const std::vector<std::uint8_t> stored(48, 0x33);
    PutRecord(kClearedTag, Item(2), stored.data(), 48);
    Watch();
    buffer.assign(48, 0xAA);
    EXPECT_EQ(Load(kClearedTag, 2, buffer), 1);
    EXPECT_EQ(buffer, stored);
    // A stored record is loaded in two host calls, and the buffer ends up as the stored bytes.
    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 2);
}

}  // namespace
