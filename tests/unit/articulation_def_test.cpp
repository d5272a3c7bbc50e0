// Articulation definitions: the 48-byte record keyed by its number, the main
// symbol's font as the host names it, the shape flag and the side on which
// the host places the symbol.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console_lines.h"
#include "hostbind.h"
#include "sim_tags.h"
#include "simhost.h"
#include "tessellane_articulations.h"
#include "tessellane_core.h"
#include "tessellane_noteentries.h"

namespace {

using simhost::Host;
using Bytes = std::vector<std::uint8_t>;

// Tag under which the host stores articulation definitions; the tests pass it both to KeyOf and to
// Count.
constexpr std::uint32_t kDefinitionTag = simhost::tags::kArticulationDef;

// The host document's record store, which every helper here reads or writes; since SetUp resets
// the host, a test sees only the records it put there itself, and AMissingDefinitionLoadsNothing
// counts zero definitions.
simhost::RecordStore& Store() {
    return Host().Document().Records();
}

// A definition is keyed by its number alone, placed in the other.cmper field of an otherwise
// zeroed EDataID, so numbers 1, 3, 8 and 9 below are four distinct keys under one tag.
simhost::RecordKey DefinitionKey(std::uint16_t number) {
    EDataID id{};
    id.other.cmper = number;
    return Store().KeyOf(kDefinitionTag, id);
}

// A definition record with every byte set, so that carried bytes show.
Bytes DefinitionBytes(std::uint8_t character, std::uint8_t font, std::uint8_t size,
                      std::uint16_t positioning = 0, std::uint8_t flags = 0) {
    // The record is 48 bytes; only the bytes written after the fill have a meaning the tests read,
    // the rest must survive loading and saving untouched.
    Bytes bytes(48);
    // Byte i holds 0x80 + i, from 0x80 up to 0xAF, so every byte differs from zero and from its
    // neighbours, and a byte dropped or moved on a round trip shows up in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x80 + i);
    bytes[0] = character;
    bytes[2] = font;
    bytes[3] = size;
    // Positioning is stored low byte first: 0x000B gives bytes[10] = 0x0B and bytes[11] = 0x00,
    // and 0xFF0C gives 0x0C and 0xFF.
    bytes[10] = static_cast<std::uint8_t>(positioning & 0xFF);
    bytes[11] = static_cast<std::uint8_t>(positioning >> 8);
    bytes[22] = flags;
    return bytes;
}

// A definition loaded from a record stored under number 1.
std::unique_ptr<FCArticulationDef> Loaded(Bytes bytes) {
    // Every call puts its record under number 1 and loads that number, so the returned definition
    // reports item 1 and dumps cmper 1. EXPECT_TRUE is used because gtest's ASSERT macros may only
    // appear in functions returning void.
    Store().Put(DefinitionKey(1), std::move(bytes));
    auto definition = std::make_unique<FCArticulationDef>(kTessellaneVersion);
    EXPECT_TRUE(definition->Load(1));
    return definition;
}

// Copies the 48 bytes the object holds inside itself, so a test compares the held record byte for
// byte with what was stored, not only the fields that have getters.
Bytes HeldRecord(const FCArticulationDef& definition) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&definition._GetRecord());
    return Bytes(bytes, bytes + 48);
}

std::string MainSymbolFont(FCArticulationDef& definition) {
    // The buffer is filled with 'x' first, so the returned string is empty only when
    // GetMainSymbolFont really writes a terminating zero at its start.
    char buffer[FCArticulationDef::kFontNameBufferSize];
    std::memset(buffer, 'x', sizeof buffer);
    definition.GetMainSymbolFont(buffer);
    return buffer;
}

class ArticulationDefTest : public testing::Test {
  protected:
    // Each test starts from a reset host, so records, fonts set with SetFont and call counts left
    // by an earlier test do not carry over.
    void SetUp() override { Host().Reset(); }
};

