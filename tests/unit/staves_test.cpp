// Staves and clefs: the transposition word in both forms, the staff's full
// name through its text block, the staff settings in force at an entry, clef
// definitions, and the actual displacement of a note that combines them, all
// through the simulated host.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console_lines.h"
#include "document_builder.h"
#include "record_test_classes.h"
#include "sim_tags.h"
#include "tessellane_core.h"
#include "tessellane_noteentries.h"
#include "tessellane_scorerecords.h"
#include "tessellane_staves.h"
#include "tessellane_text.h"

namespace {

using namespace recordtests;
using simhost::DocumentBuilder;

// These are the tags of the records the tests store by hand. kSOIS holds staff records
// (FCStaff::Tag), kSOSC holds staff settings stored at a place (FCCurrentStaffSpec::Tag), kGbcf
// holds clef definitions (FCClefDef::Tag), and kSOTX holds the text blocks a staff's full name
// points to.
constexpr std::uint32_t kSOIS = 0x534F4953;
constexpr std::uint32_t kSOSC = 0x534F5343;
constexpr std::uint32_t kGbcf = 0x67626366;
constexpr std::uint32_t kSOTX = 0x534F5458;
// The record sizes the classes report through DataSize; the staff dump prints 114 as its loaded
// size.
constexpr std::size_t kStaffSize = 114;
constexpr std::size_t kClefSize = 18;
// Byte offsets in the staff record of the transposition word and of the full-name text block
// number. Each field is two bytes, low byte first as PutWord writes it, so a record must reach
// offset 31 to hold the block number.
constexpr std::size_t kTranspositionOffset = 20;
constexpr std::size_t kFullNameOffset = 30;

// A record whose every byte differs, so that a stray write shows.
Bytes PatternRecord(std::size_t size, std::uint8_t seed) {
    // seed + 7*i wraps at 256. Since 7 is odd, no value repeats within 256 bytes, so all 114 staff
    // bytes differ. Seed 0x40 starts 0x40, 0x47, which is why a loaded clef reads 0x4740 from
    // offset 0.
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + 7 * i);
    return bytes;
}

// Writes the low byte first: 0xFFFE becomes FE FF, which the clef reads back as -2.
void PutWord(Bytes& bytes, std::size_t offset, std::uint16_t word) {
    bytes[offset] = static_cast<std::uint8_t>(word & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

// A patterned staff record with only the two words replaced, so tests can check that every other
// byte survives. The default block number is 0.
Bytes StaffRecordWith(std::uint16_t transposition, std::uint16_t fullNameBlock = 0) {
    Bytes record = PatternRecord(kStaffSize, 0x11);
    PutWord(record, kTranspositionOffset, transposition);
    PutWord(record, kFullNameOffset, fullNameBlock);
    return record;
}

// Builds the 8-byte place key of a staff setting: staff in bytes 0-1, measure in 2-3 and position
// in 4-7, copied in host byte order. Tests compare a loaded spec's data ID against it with memcmp
// over those 8 bytes.
EDataID PlaceID(std::uint16_t staff, std::uint16_t measure, std::int32_t position) {
    EDataID id{};
    std::memcpy(id.bytes, &staff, 2);
    std::memcpy(id.bytes + 2, &measure, 2);
    std::memcpy(id.bytes + 4, &position, 4);
    return id;
}

// Host calls of one function on one tag.
int CallsOn(const char* function, std::uint32_t tag) {
    // Counts only the logged calls whose first argument is the given tag, which is where the
    // record functions take their tag.
    int calls = 0;
    for (const auto& call : simhost::Host().CallLog()) {
        if (call.function == function && !call.arguments.empty() && call.arguments[0] == tag) {
            ++calls;
        }
    }
    return calls;
}

// The length of the whole call log; tests read it before and after a step to show that the step
// made no host call.
int HostCalls() {
    return static_cast<int>(simhost::Host().CallLog().size());
}

std::string TextOf(FCString* string) {
    // Takes ownership of the returned string so that it is deleted. A null result fails the
    // expectation, and the "<null>" it returns makes the comparison that follows fail with a
    // readable value.
    const std::unique_ptr<FCString> owned(string);
    EXPECT_NE(owned, nullptr) << "never null";
    return owned != nullptr ? owned->GetCString() : "<null>";
}

std::string AddressOf(const __FCBaseData& record) {
    // The data block pointer cut to its low 32 bits and printed as a signed decimal, the form
    // DebugDump prints on its "Data block:" line.
    return std::to_string(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(record._GetDataBlock()))));
}

