// Articulations: the 10-byte record attached to a note entry, announced by the
// entry's articulation flag, and the collection of one entry's articulations.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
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

// Tag of the 10-byte articulation record, which the collection must not use for its own element
// tag.
constexpr std::uint32_t kArticulationTag = simhost::tags::kArticulation;
constexpr std::uint32_t kDefinitionTag = simhost::tags::kArticulationDef;
// The entry number written into the fixture's entry record; articulations of this entry are keyed
// by this number and an inci.
constexpr std::int32_t kEntryNumber = 12;

simhost::RecordStore& Store() {
    return Host().Document().Records();
}

// An articulation's key pairs the entry number with its index (inci) among that entry's
// articulations, both packed by EntryDetailDataID.
simhost::RecordKey ArticulationKey(std::int32_t entryNumber, std::int16_t inci) {
    EDataID id = EntryDetailDataID(entryNumber, inci);
    return Store().KeyOf(kArticulationTag, id);
}

// definition, horizontal, two carried bytes, vertical, two carried bytes.
Bytes ArticulationBytes(std::int16_t definition, std::int16_t horizontal, std::int16_t vertical,
                        std::uint8_t carried = 0) {
    // Each 16-bit field is stored low byte first. For -300, which is 0xFED4 in two's complement,
    // low gives 0xD4 and high gives 0xFE.
    const auto low = [](std::int16_t value) { return static_cast<std::uint8_t>(value & 0xFF); };
    const auto high = [](std::int16_t value) {
        return static_cast<std::uint8_t>((value >> 8) & 0xFF);
    };
    // Bytes 4-5 and 8-9 hold carried + 0, 1, 2 and 3, so each of the four bytes without a getter
    // is distinct and can be checked to survive a save.
    return {low(definition),
            high(definition),
            low(horizontal),
            high(horizontal),
            carried,
            static_cast<std::uint8_t>(carried + 1),
            low(vertical),
            high(vertical),
            static_cast<std::uint8_t>(carried + 2),
            static_cast<std::uint8_t>(carried + 3)};
}

void StoreArticulation(std::int32_t entryNumber, std::int16_t inci, Bytes bytes) {
    Store().Put(ArticulationKey(entryNumber, inci), std::move(bytes));
}

// Copies the 10 bytes held inside the object, covering the carried bytes that the getters never
// expose.
Bytes HeldRecord(const FCArticulation& articulation) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&articulation._GetRecord());
    return Bytes(bytes, bytes + 10);
}

class ArticulationTest : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        // The entry wraps a pointer to this record, so flags the articulation sets on the entry
        // land in record.flags. The record is declared before entry, so it is destroyed after the
        // entry that points to it.
        record.entryNumber = kEntryNumber;
        record.flags = entryflags::kNote;
        entry = std::make_unique<FCNoteEntry>(&record, nullptr, nullptr);
    }

    EXENTRY record{};
    std::unique_ptr<FCNoteEntry> entry;
};

