// Record version mapping: the version corrections and their warnings, the
// preference maps and conversions, and the data-record wrappers that emulate
// preferences on the host's other records.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hostbind.h"
#include "preference_maps.h"
#include "simhost.h"

namespace {

constexpr std::uint32_t kSOTX = 0x534F5458;

struct VersionCase {
    std::uint32_t tag;
    std::int32_t size;
    std::uint32_t before;
    std::uint32_t after;
};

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
    simhost::Host().Reset();
    for (const VersionCase& c : cases) {
        std::uint32_t version = c.before;
        HandleEnigmaVersion(c.tag, c.size, version);
        EXPECT_EQ(version, c.after) << std::hex << c.tag << " size " << std::dec << c.size;
    }
    EXPECT_TRUE(simhost::Host().alertMessages.empty());
}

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

TEST(HandleEnigmaVersion, WarnsThroughTheHostsAlertWithTheFrameworksVersion) {
    simhost::Host().Reset();
    simhost::Host().SetCallLogging(true);
    std::uint32_t version = 0x08000000;
    HandleEnigmaVersion(kSOTX, 26, version);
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

struct StructureCase {
    const char* name;
    std::uint32_t tag;
    std::int32_t entries;
    std::int32_t size;
};

TEST(mapPrefStruct, SelectsTheNineStructureTables) {
    const std::vector<StructureCase> cases{
        {"pfPF", 0x70665046, 22, 48},  {"pfEX", 0x70664558, 25, 50}, {"pfPL", 0x7066504C, 7, 14},
        {"pfSS", 0x70665353, 43, 96},  {"pfPB", 0x70665042, 11, 44}, {"pfRP", 0x70665250, 20, 40},
        {"pfMS", 0x70664D53, 49, 104}, {"pfSI", 0x70665349, 23, 54}, {"pfDP", 0x70664450, 36, 76},
    };
    std::vector<const PREFERENCE_LOCATION_MAPRECORD*> seen;
    for (const StructureCase& c : cases) {
        PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
        std::int32_t count = -1;
        ASSERT_TRUE(mapPrefStruct(c.tag, 0, table, count)) << c.name;
        EXPECT_EQ(count, c.entries) << c.name;
        EXPECT_EQ(PreferenceStructureSize(table, count), c.size) << c.name;
        for (const PREFERENCE_LOCATION_MAPRECORD* other : seen) EXPECT_NE(table, other) << c.name;
        seen.push_back(table);
    }
}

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

TEST(mapPrefStruct, EntriesStandInTheOrderGiven) {
    // The smart shape table, first fields: ot92 w0-3, then otFI item 11 w0-1.
    PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
    std::int32_t count = 0;
    ASSERT_TRUE(mapPrefStruct(0x70665353, 0, table, count));
    EXPECT_EQ(OtherRecordTag(table[0]), 0x6F743932u);
    EXPECT_EQ(+table[3].offset, 6);
    EXPECT_EQ(+table[3].wordIndex, 3);
    EXPECT_EQ(OtherRecordTag(table[4]), 0x6F744649u);
    EXPECT_EQ(+table[4].item, 11);
    EXPECT_EQ(+table[4].offset, 8);
    EXPECT_EQ(+table[6].item, 12);
    EXPECT_EQ(+table[8].size, 4);
    EXPECT_TRUE(table[8].conversion == MAP_ARRAY_CONVERSION::HighWordFirst);
    // The distance table ends with offset 74 before 72.
    ASSERT_TRUE(mapPrefStruct(0x70664450, 0, table, count));
    EXPECT_EQ(+table[count - 2].offset, 74);
    EXPECT_EQ(+table[count - 1].offset, 72);
    EXPECT_EQ(+table[count - 1].inci, 4);
}

struct TagCase {
    std::uint32_t tag;
    std::int16_t item;
    std::uint32_t recordTag;  // 0: not emulated
    std::int32_t count;
    std::int16_t firstInci;
};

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
        std::int32_t count = -1;
        std::int16_t firstInci = -1;
        EXPECT_EQ(mapPrefTag(c.tag, c.item, count, firstInci), c.recordTag)
            << std::hex << c.tag << std::dec << " item " << c.item;
        EXPECT_EQ(count, c.count) << std::hex << c.tag << std::dec << " item " << c.item;
        EXPECT_EQ(firstInci, c.firstInci) << std::hex << c.tag << std::dec << " item " << c.item;
    }
}

TEST(PreferenceConversions, FourByteFieldsJoinAndSplitTheirWords) {
    EXPECT_EQ(makePrefsFourbyte(0x1234, 0xABCD, MAP_ARRAY_CONVERSION::HighWordFirst), 0x1234ABCDu);
    EXPECT_EQ(makePrefsFourbyte(0x1234, 0xABCD, MAP_ARRAY_CONVERSION::LowWordFirst), 0xABCD1234u);
    EXPECT_EQ(makePrefsFourbyte(0x1234, 0xABCD, MAP_ARRAY_CONVERSION::Word), 0u);
    EXPECT_EQ(makePrefsFourbyte(0x1234, 0xABCD, static_cast<MAP_ARRAY_CONVERSION>(9)), 0u);

    std::uint16_t w = 1;
    std::uint16_t next = 2;
    makePrefsTwobytes(0x1234ABCD, w, next, MAP_ARRAY_CONVERSION::HighWordFirst);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(next, 0xABCD);
    makePrefsTwobytes(0x1234ABCD, w, next, MAP_ARRAY_CONVERSION::LowWordFirst);
    EXPECT_EQ(w, 0xABCD);
    EXPECT_EQ(next, 0x1234);
    makePrefsTwobytes(0x55556666, w, next, static_cast<MAP_ARRAY_CONVERSION>(9));
    EXPECT_EQ(w, 0xABCD) << "no two-word conversion leaves the words";
    EXPECT_EQ(next, 0x1234);
}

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

}  // namespace