// One entry record with its frame, held in memory, and the FCNoteEntry over
// them: the frame gives the entry its staff and measure.
class EntryAt {
  public:
    // The note entry keeps pointers to record_ and frame_. They are declared before entry_, so
    // they are destroyed after it. The frame's staff slot and measure, together with the record's
    // position, give the entry the place that the staff-setting lookups use.
    EntryAt(std::int16_t staff, std::int16_t measure, std::int32_t position, std::int16_t clef,
            std::int16_t displacement) {
        record_.entryNumber = 40;
        record_.duration = 1024;
        record_.flags = entryflags::kNote;
        record_.position = position;
        record_.clef = clef;
        record_.noteCount = 1;
        record_.notes[0].displacement = displacement;
        record_.notes[0].noteID = 1;
        frame_.staffSlot = staff;
        frame_.meas = measure;
        frame_.entries = &record_;
        frame_.entryCount = 1;
        entry_ = std::make_unique<FCNoteEntry>(&record_, &frame_, nullptr);
    }

    FCNoteEntry* Entry() { return entry_.get(); }
    FCNote& Note() { return *entry_->GetNoteAt(0); }
    // A raw copy of the entry record, compared before and after a calculation to show that nothing
    // was written into it.
    Bytes RecordBytes() const {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record_);
        return Bytes(bytes, bytes + sizeof record_);
    }

  private:
    EXENTRY record_{};
    EXTGF2005a frame_{};
    std::unique_ptr<FCNoteEntry> entry_;
};

class Staves : public RecordTest {};

// Expected values for one transposition word: the interval and alteration the getters return, and
// the three flags the dump prints.
struct TranspositionCase {
    std::uint16_t word;
    std::int16_t interval;
    std::int16_t alteration;
    bool chromatic;
    bool setToClef;
    bool simplifyKey;
};

TEST_F(Staves, TranspositionWordReadsInBothForms) {
    const TranspositionCase cases[] = {
        {0x0000, 0, 0, false, false, true},
        {0x2FFE, -2, -1, true, false, true},     // chromatic: fields 254 and 15
        {0x207F, 127, 0, true, false, true},     // largest chromatic interval
        {0x2080, -128, 0, true, false, true},    // smallest chromatic interval
        {0x0041, 1, 1, false, false, true},      // by key: bits 6-11 and 0-5
        {0x0FFF, -1, -1, false, false, true},    // by key: both fields all ones
        {0x8000, 0, 0, false, true, true},       // set to clef, nothing else
        {0xC041, 1, 1, false, true, false},      // bits 14 and 15 leave the fields alone
        {0x6820, 32, -8, true, false, false},    // chromatic alteration at its smallest
        {0x0820, -32, -32, false, false, true},  // by key: both fields at their smallest
        {0x00FE, 3, -2, false, false, true},     // by key: interval and alteration apart
    };
    // Each case stores its word in staff 3 again and loads a fresh FCStaff, so no case reads a
    // value left by the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.word);
        Store(kSOIS, ItemID(3), StaffRecordWith(c.word));
        FCStaff staff(kTessellaneVersion);
        ASSERT_TRUE(staff.Load(3));
        EXPECT_EQ(staff.GetTransposeInterval(), c.interval);
        EXPECT_EQ(staff.GetTransposeAlteration(), c.alteration);
        // The dump has 10 lines: four common ones (header, data block, loaded size, item) and then
        // six transposition lines. "Transposition" reads TRUE for any nonzero word, even 0x8000,
        // which only sets the clef flag.
        const auto lines = ConsoleLines([&] { staff.DebugDump(); });
        ASSERT_EQ(lines.size(), 10u);
        const auto truth = [](bool value) { return std::string(value ? "TRUE" : "FALSE"); };
        EXPECT_EQ(
            std::vector<std::string>(lines.begin() + 4, lines.end()),
            (std::vector<std::string>{"Transposition: " + truth(c.word != 0),
                                      "Chromatic Transposition: " + truth(c.chromatic),
                                      "Transposition - Set to clef: " + truth(c.setToClef),
                                      "Transposition - Simplify key: " + truth(c.simplifyKey),
                                      "Transposition - Alteration: " + std::to_string(c.alteration),
                                      "Transposition - Interval: " + std::to_string(c.interval)}));
    }
}