TEST_F(ArticulationTest, EveryWayOfMakingOneGivesAnEmptyUnloadedArticulation) {
    FCArticulation prototype(kTessellaneVersion);
    FCArticulations collection(entry.get());
    // A direct new, the prototype's CreateObject and the collection's CreateElement must all give
    // the same fresh object: zeroed record, nothing loaded, no note entry connected.
    const std::vector<std::function<__FCBaseData*()>> makers{
        [] { return new FCArticulation(0x0E000000); },
        [&] { return prototype.CreateObject(0x0E000000); },
        [&] { return collection.CreateElement(0x0E000000); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<__FCBaseData> made(make());
        auto* articulation = dynamic_cast<FCArticulation*>(made.get());
        ASSERT_NE(articulation, nullptr);
        EXPECT_STREQ(articulation->ClassName(), "FCArticulation");
        EXPECT_EQ(articulation->Tag(), kArticulationTag);
        EXPECT_EQ(articulation->DataSize(),
                  static_cast<std::uint32_t>(simhost::tags::kArticulationRecordSize));
        EXPECT_EQ(articulation->GetVersion(), 0x0E000000u);
        EXPECT_EQ(HeldRecord(*articulation), Bytes(10, 0));
        EXPECT_EQ(articulation->_GetDataBlock(), &articulation->_GetRecord());
        EXPECT_EQ(articulation->GetLoadedSize(), 0);
        EXPECT_EQ(articulation->GetConnectNoteEntry(), nullptr);
        EXPECT_FALSE(articulation->IsDynamicSize());
    }
    EXPECT_STREQ(collection.ClassName(), "FCArticulations");
    EXPECT_EQ(collection.GetCount(), 0);
    // A new collection is empty and reports element tag 0, not the articulation tag.
    EXPECT_EQ(collection.GetElementTag(), 0u);
}

TEST_F(ArticulationTest, LoadsItsFieldsAndSavesThemBackWithTheUnreadBytesCarried) {
    StoreArticulation(kEntryNumber, 0, ArticulationBytes(9, 1, 2));
    StoreArticulation(kEntryNumber, 1, ArticulationBytes(-300, -12, 0x1234, 0xA0));
    FCArticulation articulation(kTessellaneVersion);
    articulation.SetConnectNoteEntry(entry.get());
    // With an entry connected, LoadFirst reads inci 0 and LoadNext moves on to inci 1, the record
    // with the negative fields.
    ASSERT_TRUE(articulation.LoadFirst());
    ASSERT_TRUE(articulation.LoadNext());
    EXPECT_EQ(articulation.GetLoadedSize(), 10);
    EXPECT_EQ(articulation.GetID(), -300);
    EXPECT_EQ(articulation.GetHorizontalPos(), -12);
    EXPECT_EQ(articulation.GetVerticalPos(), 0x1234);

    articulation.SetID(44);
    articulation.SetHorizontalPos(500);
    articulation.SetVerticalPos(-1);
    // Save writes back to inci 1, the record it loaded. The expected bytes keep 0xA0 to 0xA3 in
    // the unread places, and inci 0 stays as stored.
    ASSERT_TRUE(articulation.Save());
    EXPECT_EQ(*Store().Find(ArticulationKey(kEntryNumber, 1)),
              ArticulationBytes(44, 500, -1, 0xA0));
    EXPECT_EQ(*Store().Find(ArticulationKey(kEntryNumber, 0)), ArticulationBytes(9, 1, 2));
}

TEST_F(ArticulationTest, ANewArticulationAnnouncesItselfByTheArticulationFlagOnly) {
    StoreArticulation(kEntryNumber, 0, ArticulationBytes(3, 0, 0));
    FCArticulation articulation(kTessellaneVersion);
    articulation.SetConnectNoteEntry(entry.get());
    ASSERT_TRUE(articulation.LoadFirst());
    articulation.SetID(8);
    articulation.SetVerticalPos(24);

    // The store's create call is made to fail, so SaveNew fails and the entry's articulation flag
    // stays clear.
    Host().Faults().FailRecordCall(simhost::RecordCall::kCreate, kArticulationTag);
    EXPECT_FALSE(articulation.SaveNew());
    EXPECT_FALSE(entry->IsArticulationFlag());

    // Misuse is checked before Reset, which would clear it. The store is then refilled because
    // Reset emptied it, while the articulation keeps its loaded record.
    ASSERT_TRUE(Host().Misuse().empty());
    Host().Reset();
    StoreArticulation(kEntryNumber, 0, ArticulationBytes(3, 0, 0));
    // With inci 0 taken, SaveNew uses inci 1. The new record keeps the unread bytes of the loaded
    // inci 0 record, here 0, 1, 2 and 3, together with the new ID and vertical position.
    ASSERT_TRUE(articulation.SaveNew());
    EXPECT_EQ(+articulation._GetDataID().entryDetail.inci, 1);
    EXPECT_EQ(*Store().Find(ArticulationKey(kEntryNumber, 1)), ArticulationBytes(8, 0, 24, 0));
    EXPECT_TRUE(entry->IsArticulationFlag());
    // Only the articulation flag is set; the note-detail flag stays clear.
    EXPECT_FALSE(entry->_IsEntryFlagSet(entryflags::kNoteDetail));

    // Clearing the flag returns record.flags exactly to the plain note flag, so setting and
    // clearing touched no other bit.
    articulation._SetEntryFlag(entry.get(), false);
    EXPECT_FALSE(entry->IsArticulationFlag());
    EXPECT_EQ(record.flags, entryflags::kNote);
}

TEST_F(ArticulationTest, AClonesRecordIsItsOwn) {
    StoreArticulation(kEntryNumber, 0, ArticulationBytes(6, 10, 20, 0x55));
    FCArticulation articulation(kTessellaneVersion);
    // Loaded by entry number and inci directly, with no note entry connected.
    ASSERT_TRUE(articulation.Load(kEntryNumber, 0));

    std::unique_ptr<__FCBaseData> made(articulation.CreateClone());
    auto* clone = dynamic_cast<FCArticulation*>(made.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->_GetDataBlock(), &clone->_GetRecord());
    EXPECT_EQ(clone->GetLoadedSize(), 10);
    EXPECT_EQ(HeldRecord(*clone), ArticulationBytes(6, 10, 20, 0x55));
    EXPECT_EQ(+clone->_GetDataID().entryDetail.entryNumber, kEntryNumber);

    // Changes made through the clone leave the original's fields as loaded, so each holds its own
    // record.
    clone->SetHorizontalPos(-7);
    clone->SetVerticalPos(99);
    EXPECT_EQ(articulation.GetHorizontalPos(), 10);
    EXPECT_EQ(articulation.GetVerticalPos(), 20);
}

TEST_F(ArticulationTest, AClonesOfAnUnloadedArticulationCannotBeSavedOverAStoredOne) {
    StoreArticulation(kEntryNumber, 0, ArticulationBytes(6, 10, 20));
    FCArticulation unloaded(kTessellaneVersion);
    unloaded.SetID(77);
    std::unique_ptr<__FCBaseData> made(unloaded.CreateClone());
    auto* clone = dynamic_cast<FCArticulation*>(made.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetID(), 77);
    EXPECT_EQ(clone->GetLoadedSize(), 0);
    // The clone copies the unloaded state, loaded size 0 included, and SaveAs then fails and
    // leaves the stored record unchanged.
    EXPECT_FALSE(clone->SaveAs(kEntryNumber, 0));
    EXPECT_EQ(*Store().Find(ArticulationKey(kEntryNumber, 0)), ArticulationBytes(6, 10, 20));
}

TEST_F(ArticulationTest, DumpsItsKeyAndFields) {
    StoreArticulation(kEntryNumber, 0, ArticulationBytes(31, -4, 260));
    FCArticulation articulation(kTessellaneVersion);
    ASSERT_TRUE(articulation.Load(kEntryNumber, 0));
    const auto lines = ConsoleLines([&] { articulation.DebugDump(); });
    // The dump has eight lines: header, data block, loaded size, both key fields and the three
    // record fields in stored order.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "======== DebugDump === Class Name: FCArticulation ========");
    EXPECT_EQ(lines[1].rfind("Data block: ", 0), 0u);
    EXPECT_EQ(lines[2], "Loaded size:  10");
    EXPECT_EQ(lines[3], "_dataid.entryDetail.entryNumber:  12");
    EXPECT_EQ(lines[4], "_dataid.entryDetail.inci:  0");
    EXPECT_EQ(lines[5], "Articulation ID:  31");
    EXPECT_EQ(lines[6], "Horizontal position:  -4");
    EXPECT_EQ(lines[7], "Vertical position:  260");
}

TEST_F(ArticulationTest, CreatesItsDefinitionByTheNumberReadUnsigned) {
    Bytes definition(48, 0);
    definition[0] = 'U';
    EDataID id{};
    // The definition is stored under 0xFFFE, which is -2 read as an unsigned 16-bit number.
    id.other.cmper = 0xFFFE;
    Store().Put(Store().KeyOf(kDefinitionTag, id), definition);

    FCArticulation articulation(kTessellaneVersion);
    // ID -2 is held as 0xFFFE, so reading it unsigned finds the definition stored under 65534.
    articulation.SetID(-2);
    std::unique_ptr<FCArticulationDef> found(articulation.CreateArticulationDef());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetLoadedSize(), 48);
    EXPECT_EQ(found->GetItemNo(), 0xFFFE);
    EXPECT_EQ(found->GetMainSymbolChar(), 'U');
    EXPECT_EQ(found->GetVersion(), kTessellaneVersion);

    articulation.SetID(5);
    // With no definition 5 stored, a definition object still comes back, unloaded and numbered 5,
    // so callers must check the loaded size rather than test for null.
    std::unique_ptr<FCArticulationDef> missing(articulation.CreateArticulationDef());
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetLoadedSize(), 0);
    EXPECT_EQ(missing->GetItemNo(), 5);
}