TEST_F(ArticulationDefTest, ANewDefinitionIsUnloadedAndHoldsItsRecordInside) {
    FCArticulationDef prototype(kTessellaneVersion);
    // Made through the prototype's CreateObject with another version, the new object reports that
    // version rather than the prototype's. Allocate returning the object's own record shows the
    // data block lives inside the object and has a fixed size.
    std::unique_ptr<__FCBaseData> made(prototype.CreateObject(0x0E000000));
    auto* definition = dynamic_cast<FCArticulationDef*>(made.get());
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(definition->ClassName(), "FCArticulationDef");
    EXPECT_EQ(definition->Tag(), kDefinitionTag);
    EXPECT_EQ(definition->DataSize(),
              static_cast<std::uint32_t>(simhost::tags::kArticulationDefRecordSize));
    EXPECT_EQ(definition->GetVersion(), 0x0E000000u);
    EXPECT_EQ(definition->GetLoadedSize(), 0);
    EXPECT_EQ(definition->Allocate(), &definition->_GetRecord());
    EXPECT_FALSE(definition->IsDynamicSize());
    EXPECT_EQ(HeldRecord(*definition), Bytes(48, 0));
}

TEST_F(ArticulationDefTest, RoundTripsEveryByteThroughTheHost) {
    const Bytes stored = DefinitionBytes('>', 2, 24, 0x000B, 0x40);
    Store().Put(DefinitionKey(3), stored);
    FCArticulationDef definition(kTessellaneVersion);
    // Only number 3 is stored, so LoadFirst, which the inline note says looks at item 1, finds
    // nothing, and the definition stays unloaded until Load(3).
    EXPECT_FALSE(definition.LoadFirst());  // item 1 is not stored
    ASSERT_TRUE(definition.Load(3));
    EXPECT_EQ(definition.GetLoadedSize(), 48);
    EXPECT_EQ(HeldRecord(definition), stored);
    EXPECT_EQ(definition.GetMainSymbolChar(), '>');
    EXPECT_EQ(definition.GetMainSymbolFontNumber(), 2);
    EXPECT_EQ(definition.GetMainSymbolSize(), 24);

    ASSERT_TRUE(definition.SaveAs(8));
    EXPECT_EQ(*Store().Find(DefinitionKey(8)), stored);
    // With numbers 3 and 8 stored, SaveNew places the record under 9 and the definition then
    // reports 9 as its item number.
    ASSERT_TRUE(definition.SaveNew());
    EXPECT_EQ(definition.GetItemNo(), 9);
    EXPECT_EQ(*Store().Find(DefinitionKey(9)), stored);

    // The clone keeps the loaded size, the item number and every stored byte, and its data block
    // points to its own record, not to the original's.
    std::unique_ptr<__FCBaseData> made(definition.CreateClone());
    auto* clone = dynamic_cast<FCArticulationDef*>(made.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetLoadedSize(), 48);
    EXPECT_EQ(clone->_GetDataBlock(), &clone->_GetRecord());
    EXPECT_EQ(HeldRecord(*clone), stored);
    EXPECT_EQ(clone->GetItemNo(), 9);
}

TEST_F(ArticulationDefTest, AMissingDefinitionLoadsNothing) {
    FCArticulationDef definition(kTessellaneVersion);
    EXPECT_FALSE(definition.Load(4));
    EXPECT_EQ(definition.GetLoadedSize(), 0);
    // Saving a definition that never loaded fails and writes nothing, so the store still holds no
    // definition.
    EXPECT_FALSE(definition.Save());
    EXPECT_EQ(Store().Count(kDefinitionTag), 0u);
}

TEST_F(ArticulationDefTest, TheSideOfAutomaticPositioningFollowsTheSideCode) {
    const struct {
        std::uint16_t positioning;
        FCArticulationDef::AUTOPOS_SIDES side;
    } cases[] = {
        {0x0008, FCArticulationDef::AUTOPOSSIDE_2},
        {0x0009, FCArticulationDef::AUTOPOSSIDE_3},
        {0x000A, FCArticulationDef::AUTOPOSSIDE_5},
        {0x000B, FCArticulationDef::AUTOPOSSIDE_4},
        {0x000C, FCArticulationDef::AUTOPOSSIDE_1},
        {0x000D, FCArticulationDef::AUTOPOSSIDE_NONE},
        {0x000E, FCArticulationDef::AUTOPOSSIDE_NONE},
        {0x000F, FCArticulationDef::AUTOPOSSIDE_NONE},
        {0x0003, FCArticulationDef::AUTOPOSSIDE_NONE},
        {0x0000, FCArticulationDef::AUTOPOSSIDE_NONE},
        {0xFFF3, FCArticulationDef::AUTOPOSSIDE_NONE},
        {0xFF0C, FCArticulationDef::AUTOPOSSIDE_1},
    };
    // Each case loads a fresh record under number 1 with only the positioning word changed;
    // std::hex prints the failing word. The cases include 0xFF0C, which expects the same side as
    // 0x000C, and 0xFFF3, which expects none.
    for (const auto& c : cases) {
        EXPECT_EQ(Loaded(DefinitionBytes('.', 2, 24, c.positioning))->GetAutoPosSide(), c.side)
            << std::hex << c.positioning;
    }
}