// The first checks run before any load and see the new staff's zeroed record.
TEST_F(Staves, StaffRoundTripsThroughTheHostWithEveryByteUnchanged) {
    const Bytes record = StaffRecordWith(0x2FFE, 9);
    Store(kSOIS, ItemID(3), record);
    FCStaff staff(kTessellaneVersion);
    EXPECT_EQ(staff.Tag(), kSOIS);
    EXPECT_EQ(staff.DataSize(), kStaffSize);
    EXPECT_EQ(staff.GetTransposeInterval(), 0) << "a new staff's record is all zero";
    ASSERT_TRUE(staff.Load(3));
    // The record is read straight into the object: its data block is the address Allocate returns,
    // and its bytes equal the stored ones.
    EXPECT_EQ(staff._GetDataBlock(), staff.Allocate()) << "the record lies inside the object";
    EXPECT_EQ(HeldBytes(staff), record);

    // SaveAs writes a second record under item 4 and keeps item 3. The loaded staff now counts as
    // item 4, which is the number its clone reports.
    ASSERT_TRUE(staff.SaveAs(4));
    EXPECT_EQ(Stored(kSOIS, ItemID(4)), record);
    EXPECT_EQ(Stored(kSOIS, ItemID(3)), record);
    FCStaff reloaded(kTessellaneVersion);
    ASSERT_TRUE(reloaded.Load(4));
    EXPECT_EQ(HeldBytes(reloaded), record);
    EXPECT_TRUE(simhost::Host().alertMessages.empty()) << "no layout conversion for this size";

    // The clone gets a copy of the bytes in a block of its own and decodes 0x2FFE to the same
    // interval, -2.
    const std::unique_ptr<__FCBaseData> clone(staff.CreateClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->ClassName(), "FCStaff");
    auto* cloneStaff = static_cast<FCStaff*>(clone.get());
    EXPECT_EQ(cloneStaff->GetItemNo(), 4);
    EXPECT_EQ(HeldBytes(*cloneStaff), record);
    EXPECT_NE(cloneStaff->_GetDataBlock(), staff._GetDataBlock()) << "a copy of its own";
    EXPECT_EQ(cloneStaff->GetTransposeInterval(), -2);

    // An unloaded staff clones into one that cannot be saved.
    FCStaff unloaded(kTessellaneVersion);
    // A staff that was never loaded has loaded size 0, and so does its clone, whose Save fails.
    const std::unique_ptr<__FCBaseData> emptyClone(unloaded.CreateClone());
    ASSERT_NE(emptyClone, nullptr);
    EXPECT_EQ(emptyClone->GetLoadedSize(), 0);
    EXPECT_FALSE(emptyClone->Save());
}

TEST_F(Staves, StaffDumpsItsPlaceAndTransposition) {
    // Item 40000 lies above the signed 16-bit range and still prints as 40000.
    Store(kSOIS, ItemID(40000), StaffRecordWith(0x0041));
    FCStaff staff(kTessellaneVersion);
    ASSERT_TRUE(staff.Load(40000));
    EXPECT_EQ(
        ConsoleLines([&] { staff.DebugDump(); }),
        (std::vector<std::string>{
            "======== DebugDump === Class Name: FCStaff ========",
            "Data block:  " + AddressOf(staff), "Loaded size:  114", "dataid.other.cmper:  40000",
            "Transposition: TRUE", "Chromatic Transposition: FALSE",
            "Transposition - Set to clef: FALSE", "Transposition - Simplify key: TRUE",
            "Transposition - Alteration: 1", "Transposition - Interval: 1"}));
}