TEST_F(ArticulationTest, TheCollectionLoadsTheEntrysArticulationsAndFindsDefinitions) {
    FCArticulations articulations(entry.get());
    // Before loading, the collection reports no definition number at all.
    EXPECT_FALSE(articulations.ContainsID(0));

    StoreArticulation(kEntryNumber, 0, ArticulationBytes(5, 0, 0));
    StoreArticulation(kEntryNumber, 1, ArticulationBytes(9, 0, 0));
    StoreArticulation(kEntryNumber, 2, ArticulationBytes(9, 1, 1));
    // A record of the next entry is stored too; the collection must leave it out.
    StoreArticulation(kEntryNumber + 1, 0, ArticulationBytes(4, 0, 0));
    articulations.LoadAll(kTessellaneVersion);
    // LoadAll runs twice and the count stays 3, not 6, so a second load replaces what the first
    // loaded instead of adding to it.
    articulations.LoadAll(kTessellaneVersion);
    ASSERT_EQ(articulations.GetCount(), 3);
    for (std::int16_t inci = 0; inci < 3; ++inci) {
        const FCArticulation* loaded = articulations.GetArticulationAt(inci);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(+loaded->_GetDataID().entryDetail.entryNumber, kEntryNumber);
        EXPECT_EQ(+loaded->_GetDataID().entryDetail.inci, inci);
        EXPECT_EQ(loaded->GetLoadedSize(), 10);
    }

    const struct {
        std::int16_t definition;
        bool contained;
    } cases[] = {{5, true}, {9, true}, {4, false}, {0, false}, {-5, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(articulations.ContainsID(c.definition), c.contained) << c.definition;
    }
}

}  // namespace
