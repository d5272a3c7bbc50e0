// Notehead modifications: the 20-byte record with its defaults, and the
// per-note details that find, store and erase the record of one note among
// its entry's increments.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "hostbind.h"
#include "simhost.h"
#include "tessellane_core.h"
#include "tessellane_notedetails.h"
#include "tessellane_noteentries.h"

namespace {

using simhost::Host;
using Bytes = std::vector<std::uint8_t>;

// Tag under which every notehead modification record sits in the store; KeyAt builds keys with it
// and the Count checks tally records under it.
constexpr std::uint32_t kTag = 0x4502636E;
// SetUp builds entry 7. Records stored under entry 8 must never turn up in scans of entry 7.
constexpr std::int32_t kEntryNumber = 7;
constexpr std::int32_t kOtherEntryNumber = 8;

// Copies exactly 20 bytes of the object's in-memory record, so the object can be compared byte for
// byte with a stored record or with an expected table.
Bytes RecordBytes(const FCNoteheadMod& mod) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&mod._GetRecord());
    return Bytes(bytes, bytes + 20);
}

simhost::RecordStore& Store() {
    return Host().Document().Records();
}

// Key of increment inci among the detail records of one entry under kTag, the same key at which
// the plug-in's own saves land.
simhost::RecordKey KeyAt(std::int32_t entryNumber, std::int16_t inci) {
    EDataID id = EntryDetailDataID(entryNumber, inci);
    return Store().KeyOf(kTag, id);
}

// A stored notehead modification of another shape than the plug-in writes.
void StoreNotehead(std::int32_t entryNumber, std::int16_t inci, std::int16_t noteID,
                   std::uint16_t flags = 0) {
    // Value-initialized, so unset fields and the rest of reserved14 are zero. Percent 150, font 3,
    // char 0x41 and the 0xEE reserved byte all differ from a fresh object, so a later whole
    // overwrite shows in every field.
    EDTNoteheadMod record{};
    record.flags = flags;
    record.noteID = noteID;
    record.percent = 150;
    record.customChar = 0x41;
    record.fontNumber = 3;
    record.fontSize = 12;
    record.reserved14[0] = 0xEE;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    // Written straight into the store; the entry's note-detail flag is not touched, so tests that
    // need it set it themselves.
    Store().Put(KeyAt(entryNumber, inci), Bytes(bytes, bytes + sizeof record));
}

const Bytes* Stored(std::int32_t entryNumber, std::int16_t inci) {
    return Store().Find(KeyAt(entryNumber, inci));
}

// Reads the first two stored bytes as a little-endian note ID, e.g. 0x02, 0x00 gives 2; -1 means
// nothing is stored at that increment.
std::int16_t StoredNoteID(std::int32_t entryNumber, std::int16_t inci) {
    const Bytes* bytes = Stored(entryNumber, inci);
    if (bytes == nullptr) return -1;
    return static_cast<std::int16_t>((*bytes)[0] | ((*bytes)[1] << 8));
}

// Increment part of the object's data ID: where SaveAt found or created the record, or -1 after
// EraseAt removed the last one.
std::int16_t InciOf(const FCNoteheadMod& mod) {
    return mod._GetDataID().entryDetail.inci;
}

class NoteheadModTest : public testing::Test {
  protected:
    // One entry with three notes whose IDs are 1, 2, 3 at displacements 0, 2, 4. Only kNote is
    // set, so the note-detail flag starts clear. Flag changes made through the entry show up in
    // record.flags.
    void SetUp() override {
        Host().Reset();
        record.entryNumber = kEntryNumber;
        record.flags = entryflags::kNote;
        record.noteCount = 3;
        for (std::int16_t index = 0; index < 3; ++index) {
            record.notes[index].displacement = static_cast<std::int16_t>(index * 2);
            record.notes[index].noteID = static_cast<std::int16_t>(index + 1);
        }
        entry = std::make_unique<FCNoteEntry>(&record, nullptr, nullptr);
    }