TEST_F(Staves, FullNameComesThroughTheStaffsTextBlock) {
    DocumentBuilder().Staves({1, 2}).StaffFullName(2, "^font(Times)^size(12)Violin");
    FCStaff staff(kTessellaneVersion);
    ASSERT_TRUE(staff.Load(2));
    const std::unique_ptr<FCString> name(staff.CreateFullNameString());
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->GetCString(), "^font(Times)^size(12)Violin");
    name->TrimEnigmaTags();
    EXPECT_STREQ(name->GetCString(), "Violin");
    // Argument 4 of FX_LoadEData is the version. Every load made for the name, the text block's
    // included, passes the library's version.
    for (const auto& call : Logged("FX_LoadEData")) EXPECT_EQ(call[4], kTessellaneVersion);

    // Staff 1 was given no full name, so its name comes back as an empty string, not as null.
    ASSERT_TRUE(staff.Load(1));
    EXPECT_EQ(TextOf(staff.CreateFullNameString()), "") << "staff 1 names no stored block";
}

TEST_F(Staves, FullNameOfAStaffThatDidNotLoadIsEmptyAndAsksForNoText) {
    DocumentBuilder().Staves({1}).StaffFullName(1, "Flute");
    // Block 0 also gets the Flute text. A never-loaded staff, whose zeroed record names block 0,
    // would therefore show Flute if it asked for text.
    Store(kSOTX, ItemID(0), Stored(kSOTX, ItemID(1)));  // a block 0 that names the text too

    FCStaff neverLoaded(kTessellaneVersion);
    EXPECT_EQ(TextOf(neverLoaded.CreateFullNameString()), "");

    // A failed load leaves the earlier staff's block number in the record.
    FCStaff staff(kTessellaneVersion);
    ASSERT_TRUE(staff.Load(1));
    // Load(7) fails because no staff 7 is stored, but the record keeps staff 1's bytes; the name
    // must still be empty.
    EXPECT_FALSE(staff.Load(7));
    EXPECT_EQ(TextOf(staff.CreateFullNameString()), "") << "not the name of staff 1";

    // A record too short to hold the field names no block either.
    const Bytes full = Stored(kSOIS, ItemID(1));
    // The copy ends at offset 30, one byte into the two-byte block number, so the record does not
    // hold the field.
    Store(kSOIS, ItemID(8), Bytes(full.begin(), full.begin() + kFullNameOffset + 1));
    FCStaff shortStaff(kTessellaneVersion);
    ASSERT_TRUE(shortStaff.Load(8));
    EXPECT_EQ(TextOf(shortStaff.CreateFullNameString()), "");
    // Across all three staffs, not one text block was loaded.
    EXPECT_EQ(CallsOn("FX_LoadEData", kSOTX), 0);
}

