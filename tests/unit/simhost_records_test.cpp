// The simulated host's data records: every later test of a record class
// trusts these answers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "document_builder.h"
#include "sim_functions.h"
#include "sim_tags.h"
#include "simhost.h"

namespace {

using simhost::Host;
using simhost::RecordCall;
using simhost::SimFunctions;

// Passed as the last argument of every record call in this file.
constexpr std::uint32_t kVersion = 0x0F000200;
// Item records in these tests go under this tag, with their key in the other layout of EDataID.
constexpr std::uint32_t kItemTag = simhost::tags::Tag4('S', 'O', 'T', 'X');
// Entry-detail records go under this tag; the tests below show the host keeping each entry's
// increments gapless for it.
constexpr std::uint32_t kEntryTag = simhost::tags::kNoteheadMod;

// Builds a key in the other layout: the item goes in cmper and the increment in inci. Every other
// byte stays zero from the value-initialisation.
EDataID Item(std::uint16_t item, std::int16_t increment = 0) {
    EDataID id{};
    id.other.cmper = item;
    id.other.inci = increment;
    return id;
}

// Builds a key in the entry-detail layout, so tests read it back through id.entryDetail rather
// than id.other.
EDataID EntryDetail(std::int32_t entry, std::int16_t increment) {
    EDataID id = EntryDetailDataID(entry, increment);
    return id;
}

// Fills a record with a counting pattern (first, first+1, ...) that wraps at 256; Bytes(4, 9) is
// {9, 10, 11, 12}. Different first values let a test tell which save a loaded record came from.
std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// Saves through the host entry point and turns its nonzero result into true; the vector's size is
// narrowed to the host's 32-bit size argument.
bool Save(std::uint32_t tag, EDataID id, const std::vector<std::uint8_t>& bytes) {
    return SimFunctions::FX_SaveEData(tag, &id, bytes.data(),
                                      static_cast<std::int32_t>(bytes.size()), kVersion) != 0;
}

// Loads into a 64-byte buffer and trims it to the size the host reports, so a record longer than
// 64 bytes comes back cut to 64. A failed load and a stored empty record both give an empty
// vector, so empty() means "not found" only where no empty record was stored.
std::vector<std::uint8_t> Load(std::uint32_t tag, EDataID id) {
    std::vector<std::uint8_t> buffer(64);
    std::int32_t size = 64;
    if (SimFunctions::FX_LoadEData(tag, &id, buffer.data(), &size, kVersion) == 0) return {};
    buffer.resize(static_cast<std::size_t>(size));
    return buffer;
}

class SimRecords : public testing::Test {
  protected:
    // Resets the shared host before each test; expectations such as the new item numbers and
    // record counts below assume that only the test's own records are present.
    void SetUp() override { Host().Reset(); }
};

// With a null buffer the host only reports the stored size. With a buffer, size goes in as the
// buffer's capacity and comes out as the bytes written, the smaller of the two: 8 for an 8-byte
// limit, 20 for a 32-byte buffer.
TEST_F(SimRecords, LoadReportsSizeAndNeverWritesPastTheGivenSize) {
    ASSERT_TRUE(Save(kItemTag, Item(3), Bytes(20, 1)));
    EDataID id = Item(3);

    std::int32_t size = 0;
    EXPECT_EQ(SimFunctions::FX_LoadEData(kItemTag, &id, nullptr, &size, kVersion), 1);
    EXPECT_EQ(size, 20);

    std::array<std::uint8_t, 16> small{};
    // The 0xAA fill marks the bytes past the given size, so any write beyond 8 bytes would show in
    // the second loop.
    small.fill(0xAA);
    size = 8;
    EXPECT_EQ(SimFunctions::FX_LoadEData(kItemTag, &id, small.data(), &size, kVersion), 1);
    EXPECT_EQ(size, 8);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(small[i], 1 + i);
    for (std::size_t i = 8; i < small.size(); ++i) EXPECT_EQ(small[i], 0xAA) << "byte " << i;

    std::array<std::uint8_t, 32> large{};
    size = 32;
    EXPECT_EQ(SimFunctions::FX_LoadEData(kItemTag, &id, large.data(), &size, kVersion), 1);
    EXPECT_EQ(size, 20);

    EDataID missing = Item(4);
    size = 32;
    // A key with no record fails with 0, but it is an ordinary miss and is not logged as misuse.
    EXPECT_EQ(SimFunctions::FX_LoadEData(kItemTag, &missing, large.data(), &size, kVersion), 0);
    EXPECT_TRUE(Host().Misuse().empty());
}

// A record the host holds with no bytes at all loads as 0 bytes, and the
// buffer stays as it was (a fuzz finding: the host copied from the empty
// record's null data).
TEST_F(SimRecords, AnEmptyRecordLoadsAsNoBytes) {
    simhost::DocumentBuilder().Record(kItemTag, Item(5), {});
    EDataID id = Item(5);
    std::array<std::uint8_t, 8> buffer{};
    buffer.fill(0xAA);
    // Size goes in as 8 and comes out as 0, and the untouched 0xAA fill shows that nothing was
    // copied.
    std::int32_t size = 8;
    EXPECT_EQ(SimFunctions::FX_LoadEData(kItemTag, &id, buffer.data(), &size, kVersion), 1);
    EXPECT_EQ(size, 0);
    for (const std::uint8_t byte : buffer) EXPECT_EQ(byte, 0xAA);
}

TEST_F(SimRecords, SaveStoresUnderTheKeyAndReplaces) {
    // The second save under item 7 replaces the first, even though it is longer, and the tag still
    // holds a single record.
    EXPECT_TRUE(Save(kItemTag, Item(7), Bytes(10, 1)));
    EXPECT_TRUE(Save(kItemTag, Item(7), Bytes(12, 50)));
    EXPECT_EQ(Load(kItemTag, Item(7)), Bytes(12, 50));
    EXPECT_EQ(Host().Document().Records().Count(kItemTag), 1u);
    // The unused bytes of the other layout are not part of the key.
    EDataID noisy = Item(7);
    noisy.bytes[5] = 0x33;
    EXPECT_EQ(Load(kItemTag, noisy), Bytes(12, 50));
}

TEST_F(SimRecords, CreateWithItem0xFFFFAsksForANewItemAndWritesTheKeyBack) {
    ASSERT_TRUE(Save(kItemTag, Item(5), Bytes(4, 1)));
    const auto data = Bytes(4, 9);
    // An item of 0xFFFF asks the host to pick the item. With item 5 stored, it writes back 6, and
    // then 7 for the next create.
    EDataID id = Item(0xFFFF);
    ASSERT_EQ(SimFunctions::FX_CreateEData(kItemTag, &id, data.data(), 4, kVersion), 1);
    EXPECT_EQ(+id.other.cmper, 6);
    EDataID second = Item(0xFFFF);
    ASSERT_EQ(SimFunctions::FX_CreateEData(kItemTag, &second, data.data(), 4, kVersion), 1);
    EXPECT_EQ(+second.other.cmper, 7);
    EXPECT_EQ(Load(kItemTag, Item(6)), data);
    // An explicit key that is taken is refused.
    EDataID taken = Item(5);
    EXPECT_EQ(SimFunctions::FX_CreateEData(kItemTag, &taken, data.data(), 4, kVersion), 0);
    // The refused create leaves the stored bytes of item 5 as they were.
    EXPECT_EQ(Load(kItemTag, Item(5)), Bytes(4, 1));
}

// Trace: creates with increment -1 append increments 0 to 3, holding Bytes(20, 0), (20, 10), (20,
// 20) and (20, 30). Deleting increment 1 moves 2 and 3 down, so increment 1 then holds the 20
// pattern, 2 holds 30 and 3 is gone. Entry 41 is untouched.
TEST_F(SimRecords, EntryDetailIncrementsStayGaplessThroughCreateAndDelete) {
    const std::int32_t entry = 40;
    for (std::uint8_t k = 0; k < 4; ++k) {
        EDataID id = EntryDetail(entry, -1);
        const auto data = Bytes(20, static_cast<std::uint8_t>(10 * k));
        ASSERT_EQ(SimFunctions::FX_CreateEData(kEntryTag, &id, data.data(), 20, kVersion), 1);
        EXPECT_EQ(+id.entryDetail.entryNumber, entry);
        EXPECT_EQ(+id.entryDetail.inci, k);
    }
    // Another entry's details are a separate sequence.
    EDataID other = EntryDetail(41, -1);
    ASSERT_EQ(SimFunctions::FX_CreateEData(kEntryTag, &other, Bytes(20, 99).data(), 20, kVersion),
              1);
    EXPECT_EQ(+other.entryDetail.inci, 0);

    EDataID second = EntryDetail(entry, 1);
    ASSERT_EQ(SimFunctions::FX_DeleteEData(kEntryTag, &second, kVersion), 1);
    EXPECT_EQ(Load(kEntryTag, EntryDetail(entry, 0)), Bytes(20, 0));
    EXPECT_EQ(Load(kEntryTag, EntryDetail(entry, 1)), Bytes(20, 20));
    EXPECT_EQ(Load(kEntryTag, EntryDetail(entry, 2)), Bytes(20, 30));
    EXPECT_TRUE(Load(kEntryTag, EntryDetail(entry, 3)).empty());
    EXPECT_EQ(Load(kEntryTag, EntryDetail(41, 0)), Bytes(20, 99));

    // Increment -1 names no stored record, so the delete fails, again without counting as misuse.
    EDataID absent = EntryDetail(entry, -1);
    EXPECT_EQ(SimFunctions::FX_DeleteEData(kEntryTag, &absent, kVersion), 0);
    EXPECT_TRUE(Host().Misuse().empty());
}

// With increments 0 and 1 stored, 2 is the next one. Saving 3 would leave 2 empty, so the save is
// refused, logged once as misuse mentioning a gap, and nothing is stored.
TEST_F(SimRecords, AnEntryDetailSavedBeyondTheNextIncrementIsRefusedAsMisuse) {
    ASSERT_TRUE(Save(kEntryTag, EntryDetail(8, 0), Bytes(20, 1)));
    EXPECT_TRUE(Save(kEntryTag, EntryDetail(8, 1), Bytes(20, 2)));  // the next increment
    EXPECT_FALSE(Save(kEntryTag, EntryDetail(8, 3), Bytes(20, 3)));
    ASSERT_EQ(Host().Misuse().size(), 1u);
    EXPECT_NE(Host().Misuse()[0].find("gap"), std::string::npos);
    EXPECT_TRUE(Load(kEntryTag, EntryDetail(8, 3)).empty());
    // Clearing the log lets the next check show that a refused negative increment adds no misuse
    // entry.
    Host().ClearMisuse();
    // Negative increments are simply refused.
    EXPECT_FALSE(Save(kEntryTag, EntryDetail(8, -1), Bytes(20, 3)));
    EXPECT_TRUE(Host().Misuse().empty());
}

// Walks all records of a tag from the all-zero data ID.
template <typename Key>
std::vector<Key> Walk(std::uint32_t tag, Key (*read)(const EDataID&),
                      std::int16_t (*step)(std::uint32_t, EDataID*, void*, std::int32_t*,
                                           std::uint32_t),
                      EDataID from) {
    // Starts from the data ID passed in. Each successful step writes the key it reached back into
    // from, which becomes the next start, and the first 0 result ends the walk. Null buffer and
    // size ask only for keys.
    std::vector<Key> keys;
    while (step(tag, &from, nullptr, nullptr, kVersion) != 0) keys.push_back(read(from));
    return keys;
}

// Projects a data ID to a plain pair, so walked keys can be compared with the expected lists.
std::pair<int, int> ItemKey(const EDataID& id) {
    return {id.other.cmper, id.other.inci};
}
std::pair<int, int> EntryKey(const EDataID& id) {
    return {id.entryDetail.entryNumber, id.entryDetail.inci};
}

// Item(0, -32768) lies below every key and Item(0xFFFF, 32767) above every key, so both walks
// cover the whole tag. Order is by cmper, then by inci as a signed number, which puts {2, -3}
// before {2, 0}. The record under kMeasure never appears.
TEST_F(SimRecords, NextAndPreviousWalkInKeyOrderNotByteOrder) {
    // 0x0100 sorts after 0x0002 as a number, though its first byte is lower.
    for (const auto& [item, inci] : std::vector<std::pair<std::uint16_t, std::int16_t>>{
             {0x0100, 0}, {2, 1}, {2, -3}, {0xFFFE, 0}, {2, 0}, {9, 0}}) {
        ASSERT_TRUE(Save(kItemTag, Item(item, inci), Bytes(4, 0)));
    }
    ASSERT_TRUE(Save(simhost::tags::kMeasure, Item(1), Bytes(26, 0)));  // another tag
    const std::vector<std::pair<int, int>> expected{{2, -3}, {2, 0},     {2, 1},
                                                    {9, 0},  {0x100, 0}, {0xFFFE, 0}};
    EXPECT_EQ(Walk(kItemTag, ItemKey, SimFunctions::FX_NextEData, Item(0, -32768)), expected);
    auto backwards = Walk(kItemTag, ItemKey, SimFunctions::FX_PreviousEData, Item(0xFFFF, 32767));
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, expected);