    // The note with this ID (1 to 3).
    FCNote* Note(std::int16_t noteID) { return entry->GetNoteAt(noteID - 1); }
    // Set by SaveAt; EraseAt clears it only when the entry's last record goes.
    bool NoteDetailFlag() const { return (record.flags & entryflags::kNoteDetail) != 0; }

    // Owned by the fixture and outlives entry, which works on it.
    EXENTRY record{};
    std::unique_ptr<FCNoteEntry> entry;
};

// A fresh object holds only byte 2 as 100, has loaded nothing, and is connected to no entry.
TEST_F(NoteheadModTest, ANewModificationHasPercentageHundredAndEverythingElseZero) {
    FCNoteheadMod mod(kTessellaneVersion);
    const Bytes expected{0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(RecordBytes(mod), expected);
    EXPECT_EQ(mod._GetDataBlock(), &mod._GetRecord());
    EXPECT_EQ(mod.GetLoadedSize(), 0);
    EXPECT_EQ(mod.Tag(), kTag);
    EXPECT_EQ(mod.DataSize(), 20u);
    EXPECT_STREQ(mod.ClassName(), "FCNoteheadMod");
    EXPECT_EQ(mod.GetConnectNoteEntry(), nullptr);

    // CreateObject gives a new default object of the same class with the version passed, whose
    // data block is its own record.
    std::unique_ptr<__FCBaseData> made(mod.CreateObject(0x0E000000));
    auto* sibling = dynamic_cast<FCNoteheadMod*>(made.get());
    ASSERT_NE(sibling, nullptr);
    EXPECT_EQ(RecordBytes(*sibling), expected);
    EXPECT_EQ(sibling->_GetDataBlock(), &sibling->_GetRecord());
    EXPECT_EQ(sibling->GetVersion(), 0x0E000000u);
}

TEST_F(NoteheadModTest, SaveAtStoresTheRecordAsThePlugInFillsIt) {
    FCNoteheadMod mod(kTessellaneVersion);
    mod.SetUseCustomFont(true);
    mod.SetFontNumber(0x0123);
    mod.SetCustomChar(0xFF00 | 97);
    mod.SetFontSize(24);

    // SaveAt takes the note ID from the note it is given (2) and writes it into the object before
    // storing.
    ASSERT_TRUE(mod.SaveAt(Note(2)));

    // Little-endian: note ID 2, percent 100 as 0x64, custom char 0xFF00|97 = 0xFF61 as 0x61, 0xFF,
    // font number 0x0123 as 0x23, 0x01, size 24 as 0x18 at byte 12; the lone 0x01 comes from
    // SetUseCustomFont(true).
    const Bytes expected{0x02, 0x00, 0x64, 0x00, 0x00, 0x00, 0x61, 0xFF, 0x01, 0x00,
                         0x23, 0x01, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The first record of an entry goes to increment 0.
    ASSERT_NE(Stored(kEntryNumber, 0), nullptr);
    EXPECT_EQ(*Stored(kEntryNumber, 0), expected);
    EXPECT_EQ(RecordBytes(mod), expected) << "the note ID is written into the object too";
}

TEST_F(NoteheadModTest, SaveAtCreatesTheFirstRecordOfANoteAndAnnouncesIt) {
    // Stored under entry 8, so the scan of entry 7 finds increment 0 empty on its first load.
    StoreNotehead(kOtherEntryNumber, 0, 2);  // another entry's record is not looked at
    FCNoteheadMod mod(kTessellaneVersion);

    ASSERT_TRUE(mod.SaveAt(Note(2)));

    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 1) << "the scan stops at the missing increment 0";
    EXPECT_EQ(Host().CallCount("FX_CreateEData"), 1);
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 0);
    EXPECT_EQ(StoredNoteID(kEntryNumber, 0), 2);
    EXPECT_EQ(mod._GetDataID().entryDetail.entryNumber, kEntryNumber);
    EXPECT_EQ(InciOf(mod), 0);
    EXPECT_TRUE(NoteDetailFlag());
    EXPECT_EQ(record.flags & ~entryflags::kNoteDetail, entryflags::kNote);

    // Now that the data ID names the stored record, Save writes it there again.
    mod.SetFontSize(30);
    // The data ID now names increment 0, so Save overwrites that record; byte 12 is the font size
    // (24 above, 30 now).
    EXPECT_TRUE(mod.Save());
    EXPECT_EQ((*Stored(kEntryNumber, 0))[12], 30);
}

