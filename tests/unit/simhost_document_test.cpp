// The simulated document's score services and the builder that describes it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document_builder.h"
#include "sim_functions.h"
#include "sim_tags.h"
#include "simhost.h"

namespace {

using simhost::DocumentBuilder;
using simhost::EntrySpec;
using simhost::Host;
using simhost::SimFunctions;

constexpr std::uint32_t kVersion = 0x0F000200;

class SimDocumentTest : public testing::Test {
  protected:
    void SetUp() override { Host().Reset(); }
};

// Staves 4, 9 and 2 fill slots 1 to 3 in that order, and list 5 holds staves 2 and 4, so slot 1
// means staff 4 in list 0 but staff 2 in list 5.
TEST_F(SimDocumentTest, SlotsMapToStaffNumbersInAnyOrder) {
    DocumentBuilder().Staves({4, 9, 2}).StaffList(5, {2, 4});
    struct Case {
        std::int16_t slot;
        std::uint16_t list;
        std::int16_t staff;
    };
    // Slot 4 lies past the last slot, slot 0 names no slot and list 6 was never built, so each
    // maps to staff 0. The reverse lookup is checked only where a real staff was found, because 0
    // stands for no staff.
    for (const Case& c : {Case{1, 0, 4}, Case{2, 0, 9}, Case{3, 0, 2}, Case{4, 0, 0}, Case{0, 0, 0},
                          Case{1, 5, 2}, Case{2, 5, 4}, Case{1, 6, 0}}) {
        EXPECT_EQ(SimFunctions::FX_SlotToInst(c.slot, c.list, kVersion), c.staff)
            << "slot " << c.slot << " list " << c.list;
        if (c.staff != 0) {
            EXPECT_EQ(SimFunctions::FX_InstToSlot(c.staff, c.list, kVersion), c.slot);
        }
    }
    // Staff 5 sits in no slot of list 0, so the reverse lookup answers 0.
    EXPECT_EQ(SimFunctions::FX_InstToSlot(5, 0, kVersion), 0);
}

TEST_F(SimDocumentTest, TheWholeDocumentRegionIsTheThirdOutput) {
    // Three staves and five measures make the whole region run from slot 1 to slot 3 and from
    // measure 1 to measure 5.
    DocumentBuilder().Staves({4, 9, 2}).Measures(5);
    std::int32_t count = 0;
    std::array<std::uint8_t, 40> selection{};
    EREGION whole{};
    // The record is filled with 0x5A first, so any field the call leaves unwritten shows up as a
    // mismatch rather than passing as zero.
    std::memset(&whole, 0x5A, sizeof whole);
    SimFunctions::FX_GetCurERegions(&count, selection.data(), &whole, kVersion);
    // Unary plus turns each narrow field into an int value, so gtest compares and prints numbers
    // rather than characters.
    EXPECT_EQ(+whole.startInstrumentList, 0);
    EXPECT_EQ(+whole.startSlot, 1);
    EXPECT_EQ(+whole.startMeasure, 1);
    EXPECT_EQ(+whole.startPosition, 0);
    EXPECT_EQ(+whole.endInstrumentList, 0);
    EXPECT_EQ(+whole.endSlot, 3);
    EXPECT_EQ(+whole.endMeasure, 5);
    // The end position is the largest int32 value.
    EXPECT_EQ(+whole.endPosition, 0x7FFFFFFF);
    // A region record is 20 bytes; nothing beyond it is written.
    EXPECT_EQ(selection[20], 0);
    // Null outputs are passed over.
    SimFunctions::FX_GetCurERegions(nullptr, nullptr, &whole, kVersion);
    // The region is still written when the count and selection pointers are null, and it again
    // ends at measure 5.
    EXPECT_EQ(+whole.endMeasure, 5);
}

TEST_F(SimDocumentTest, FontsByNameAndNumber) {
    // A font name the host knows answers a number above 1. That number then gives the same name
    // back, and the call answers 1.
    const std::int16_t cantilexia = SimFunctions::FX_FontNameToNum("Finale Cantilexia", kVersion);
    EXPECT_GT(cantilexia, 1);
    std::array<char, 64> name{};
    ASSERT_EQ(SimFunctions::FX_FontNumToName(cantilexia, name.data(), kVersion), 1);
    EXPECT_EQ(std::string(name.data()), "Finale Cantilexia");
    // An unknown name is added under a new number, and asking for it a second time returns that
    // number instead of adding the name again.
    const std::int16_t added = SimFunctions::FX_FontNameToNum("Engraver Text", kVersion);
    EXPECT_NE(added, cantilexia);
    EXPECT_EQ(SimFunctions::FX_FontNameToNum("Engraver Text", kVersion), added);
    // Number 999 names no font, so the lookup answers 0.
    EXPECT_EQ(SimFunctions::FX_FontNumToName(999, name.data(), kVersion), 0);
    // The builder can place a font at a chosen number, and name lookups then find that number.
    DocumentBuilder().Font(40, "Finale Cantilexia Two");
    EXPECT_EQ(SimFunctions::FX_FontNameToNum("Finale Cantilexia Two", kVersion), 40);
}

TEST_F(SimDocumentTest, MeasuresAreMeasureRecordsWithTheirKeys) {
    // Measures({3, -2}) adds two measures keyed 3 and -2, and Measures(1, 7) adds one keyed 7, so
    // three measure records exist.
    DocumentBuilder().Measures({3, -2}).Measures(1, 7);
    EXPECT_EQ(Host().Document().MeasureCount(), 3);
    std::vector<std::int16_t> keys;
    EDataID id{};
    std::array<std::uint8_t, simhost::tags::kMeasureRecordSize> record{};
    std::int32_t size = static_cast<std::int32_t>(record.size());
    // FX_NextEData walks the measure records in turn, starting from a zeroed id and advancing it,
    // until it answers 0. Each record is read in full, so the size must come back as the full
    // record size.
    while (SimFunctions::FX_NextEData(simhost::tags::kMeasure, &id, record.data(), &size,
                                      kVersion) != 0) {
        EXPECT_EQ(size, simhost::tags::kMeasureRecordSize);
        std::int16_t key = 0;
        std::memcpy(&key, record.data() + simhost::tags::kMeasureKeyOffset, sizeof key);
        keys.push_back(key);
        // Measures are numbered in cmper from 1, so the nth record read carries cmper n.
        EXPECT_EQ(std::size_t{id.other.cmper}, keys.size());
    }
    EXPECT_EQ(keys, (std::vector<std::int16_t>{3, -2, 7}));
}

TEST_F(SimDocumentTest, LayersAndDocuments) {
    // The document has three layers with layer 1 hidden. Layers 0 and 2 are shown, layer 1 is not,
    // and layer 3 lies past the last layer, so it also answers 0.
    DocumentBuilder().Layers(3).HideLayer(1);
    EXPECT_EQ(SimFunctions::FX_GetMaxLayers(kVersion), 3);
    EXPECT_EQ(SimFunctions::FX_GetShowLayer(0, kVersion), 1);
    EXPECT_EQ(SimFunctions::FX_GetShowLayer(1, kVersion), 0);
    EXPECT_EQ(SimFunctions::FX_GetShowLayer(2, kVersion), 1);
    EXPECT_EQ(SimFunctions::FX_GetShowLayer(3, kVersion), 0);

    DocumentBuilder().Measures(2);
    // Document 4 is built while document 1 stays current, so the host holds one document with 2
    // measures and another with 9.
    DocumentBuilder(Host().Documents()[4]).Measures(9);
    EXPECT_EQ(SimFunctions::FX_GetCurrentEnigmaDocument(kVersion), 1);
    // The walk goes from document 1 straight to document 4, since no document was built in
    // between.
    EXPECT_EQ(SimFunctions::FX_GetNextEnigmaDocument(1, kVersion), 4);
    ASSERT_EQ(SimFunctions::FX_SetCurrentEnigmaDocument(4, kVersion), 1);
    EXPECT_EQ(Host().Document().MeasureCount(), 9);
    // Switching to a document that does not exist answers 0 and leaves document 4 current.
    EXPECT_EQ(SimFunctions::FX_SetCurrentEnigmaDocument(2, kVersion), 0);
    EXPECT_EQ(SimFunctions::FX_GetCurrentEnigmaDocument(kVersion), 4);
}

TEST_F(SimDocumentTest, BuilderNumbersNotesAndPlacesEntries) {
    DocumentBuilder builder;
    // The chord's first note gives id 5 and the next two follow as 6 and 7. The third note's own
    // kNoteIDBits are overwritten by its id shifted into place. The explicit entry at 2048 lasts
    // 256, so the rest after it starts at 2304.
    builder.Staves({1})
        .Measures(1)
        .At(1, 1)
        .Note(512, {{0, 0, 5}, {2}, {4, -1, 0, noteflags::kTie | noteflags::kNoteIDBits}})
        .Entry(EntrySpec(256).Position(2048).Notes({{1}}).Flags(entryflags::kStemUp).Clef(3))
        .Rest(1024);
    const auto& entries = Host().Document().Entries({1, 1, 0});
    ASSERT_EQ(entries.size(), 3u);
    const EXENTRY& chord = entries[0];
    EXPECT_EQ(+chord.position, 0);
    EXPECT_EQ(+chord.notes[0].noteID, 5);
    EXPECT_EQ(+chord.notes[1].noteID, 6);
    EXPECT_EQ(+chord.notes[2].noteID, 7);
    EXPECT_EQ(+chord.notes[2].raiseLower, -1);
    EXPECT_EQ(+chord.notes[2].flags, noteflags::kTie | (7u << noteflags::kNoteIDShift));
    EXPECT_EQ(+entries[1].position, 2048);
    // kNote is added to the given flags because the entry carries a note.
    EXPECT_EQ(+entries[1].flags, entryflags::kStemUp | entryflags::kNote);
    EXPECT_EQ(+entries[1].clef, 3);
    EXPECT_EQ(+entries[2].position, 2304);
    EXPECT_EQ(+entries[2].noteCount, 0);
    EXPECT_EQ(builder.LastEntryNumber(), +entries[2].entryNumber);
    // An entry number already used in the document is refused with invalid_argument.
    EXPECT_THROW(builder.Entry(EntrySpec().Number(entries[0].entryNumber)), std::invalid_argument);
}

// Stored entries to be numbered by the host never take a number that a later
// entry of the same list brings (a fuzz finding: the number went twice).
TEST_F(SimDocumentTest, NewEntryNumbersStayClearOfNumbersTheListBrings) {
    simhost::SimDocument& document = Host().Document();
    std::vector<EXENTRY> entries(3);
    entries[0].entryNumber = 0;
    entries[1].entryNumber = 1;
    entries[2].entryNumber = 2;
    std::string problem;
    // Number 0 asks the host for a number. Numbers 1 and 2 arrive with the same list, so the host
    // skips them and gives the zero entry 3.
    ASSERT_TRUE(document.StoreEntries({1, 1, 0}, entries, problem)) << problem;
    const auto& stored = document.Entries({1, 1, 0});
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(+stored[0].entryNumber, 3);
    EXPECT_EQ(document.CellOfEntry(1), (simhost::CellLayer{1, 1, 0}));
    EXPECT_EQ(document.CellOfEntry(3), (simhost::CellLayer{1, 1, 0}));
    // The next number on offer lies past both the list's own numbers and the 3 just handed out.
    EXPECT_EQ(document.NewEntryNumber(), 4);
}

// Entry numbers of every kind keep their cell: near ones, one far above the
// rest that the numbers later reach, negative ones; a number is refused to
// another cell wherever it is kept, and forgotten with its entry.
TEST_F(SimDocumentTest, EveryEntryNumberKnowsItsCell) {
    simhost::SimDocument& document = Host().Document();
    // Stores a list of entries with the given numbers in one cell. It returns the host's problem
    // text, or an empty string when the store succeeds.
    const auto store = [&document](simhost::CellLayer where, std::vector<std::int32_t> numbers) {
        std::vector<EXENTRY> entries(numbers.size());
        for (std::size_t k = 0; k < numbers.size(); ++k) entries[k].entryNumber = numbers[k];
        std::string problem;
        const bool stored = document.StoreEntries(where, entries, problem);
        return stored ? std::string() : problem;
    };
    const simhost::CellLayer first{1, 1, 0};
    const simhost::CellLayer second{2, 1, 0};
    const simhost::CellLayer third{3, 1, 0};
    // The first cell gets a near number, a far one (9000) that the later range passes, a negative
    // one and one close to the int32 top.
    ASSERT_EQ(store(first, {5, 9000, -7, 2000000000}), "");
    std::vector<std::int32_t> many;
    // Numbers 10 to 11999 go to the second cell. 9000 is left out, so the range passes it without
    // taking it.
    for (std::int32_t number = 10; number < 12000; ++number) {
        if (number != 9000) many.push_back(number);
    }
    ASSERT_EQ(store(second, many), "");
    for (const std::int32_t number : {5, 9000, -7, 2000000000}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(document.CellOfEntry(number), first);
        // Each number the first cell owns is refused to the third cell, and the problem text names
        // the clash.
        EXPECT_NE(store(third, {number}).find("belongs to another cell"), std::string::npos);
    }
    EXPECT_EQ(document.CellOfEntry(11999), second);
    EXPECT_FALSE(document.CellOfEntry(12000).has_value());
    // 12000 was never stored and 6 falls between stored numbers, so neither one has a cell.
    EXPECT_FALSE(document.CellOfEntry(6).has_value());
    // The first cell without two of its entries, which go.
    ASSERT_EQ(store(first, {5, -7}), "");
    EXPECT_FALSE(document.CellOfEntry(9000).has_value());
    EXPECT_FALSE(document.CellOfEntry(2000000000).has_value());
    EXPECT_EQ(document.CellOfEntry(-7), first);
    // The numbers just freed can now be taken by the third cell.
    ASSERT_EQ(store(third, {9000, 2000000000}), "");
    EXPECT_EQ(document.CellOfEntry(9000), third);
    // A copy knows the same.
    const simhost::SimDocument copy = document;
    // A copy of the document carries the number-to-cell map as well.
    EXPECT_EQ(copy.CellOfEntry(2000000000), third);
    EXPECT_EQ(copy.CellOfEntry(11999), second);
}

TEST_F(SimDocumentTest, SnapshotsShowEveryChange) {
    DocumentBuilder().Staves({1, 2}).Measures(2).At(2, 2).Note(1024, {{3}});
    const auto before = Host().Document().Snapshot();
    // Two snapshots of an unchanged document are equal, so any later difference comes from the
    // edits below.
    EXPECT_EQ(Host().Document().Snapshot(), before);

    EDataID id{};
    id.other.cmper = 2;
    std::array<std::uint8_t, simhost::tags::kMeasureRecordSize> measure{};
    std::int32_t size = static_cast<std::int32_t>(measure.size());
    ASSERT_EQ(
        SimFunctions::FX_LoadEData(simhost::tags::kMeasure, &id, measure.data(), &size, kVersion),
        1);
    // Byte 20 of measure 2's record is flipped and saved, then flipped back and saved again. The
    // snapshot first differs and then matches, so it reflects the stored bytes rather than a count
    // of saves.
    measure[20] ^= 1;
    ASSERT_EQ(
        SimFunctions::FX_SaveEData(simhost::tags::kMeasure, &id, measure.data(), size, kVersion),
        1);
    EXPECT_NE(Host().Document().Snapshot(), before);
    measure[20] ^= 1;
    SimFunctions::FX_SaveEData(simhost::tags::kMeasure, &id, measure.data(), size, kVersion);
    EXPECT_EQ(Host().Document().Snapshot(), before);

    // Loads the frame at slot 2, measure 2, layer 0, where the note was built. Changing a note's
    // displacement and saving also changes the snapshot.
    EXTGF2005a* frame = SimFunctions::FX_LoadTGF(0, 2, 2, 0, 1, kVersion);
    ASSERT_NE(frame, nullptr);
    frame->entries[0].notes[0].displacement = 4;
    ASSERT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 1);
    SimFunctions::FX_FreeTGF(frame, kVersion);
    EXPECT_NE(Host().Document().Snapshot(), before);
}