    // Stepping on from a key that is not stored reaches the following one.
    EDataID id = Item(3);
    ASSERT_EQ(SimFunctions::FX_NextEData(kItemTag, &id, nullptr, nullptr, kVersion), 1);
    EXPECT_EQ(+id.other.cmper, 9);
    // At the end the data ID stays where it is.
    id = Item(0xFFFE);
    EXPECT_EQ(SimFunctions::FX_NextEData(kItemTag, &id, nullptr, nullptr, kVersion), 0);
    EXPECT_EQ(+id.other.cmper, 0xFFFE);

    // Entry numbers order as 32-bit numbers: 70000, which does not fit in 16 bits, still comes
    // last, and 300 comes after 5 although it was saved first.
    for (const auto& [entry, inci] :
         std::vector<std::pair<std::int32_t, std::int16_t>>{{300, 0}, {5, 0}, {5, 1}, {70000, 0}}) {
        ASSERT_TRUE(Save(kEntryTag, EntryDetail(entry, inci), Bytes(20, 0)));
    }
    const std::vector<std::pair<int, int>> entries{{5, 0}, {5, 1}, {300, 0}, {70000, 0}};
    EXPECT_EQ(Walk(kEntryTag, EntryKey, SimFunctions::FX_NextEData, EntryDetail(0, 0)), entries);
}