// Increments 0 and 1 hold notes 1 and 3. Note 2 has none, so the scan reads 0 and 1, fails at 2,
// and the new record is created there, leaving no gap.
TEST_F(NoteheadModTest, SaveAtForANoteWithoutARecordAppendsTheEntrysNextIncrement) {
    StoreNotehead(kEntryNumber, 0, 1);
    StoreNotehead(kEntryNumber, 1, 3);
    FCNoteheadMod mod(kTessellaneVersion);

    ASSERT_TRUE(mod.SaveAt(Note(2)));

    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 3) << "increments 0, 1 and the missing 2";
    EXPECT_EQ(Host().CallCount("FX_CreateEData"), 1);
    EXPECT_EQ(InciOf(mod), 2) << "the increment the host gave";
    EXPECT_EQ(StoredNoteID(kEntryNumber, 0), 1);
    EXPECT_EQ(StoredNoteID(kEntryNumber, 1), 3);
    EXPECT_EQ(StoredNoteID(kEntryNumber, 2), 2);
}

// Note 1's record is at increment 1. The scan stops after two loads and FX_SaveEData overwrites it
// in place; no increment is created.
TEST_F(NoteheadModTest, SaveAtReplacesTheNotesOwnRecordWholeAtItsIncrement) {
    StoreNotehead(kEntryNumber, 0, 3);
    StoreNotehead(kEntryNumber, 1, 1);
    StoreNotehead(kEntryNumber, 2, 2);
    FCNoteheadMod mod(kTessellaneVersion);
    mod.SetCustomChar(0xFF61);

    ASSERT_TRUE(mod.SaveAt(Note(1)));

    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 2) << "increments 0 and 1 are loaded";
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 1);
    EXPECT_EQ(Host().CallCount("FX_CreateEData"), 0);
    EXPECT_EQ(InciOf(mod), 1);
    EXPECT_EQ(*Stored(kEntryNumber, 1), RecordBytes(mod)) << "percentage, font and reserved "
                                                             "bytes of the old record are gone";
    EXPECT_EQ(Store().Count(kTag), 3u);
    EXPECT_EQ(StoredNoteID(kEntryNumber, 0), 3);
    EXPECT_EQ(StoredNoteID(kEntryNumber, 2), 2);
    EXPECT_TRUE(NoteDetailFlag());
}

// The second SaveAt finds the first one's record at increment 0 and replaces it instead of
// appending a second.
TEST_F(NoteheadModTest, SavingTwiceAtTheSameNoteKeepsOneRecord) {
    FCNoteheadMod first(kTessellaneVersion);
    ASSERT_TRUE(first.SaveAt(Note(3)));
    FCNoteheadMod second(kTessellaneVersion);
    second.SetFontSize(24);
    ASSERT_TRUE(second.SaveAt(Note(3)));

    EXPECT_EQ(Store().Count(kTag), 1u);
    EXPECT_EQ(InciOf(second), 0);
    EXPECT_EQ(*Stored(kEntryNumber, 0), RecordBytes(second));
}

// Traces: note 1 is at increment 1 after loading 0 and 1; note 2 at 0 after one load; note 3 is
// absent, so 0, 1 and the empty 2 are loaded and -1 answered.
TEST_F(NoteheadModTest, ScanFindsTheIncrementOfTheNotesRecordOrAnswersMinusOne) {
    StoreNotehead(kEntryNumber, 0, 2);
    StoreNotehead(kEntryNumber, 1, 1);
    struct Case {
        std::int16_t noteID;
        std::int16_t increment;
        int loads;
    };
    for (const Case& c : {Case{1, 1, 2}, Case{2, 0, 1}, Case{3, -1, 3}}) {
        FCNoteheadMod mod(kTessellaneVersion);
        mod.SetFontSize(9);
        // Each case counts only its own loads.
        Host().ResetCallCounts();
        EXPECT_EQ(mod._ScanForNoteID(Note(c.noteID)), c.increment) << "note " << c.noteID;
        EXPECT_EQ(Host().CallCount("FX_LoadEData"), c.loads) << "note " << c.noteID;
        EXPECT_EQ(mod.GetFontSize(), 9) << "the scan loads into a work buffer";
        EXPECT_EQ(mod.GetNoteID(), 0);
    }
}