TEST_F(SimDocumentTest, UpdateLayoutIsRecorded) {
    // The call answers 1, counts itself and keeps its two arguments as the last update.
    EXPECT_EQ(SimFunctions::FX_UpdateLayout(2, 5, kVersion), 1u);
    EXPECT_EQ(Host().Document().layoutUpdates, 1);
    EXPECT_EQ(Host().Document().lastLayoutUpdate, (std::pair<std::int16_t, std::int16_t>{2, 5}));
}

// Builds an id from the staff (bytes 0–1), the measure (bytes 2–3) and the position (bytes 4–7),
// then loads the current staff spec there. An empty vector means the load answered 0.
std::vector<std::uint8_t> StaffSpecAt(std::uint16_t staff, std::uint16_t measure,
                                      std::int32_t position) {
    EDataID id{};
    std::memcpy(id.bytes, &staff, 2);
    std::memcpy(id.bytes + 2, &measure, 2);
    std::memcpy(id.bytes + 4, &position, 4);
    std::vector<std::uint8_t> record(simhost::tags::kStaffRecordSize);
    std::int32_t size = simhost::tags::kStaffRecordSize;
    if (simhost::SimFunctions::FX_LoadEData(simhost::tags::kCurrentStaffSpec, &id, record.data(),
                                            &size, kVersion) == 0) {
        return {};
    }
    return record;
}