// Next with a buffer also loads the record it reaches, limited to the 4 bytes given. Bytes(6, 40)
// is 40 to 45, so the fourth byte is 43 and size comes back as 4.
TEST_F(SimRecords, NextDeliversTheRecordItStepsTo) {
    ASSERT_TRUE(Save(kItemTag, Item(4), Bytes(6, 40)));
    EDataID id = Item(1);
    std::array<std::uint8_t, 4> buffer{};
    std::int32_t size = 4;
    ASSERT_EQ(SimFunctions::FX_NextEData(kItemTag, &id, buffer.data(), &size, kVersion), 1);
    EXPECT_EQ(+id.other.cmper, 4);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(buffer[3], 43);
}

// The record under the new tag is saved before its layout is declared. After SetKeyLayout it is
// still found, and a create with increment -1 gets 1, the one after the stored 0, as with the
// known entry-detail tag.
TEST_F(SimRecords, DeclaredKeyLayoutsOrderAndCloseGapsLikeKnownOnes) {
    constexpr std::uint32_t kCustom = simhost::tags::Tag4('x', 'D', 'E', 'T');
    ASSERT_TRUE(Save(kCustom, EntryDetail(2, 0), Bytes(4, 0)));
    Host().Document().Records().SetKeyLayout(kCustom, simhost::KeyLayout::kEntryDetail);
    EXPECT_EQ(Load(kCustom, EntryDetail(2, 0)), Bytes(4, 0));
    EDataID id = EntryDetail(2, -1);
    ASSERT_EQ(SimFunctions::FX_CreateEData(kCustom, &id, Bytes(4, 1).data(), 4, kVersion), 1);
    EXPECT_EQ(+id.entryDetail.inci, 1);
}