TEST_F(Staves, CurrentStaffSpecLoadsTheSettingsInForceAtTheEntry) {
    // Staff 2's own word 0x0041 gives interval 1. The change at staff 2, measure 3, position 512
    // uses 0x2FFE, which gives interval -2 and alteration -1.
    Bytes own = StaffRecordWith(0x0041);
    Store(kSOIS, ItemID(2), own);
    DocumentBuilder().StaffChange(2, 3, 512, 0x2FFE);

    // Measure 3, position 256 comes before the change, so the staff's own record applies, and the
    // spec's data ID is the entry's own place.
    EntryAt before(2, 3, 256, 0, 0);
    FCCurrentStaffSpec spec(kTessellaneVersion);
    EXPECT_EQ(spec.Tag(), kSOSC);
    ASSERT_TRUE(spec.Load(before.Entry()));
    EXPECT_EQ(spec.GetTransposeInterval(), 1) << "the staff's own settings";
    EXPECT_EQ(std::memcmp(spec._GetDataID().bytes, PlaceID(2, 3, 256).bytes, 8), 0);
    EXPECT_EQ(HeldBytes(spec), own);

    // Measure 4 lies after the change, so the changed setting applies.
    EntryAt after(2, 4, 0, 0, 0);
    ASSERT_TRUE(spec.Load(after.Entry()));
    EXPECT_EQ(spec.GetTransposeInterval(), -2) << "the change from measure 3, position 512";
    EXPECT_EQ(spec.GetTransposeAlteration(), -1);
    Bytes changed = own;
    PutWord(changed, kTranspositionOffset, 0x2FFE);
    EXPECT_EQ(HeldBytes(spec), changed) << "the change keeps the staff's other settings";
    EXPECT_EQ(spec.GetItemNo(), 0) << "even after a load";

    // Staff 6 has neither an own record nor a change, and the failed load leaves loaded size 0.
    EntryAt elsewhere(6, 1, 0, 0, 0);
    EXPECT_FALSE(spec.Load(elsewhere.Entry())) << "staff 6 has no settings";
    EXPECT_EQ(spec.GetLoadedSize(), 0);

    // A null entry is refused before any host call is made.
    const int calls = HostCalls();
    EXPECT_FALSE(spec.Load(static_cast<FCNoteEntry*>(nullptr)));
    EXPECT_EQ(HostCalls(), calls);
}

TEST_F(Staves, CurrentStaffSpecCannotBeReachedByStaffNumberAlone) {
    // A staff record and a setting at place 1/1/0 are both stored, so the refusals below come from
    // the spec, not from a missing record.
    Store(kSOIS, ItemID(1), StaffRecordWith(0x0041));
    Store(kSOSC, PlaceID(1, 1, 0), StaffRecordWith(0x0041));
    FCCurrentStaffSpec spec(kTessellaneVersion);
    EntryAt entry(1, 1, 0, 0, 0);
    ASSERT_TRUE(spec.Load(entry.Entry()));
    const int calls = HostCalls();
    // These calls go through the base-class reference that addresses records by item number. Each
    // one is refused, and GetItemNo stays 0.
    __FCNoInciOther& asItem = spec;
    EXPECT_FALSE(asItem.Load(1));
    EXPECT_FALSE(asItem.SaveAs(2));
    EXPECT_FALSE(asItem.SaveNew());
    EXPECT_FALSE(asItem.LoadFirst());
    EXPECT_EQ(asItem.GetItemNo(), 0);
    EXPECT_EQ(HostCalls(), calls) << "nothing reaches the host";
    EXPECT_EQ(simhost::Host().Document().Records().Count(kSOIS), 1u);
}

TEST_F(Staves, CurrentStaffSpecSavesAndClonesAtItsPlace) {
    // Staff 2 has no stored change here, so the spec holds the staff's own record at the entry's
    // place, 2/3/768.
    const Bytes own = StaffRecordWith(0x0041, 5);
    Store(kSOIS, ItemID(2), own);
    FCCurrentStaffSpec spec(kTessellaneVersion);
    EntryAt entry(2, 3, 768, 0, 0);
    ASSERT_TRUE(spec.Load(entry.Entry()));

    const std::unique_ptr<__FCBaseData> clone(spec.CreateClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->ClassName(), "FCCurrentStaffSpec");
    EXPECT_EQ(HeldBytes(*clone), own);
    EXPECT_EQ(std::memcmp(clone->_GetDataID().bytes, PlaceID(2, 3, 768).bytes, 8), 0);

    // Save on the clone writes a setting under kSOSC at the place it was read from. The staff
    // record under kSOIS stays as stored and remains the only one.
    ASSERT_TRUE(clone->Save());
    EXPECT_EQ(Stored(kSOSC, PlaceID(2, 3, 768)), own) << "written back where it was read";
    EXPECT_EQ(Stored(kSOIS, ItemID(2)), own);
    EXPECT_EQ(simhost::Host().Document().Records().Count(kSOIS), 1u) << "no staff record added";

    // The dump prints cmper 2 because the staff number fills the first two bytes of the place key,
    // which the other layout reads as cmper.
    EXPECT_EQ(ConsoleLines([&] { spec.DebugDump(); }),
              (std::vector<std::string>{
                  "======== DebugDump === Class Name: FCCurrentStaffSpec ========",
                  "Data block:  " + AddressOf(spec), "Loaded size:  114", "dataid.other.cmper:  2",
                  "Transposition: TRUE", "Chromatic Transposition: FALSE",
                  "Transposition - Set to clef: FALSE", "Transposition - Simplify key: TRUE",
                  "Transposition - Alteration: 1", "Transposition - Interval: 1"}));
}