TEST_F(SimDocumentTest, TheCurrentStaffSpecIsTheLatestChangeInForce) {
    EDataID staff2{};
    staff2.other.cmper = 2;
    std::vector<std::uint8_t> own(simhost::tags::kStaffRecordSize, 1);
    std::vector<std::uint8_t> changed(simhost::tags::kStaffRecordSize, 2);
    EDataID change{};
    const std::uint16_t measure = 3;
    const std::int32_t position = 1024;
    change.detail.cmper1 = 2;
    std::memcpy(change.bytes + 2, &measure, 2);
    std::memcpy(change.bytes + 4, &position, 4);
    // Staff 2 has its own record of ones, plus a change of twos that takes effect at measure 3,
    // position 1024.
    DocumentBuilder()
        .Staves({1, 2})
        .Record(simhost::tags::kStaff, staff2, own)
        .Record(simhost::tags::kCurrentStaffSpec, change, changed);
    // Just before the change, the staff's own record applies. From the change onward, including
    // later measures, the changed record applies.
    EXPECT_EQ(StaffSpecAt(2, 3, 1023), own);
    EXPECT_EQ(StaffSpecAt(2, 3, 1024), changed);
    EXPECT_EQ(StaffSpecAt(2, 7, 0), changed);
    // Staff 1 has no record of its own, yet a full-size all-zero record comes back.
    EXPECT_EQ(StaffSpecAt(1, 9, 0), std::vector<std::uint8_t>(simhost::tags::kStaffRecordSize, 0));
    // Staff 5 does not exist, so the load fails and the helper returns an empty vector.
    EXPECT_TRUE(StaffSpecAt(5, 1, 0).empty());
}

}  // namespace