// The save fault names item 2 under the item tag only. The load fault names no data ID and hits
// the entry tag's key. The failed save leaves item 2's earlier bytes, and each of the two failures
// is counted once.
TEST_F(SimRecords, InjectedFaultsFailTheChosenCallOnly) {
    ASSERT_TRUE(Save(kItemTag, Item(1), Bytes(4, 0)));
    ASSERT_TRUE(Save(kItemTag, Item(2), Bytes(4, 0)));
    Host().Faults().FailRecordCall(RecordCall::kSave, kItemTag, Item(2));
    Host().Faults().FailRecordCall(RecordCall::kLoad, kEntryTag);
    EXPECT_TRUE(Save(kItemTag, Item(1), Bytes(4, 7)));
    EXPECT_FALSE(Save(kItemTag, Item(2), Bytes(4, 7)));
    EXPECT_EQ(Load(kItemTag, Item(2)), Bytes(4, 0));
    ASSERT_TRUE(Save(kEntryTag, EntryDetail(1, 0), Bytes(4, 0)));
    EXPECT_TRUE(Load(kEntryTag, EntryDetail(1, 0)).empty());
    EXPECT_EQ(Host().Faults().InjectedFailures(), 2);
}

TEST_F(SimRecords, RandomRefusalsFollowTheSeed) {
    // Each run resets the host, seeds the refusals and tries 40 saves. The same seed must give the
    // same pattern and another seed a different one, and the refusal count must lie loosely around
    // half of 40.
    auto pattern = [](std::uint32_t seed) {
        Host().Reset();
        Host().Faults().RefuseSavesAtRandom(seed, 0.5);
        std::vector<bool> saved;
        for (std::uint16_t item = 1; item <= 40; ++item)
            saved.push_back(Save(kItemTag, Item(item), Bytes(2, 0)));
        return saved;
    };
    const auto first = pattern(17);
    EXPECT_EQ(pattern(17), first);
    EXPECT_NE(pattern(18), first);
    const auto refused = std::count(first.begin(), first.end(), false);
    EXPECT_GT(refused, 5);
    EXPECT_LT(refused, 35);
}