TEST_F(Staves, CurrentStaffSpecStepsThroughTheStoredChanges) {
    // Two settings are stored on staff 2. LoadNext from the first steps to the next stored place,
    // 5/0, whose word 0x0FFF gives interval -1, and then finds nothing more.
    Store(kSOSC, PlaceID(2, 3, 512), StaffRecordWith(0x0041));
    Store(kSOSC, PlaceID(2, 5, 0), StaffRecordWith(0x0FFF));
    FCCurrentStaffSpec spec(kTessellaneVersion);
    EntryAt entry(2, 3, 512, 0, 0);
    ASSERT_TRUE(spec.Load(entry.Entry()));
    ASSERT_TRUE(spec.LoadNext());
    EXPECT_EQ(std::memcmp(spec._GetDataID().bytes, PlaceID(2, 5, 0).bytes, 8), 0);
    EXPECT_EQ(spec.GetTransposeInterval(), -1);
    EXPECT_FALSE(spec.LoadNext());
}

TEST_F(Staves, ClefDefinitionRoundTripsAndSteps) {
    const Bytes clef5 = PatternRecord(kClefSize, 0x40);
    const Bytes clef0 = PatternRecord(kClefSize, 0x90);
    // The definitions are stored in the order 5 then 0, yet LoadFirst gets 0 and LoadNext gets 5,
    // so stepping goes by number.
    Store(kGbcf, GlobalID(5), clef5);
    Store(kGbcf, GlobalID(0), clef0);

    FCClefDef clef(kTessellaneVersion);
    EXPECT_EQ(clef.Tag(), kGbcf);
    EXPECT_EQ(clef.DataSize(), kClefSize);
    EXPECT_EQ(+clef._GetClefDefRecord()->displacementOffset, 0) << "zero until loaded";
    ASSERT_TRUE(clef.LoadFirst());
    EXPECT_EQ(HeldBytes(clef), clef0);
    ASSERT_TRUE(clef.LoadNext());
    EXPECT_EQ(clef._GetDataID().global.number, 5);
    EXPECT_EQ(clef._GetDataBlock(), clef.Allocate()) << "the record lies inside the object";
    EXPECT_EQ(HeldBytes(clef), clef5);
    EXPECT_EQ(+clef._GetClefDefRecord()->displacementOffset, 0x4740);
    EXPECT_FALSE(clef.LoadNext());

    ASSERT_TRUE(clef.Load(5));
    // Setting the offset to -2 and saving changes only bytes 0-1, to FE FF; the rest of the
    // pattern stays.
    clef._GetClefDefRecord()->displacementOffset = -2;
    ASSERT_TRUE(clef.Save());
    Bytes expected = clef5;
    PutWord(expected, 0, 0xFFFE);
    EXPECT_EQ(Stored(kGbcf, GlobalID(5)), expected) << "only the offset changed";

    const std::unique_ptr<__FCBaseData> clone(clef.CreateClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->ClassName(), "FCClefDef");
    auto* cloneClef = static_cast<FCClefDef*>(clone.get());
    EXPECT_EQ(HeldBytes(*cloneClef), expected);
    EXPECT_EQ(cloneClef->_GetDataBlock(), cloneClef->Allocate());
    EXPECT_EQ(cloneClef->_GetDataID().global.number, 5);

    // The clef's dump has only the three common lines, with no item line and no field lines.
    EXPECT_EQ(ConsoleLines([&] { clef.DebugDump(); }),
              (std::vector<std::string>{"======== DebugDump === Class Name: FCClefDef ========",
                                        "Data block:  " + AddressOf(clef), "Loaded size:  18"}));
}