// Every load reports success but delivers no note ID, so none ever matches. The scan still stops
// after the last positive int16 increment, 0x7FFF, after 0x8000 loads.
TEST_F(NoteheadModTest, AHostThatAnswersEveryLoadDoesNotKeepTheScanGoing) {
    Host().SetRawResult("FX_LoadEData", 1);  // answers success and delivers nothing
    FCNoteheadMod mod(kTessellaneVersion);
    EXPECT_EQ(mod._ScanForNoteID(Note(1)), -1);
    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 0x8000) << "increments 0 to 0x7FFF, once each";
}

// Whether creating a new record or saving over an existing one is refused, SaveAt fails and leaves
// flag, data ID, loaded size and store as they were.
TEST_F(NoteheadModTest, ARefusedSaveLeavesNoteEntryAndObjectAsTheyWere) {
    struct Case {
        const char* what;
        simhost::RecordCall refused;
        bool hadRecord;
    };
    for (const Case& c : {Case{"create", simhost::RecordCall::kCreate, false},
                          Case{"save", simhost::RecordCall::kSave, true}}) {
        SCOPED_TRACE(c.what);
        // Resets host and entry so the second case does not see the first one's store or refused
        // calls.
        SetUp();
        if (c.hadRecord) StoreNotehead(kEntryNumber, 0, 1);
        const Bytes before = c.hadRecord ? *Stored(kEntryNumber, 0) : Bytes{};
        Host().Faults().FailRecordCall(c.refused, kTag);
        FCNoteheadMod mod(kTessellaneVersion);
        const EDataID idBefore = mod._GetDataID();

        EXPECT_FALSE(mod.SaveAt(Note(1)));

        EXPECT_FALSE(NoteDetailFlag());
        // Compares the whole EDataID byte for byte, so no part of it can change unseen.
        EXPECT_EQ(std::memcmp(&mod._GetDataID(), &idBefore, sizeof idBefore), 0);
        EXPECT_EQ(mod.GetLoadedSize(), 0);
        EXPECT_EQ(Store().Count(kTag), c.hadRecord ? 1u : 0u);
        if (c.hadRecord) {
            EXPECT_EQ(*Stored(kEntryNumber, 0), before);
        }
    }
}

// Once the entry's only record is erased the flag clears; the data ID keeps the entry with
// increment -1.
TEST_F(NoteheadModTest, EraseAtTheOnlyRecordDeletesItAndClearsTheFlag) {
    FCNoteheadMod mod(kTessellaneVersion);
    ASSERT_TRUE(mod.SaveAt(Note(2)));
    ASSERT_TRUE(NoteDetailFlag());

    ASSERT_TRUE(mod.EraseAt(Note(2)));

    EXPECT_EQ(Store().Count(kTag), 0u);
    EXPECT_FALSE(NoteDetailFlag());
    EXPECT_EQ(mod._GetDataID().entryDetail.entryNumber, kEntryNumber);
    EXPECT_EQ(InciOf(mod), -1);
}