// A copy of a document finds its own records, also once the original has
// changed or removed them, and keeps closing gaps in its own records.
TEST_F(SimRecords, ACopiedDocumentFindsItsOwnRecords) {
    // Trace: the copy is taken while increments 0, 1 and 2 hold the 1, 40 and 80 patterns. The
    // live document then overwrites 0 and deletes 1, so its increment 2 moves down to 1. The copy
    // still answers with all three original records.
    ASSERT_TRUE(Save(kEntryTag, EntryDetail(5, 0), Bytes(20, 1)));
    ASSERT_TRUE(Save(kEntryTag, EntryDetail(5, 1), Bytes(20, 40)));
    ASSERT_TRUE(Save(kEntryTag, EntryDetail(5, 2), Bytes(20, 80)));
    const simhost::SimDocument copy = Host().Document();
    ASSERT_TRUE(Save(kEntryTag, EntryDetail(5, 0), Bytes(20, 200)));
    EDataID middle = EntryDetail(5, 1);
    ASSERT_EQ(SimFunctions::FX_DeleteEData(kEntryTag, &middle, kVersion), 1);
    EXPECT_EQ(Load(kEntryTag, EntryDetail(5, 1)), Bytes(20, 80));
    EXPECT_TRUE(Load(kEntryTag, EntryDetail(5, 2)).empty());

    simhost::SimDocument second = copy;
    // records is bound to second, so find reads that copy and not the host document it is assigned
    // into below.
    const simhost::RecordStore& records = second.Records();
    const auto find = [&](std::int16_t increment) {
        const auto* found = records.Find(records.KeyOf(kEntryTag, EntryDetail(5, increment)));
        return found != nullptr ? *found : std::vector<std::uint8_t>{};
    };
    EXPECT_EQ(find(0), Bytes(20, 1));
    EXPECT_EQ(find(1), Bytes(20, 40));
    EXPECT_EQ(find(2), Bytes(20, 80));
    // The delete then acts on the host's copy of second and closes the gap there, as it did in the
    // first document.
    Host().Document() = second;
    ASSERT_EQ(SimFunctions::FX_DeleteEData(kEntryTag, &middle, kVersion), 1);
    EXPECT_EQ(Load(kEntryTag, EntryDetail(5, 1)), Bytes(20, 80));
    EXPECT_TRUE(Load(kEntryTag, EntryDetail(5, 2)).empty());
    EXPECT_EQ(find(1), Bytes(20, 40));  // the copy it came from is untouched
}

// Record calls are counted per tag as well as per function.
TEST_F(SimRecords, RecordCallsAreCountedByTag) {
    ASSERT_TRUE(Save(kEntryTag, EntryDetail(5, 0), Bytes(20, 1)));
    // A load that finds nothing still counts as a call: two loads are counted on the entry tag
    // although only one finds a record.
    Load(kEntryTag, EntryDetail(5, 0));
    Load(kEntryTag, EntryDetail(5, 1));
    // Built by hand the way Item(1) would be; its load is counted under kMeasure, not under the
    // entry tag.
    EDataID measure{};
    measure.other.cmper = 1;
    Load(simhost::tags::kMeasure, measure);
    EXPECT_EQ(Host().RecordCallCount(RecordCall::kSave, kEntryTag), 1);
    EXPECT_EQ(Host().RecordCallCount(RecordCall::kLoad, kEntryTag), 2);
    EXPECT_EQ(Host().RecordCallCount(RecordCall::kLoad, simhost::tags::kMeasure), 1);
    EXPECT_EQ(Host().RecordCallCount(RecordCall::kCreate, kEntryTag), 0);
    Host().ResetCallCounts();
    EXPECT_EQ(Host().RecordCallCount(RecordCall::kLoad, kEntryTag), 0);
}

// Each call with a null data ID fails with 0 and adds one misuse entry, so the log holds exactly
// two.
TEST_F(SimRecords, NullDataIDsAreMisuse) {
    std::int32_t size = 4;
    EXPECT_EQ(SimFunctions::FX_LoadEData(kItemTag, nullptr, nullptr, &size, kVersion), 0);
    EXPECT_EQ(SimFunctions::FX_DeleteEData(kItemTag, nullptr, kVersion), 0);
    EXPECT_EQ(Host().Misuse().size(), 2u);
    Host().ClearMisuse();
}

}  // namespace