TEST_F(ArticulationDefTest, TheMainSymbolFontIsTheNameTheHostGivesItsNumber) {
    const struct {
        std::uint8_t font;
        const char* name;
    } cases[] = {{1, "Times New Roman"},    {2, "Maestro"}, {3, "Arial"},
                 {23, "Finale Cantilexia"}, {9, ""},        {0, ""}};
    // Numbers 9 and 0 expect an empty name, and IsMainSymbolFont then matches only the empty
    // string.
    for (const auto& c : cases) {
        auto definition = Loaded(DefinitionBytes('a', c.font, 12));
        EXPECT_EQ(MainSymbolFont(*definition), c.name) << +c.font;
        EXPECT_TRUE(definition->IsMainSymbolFont(c.name)) << +c.font;
    }

    auto arial = Loaded(DefinitionBytes('a', 3, 12));
    // The name must match exactly: a different case, a trailing space, an empty string or a null
    // pointer are all rejected.
    EXPECT_FALSE(arial->IsMainSymbolFont("arial"));
    EXPECT_FALSE(arial->IsMainSymbolFont("Arial "));
    EXPECT_FALSE(arial->IsMainSymbolFont(""));
    EXPECT_FALSE(arial->IsMainSymbolFont(nullptr));

    // The name is asked from the host when it is needed, so a font the test sets for number 40 is
    // the name reported.
    Host().Document().SetFont(40, "Maestro Percussion");
    EXPECT_EQ(MainSymbolFont(*Loaded(DefinitionBytes('a', 40, 12))), "Maestro Percussion");
}

TEST_F(ArticulationDefTest, AShapeHasNoFontCharacterOrSize) {
    // Flag byte 0x02 marks the main symbol as a shape.
    auto shape = Loaded(DefinitionBytes('x', 3, 24, 0, 0x02));
    ASSERT_TRUE(shape->IsMainSymbolShape());
    // Counts are cleared after loading so the zero below covers only the font queries; a shape
    // never asks the host for a font name.
    Host().ResetCallCounts();
    EXPECT_EQ(MainSymbolFont(*shape), "");
    EXPECT_TRUE(shape->IsMainSymbolFont(""));
    EXPECT_FALSE(shape->IsMainSymbolFont("Arial"));
    EXPECT_EQ(Host().CallCount("FX_FontNumToName"), 0);
    EXPECT_EQ(shape->GetMainSymbolChar(), 0);
    EXPECT_EQ(shape->GetMainSymbolSize(), 0);

    const auto lines = ConsoleLines([&] { shape->DebugDump(); });
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "======== DebugDump === Class Name: FCArticulationDef ========");
    EXPECT_EQ(lines[2], "Loaded size:  48");
    EXPECT_EQ(lines[3], "dataid.other.cmper:  1");
    EXPECT_EQ(lines[4], "Main symbol char:  0");
    EXPECT_EQ(lines[5], "Main symbol font name:  ");
    EXPECT_EQ(lines[6], "Main symbol size:  0");
}

TEST_F(ArticulationDefTest, DumpsTheMainSymbolOfAFontCharacter) {
    // Flags 0xFD set every bit except 0x02, so the symbol is still a font character; '>' dumps as
    // its character code 62.
    auto accent = Loaded(DefinitionBytes('>', 2, 24, 0, 0xFD));
    ASSERT_FALSE(accent->IsMainSymbolShape());
    const auto lines = ConsoleLines([&] { accent->DebugDump(); });
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].rfind("Data block: ", 0), 0u);
    EXPECT_EQ(lines[4], "Main symbol char:  62");
    EXPECT_EQ(lines[5], "Main symbol font name:  Maestro");
    EXPECT_EQ(lines[6], "Main symbol size:  24");
}

}  // namespace