// Erasing increment 1 of three moves note 3's record down to increment 1. Records remain, so the
// flag stays set.
TEST_F(NoteheadModTest, EraseAtOneOfSeveralKeepsTheIncrementsGaplessAndTheFlagSet) {
    StoreNotehead(kEntryNumber, 0, 1);
    StoreNotehead(kEntryNumber, 1, 2);
    StoreNotehead(kEntryNumber, 2, 3);
    // Set by hand to match the three records StoreNotehead wrote.
    record.flags |= entryflags::kNoteDetail;
    FCNoteheadMod mod(kTessellaneVersion);

    ASSERT_TRUE(mod.EraseAt(Note(2)));

    EXPECT_TRUE(NoteDetailFlag());
    EXPECT_EQ(Store().Count(kTag), 2u);
    EXPECT_EQ(StoredNoteID(kEntryNumber, 0), 1);
    EXPECT_EQ(StoredNoteID(kEntryNumber, 1), 3);
    EXPECT_EQ(mod._ScanForNoteID(Note(3)), 1) << "the note beyond the erased one is still found";
    EXPECT_EQ(mod._ScanForNoteID(Note(2)), -1);
}

TEST_F(NoteheadModTest, EraseAtWithoutARecordOrWithARefusingHostChangesNothing) {
    StoreNotehead(kEntryNumber, 0, 1);
    record.flags |= entryflags::kNoteDetail;
    FCNoteheadMod mod(kTessellaneVersion);

    // The note has no record: nothing to delete, and no increment to name.
    EXPECT_FALSE(mod.EraseAt(Note(3)));
    EXPECT_EQ(Host().CallCount("FX_DeleteEData"), 0);

    // From here on every delete under kTag is refused, so EraseAt of note 1 reaches FX_DeleteEData
    // once and fails.
    Host().Faults().FailRecordCall(simhost::RecordCall::kDelete, kTag);
    EXPECT_FALSE(mod.EraseAt(Note(1)));
    EXPECT_EQ(Host().CallCount("FX_DeleteEData"), 1);

    EXPECT_EQ(Store().Count(kTag), 1u);
    EXPECT_TRUE(NoteDetailFlag());
    EXPECT_EQ(InciOf(mod), 0) << "the data ID is left as constructed";
}

// Answers for the note's entry, not the note: a record for note 3 makes it true when asked with
// note 1.
TEST_F(NoteheadModTest, HasAnyModAnswersForTheNotesEntry) {
    FCNoteheadMod mod(kTessellaneVersion);
    EXPECT_FALSE(mod._HasAnyMod(Note(1)));
    StoreNotehead(kEntryNumber, 0, 3);
    EXPECT_TRUE(mod._HasAnyMod(Note(1)));
}

TEST_F(NoteheadModTest, ACloneCarriesEqualButSeparateRecordBytes) {
    StoreNotehead(kEntryNumber, 0, 2);
    FCNoteheadMod mod(kTessellaneVersion);
    // Loads the record StoreNotehead wrote, so the clone should carry percent 150 and a loaded
    // size of 20.
    ASSERT_TRUE(mod.Load(kEntryNumber, 0));

    std::unique_ptr<__FCBaseData> made(mod.CreateClone());
    auto* clone = dynamic_cast<FCNoteheadMod*>(made.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(RecordBytes(*clone), RecordBytes(mod));
    EXPECT_EQ(clone->_GetDataBlock(), &clone->_GetRecord());
    EXPECT_EQ(clone->GetLoadedSize(), 20);
    EXPECT_EQ(InciOf(*clone), 0);

    // The original keeps 150, so the clone's record is separate storage.
    clone->SetPercent(80);
    EXPECT_EQ(mod.GetPercent(), 150);
}

TEST_F(NoteheadModTest, TheCustomGlyphFlagLeavesTheOtherFlagBits) {
    // 0x80F0 has bit 0 clear. The custom-font setter toggles only that bit: 0x80F1, then back to
    // 0x80F0.
    StoreNotehead(kEntryNumber, 0, 1, 0x80F0);
    FCNoteheadMod mod(kTessellaneVersion);
    ASSERT_TRUE(mod.Load(kEntryNumber, 0));

    mod.SetUseCustomFont(true);
    EXPECT_TRUE(mod.GetUseCustomFont());
    EXPECT_EQ(std::uint16_t{mod._GetRecord().flags}, 0x80F1);
    mod.SetUseCustomFont(false);
    EXPECT_FALSE(mod.GetUseCustomFont());
    EXPECT_EQ(std::uint16_t{mod._GetRecord().flags}, 0x80F0);
}

}  // namespace