// One displacement case: whether clef 4 and staff 2's transposition are stored, their values, and
// the expected sum.
struct DisplacementCase {
    const char* what;
    bool clefStored;
    std::int16_t clefOffset;
    bool staffStored;
    std::uint16_t transposition;
    std::int16_t expected;
};

// The result is the note's displacement of 3 plus the clef's offset plus the transposition
// interval; the alteration is not added. First case: 3 + (-2) + 1 = 2. For 0x00FE: 3 + 3 = 6. With
// nothing stored, the result is the note's own 3.
TEST_F(Staves, ActualDisplacementAddsClefOffsetAndTranspositionInterval) {
    const DisplacementCase cases[] = {
        {"clef and key-based transposition", true, -2, true, 0x0041, 2},
        {"nothing stored", false, 0, false, 0, 3},
        {"clef only", true, 7, false, 0, 10},
        {"chromatic transposition, alteration unused", false, 0, true, 0x2FFE, 1},
        {"no transposition", true, -2, true, 0x0000, 1},
        {"key-based transposition, interval 3 and alteration -2", false, 0, true, 0x00FE, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a reset host with call logging on, so CallsOn and HostCalls see
        // only this case's calls.
        simhost::Host().Reset();
        simhost::Host().SetCallLogging(true);
        DocumentBuilder document;
        if (c.clefStored) document.ClefDefinition(4, c.clefOffset);
        if (c.staffStored) document.Staves({2}).StaffTransposition(2, c.transposition);

        // The entry sits on staff 2, measure 1, position 0, with clef 4 and a note displaced by 3.
        EntryAt entry(2, 1, 0, 4, 3);
        const Bytes before = entry.RecordBytes();
        EXPECT_EQ(entry.Note().CalcActualDisplacement(), c.expected);
        EXPECT_EQ(entry.RecordBytes(), before) << "neither the note nor the entry changes";
        // Exactly one clef-definition load and one staff-setting load are made, even when neither
        // record is stored, and no other host call is made.
        EXPECT_EQ(CallsOn("FX_LoadEData", kGbcf), 1);
        EXPECT_EQ(CallsOn("FX_LoadEData", kSOSC), 1);
        EXPECT_EQ(HostCalls(), 2);
    }
}

TEST_F(Staves, ActualDisplacementFollowsTheEntrysClefAndPlace) {
    // Staff 2 transposes with 0x0041 (interval 1) until measure 2, position 1024, then with 0x0FFF
    // (interval -1); staff 1 does not transpose. Traces: 5 + 0 + 1 = 6 before the change with clef
    // 0, 5 - 7 - 1 = -3 at the change with clef 3, and 5 - 7 = -2 on staff 1.
    DocumentBuilder()
        .Staves({1, 2})
        .ClefDefinition(0, 0)
        .ClefDefinition(3, -7)
        .StaffTransposition(2, 0x0041)
        .StaffChange(2, 2, 1024, 0x0FFF);
    EXPECT_EQ(EntryAt(2, 2, 0, 0, 5).Note().CalcActualDisplacement(), 6);
    EXPECT_EQ(EntryAt(2, 2, 1024, 3, 5).Note().CalcActualDisplacement(), -3);
    EXPECT_EQ(EntryAt(1, 2, 1024, 3, 5).Note().CalcActualDisplacement(), -2);

    // A note without an entry has only its own displacement.
    EXNOTE loose{};
    loose.displacement = 4;
    // A note with no entry has no clef or staff to look up, so no host call is made.
    FCNote note(0, &loose, nullptr);
    const int calls = HostCalls();
    EXPECT_EQ(note.CalcActualDisplacement(), 4);
    EXPECT_EQ(HostCalls(), calls);
}

}  // namespace
