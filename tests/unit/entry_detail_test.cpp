// Entry details: records keyed by an entry number and an increment 0, 1, 2 ...,
// walked by increment, created as a new increment, and announced by a flag of
// their entry.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "console_lines.h"
#include "hostbind.h"
#include "simhost.h"
#include "tessellane_core.h"
#include "tessellane_entrydetail.h"
#include "tessellane_noteentries.h"

namespace {

using simhost::Host;

// Each test's SetUp gives this tag the entry-detail key layout, so the store keys these records by
// entry number and increment.
constexpr std::uint32_t kProbeTag = 0x7A454454;  // 'zEDT', a tag no host record uses
constexpr std::int32_t kEntryNumber = 41;

// Three 16-bit fields, 6 bytes in all. StoreProbe fills the first two, and StoredFirst reads only
// the first.
struct ProbeRecord {
    std::int16_t first;
    std::int16_t second;
    std::int16_t third;
};

// The smallest concrete entry detail: a 6-byte record inside the object.
class ProbeDetail : public __FCEntryDetail {
  public:
    // _dataBlock points at the object's own record, the same address Allocate returns. Loads fill
    // `record` directly, and saves write from it.
    ProbeDetail() : __FCEntryDetail(kTessellaneVersion) { _dataBlock = &record; }
    const char* ClassName() override { return "ProbeDetail"; }
    std::uint32_t Tag() override { return kProbeTag; }
    std::uint32_t DataSize() override { return sizeof record; }
    void* Allocate() override { return &record; }
    __FCBaseData* CreateObject(std::uint32_t) override { return new ProbeDetail; }
    // Reads the data ID the base class keeps. Tests use it to see which entry and increment a load
    // or save left it naming.
    std::int16_t EntryNumberInci() const { return _dataid.entryDetail.inci; }
    std::int32_t DataIDEntryNumber() const { return _dataid.entryDetail.entryNumber; }
    ProbeRecord record{};
};

// A detail announced by another bit of the entry flags, as articulations are.
class OtherFlagDetail : public ProbeDetail {
  public:
    // Sets the articulation bit instead of the note-detail bit. The test below checks that SaveNew
    // goes through this override rather than a fixed flag.
    void _SetEntryFlag(FCNoteEntry* entry, bool state) override {
        entry->_SetEntryFlagBits(entryflags::kArticulation, state);
    }
};

simhost::RecordStore& Store() {
    return Host().Document().Records();
}

// Builds the key from EntryDetailDataID, the same ID the detail uses. Records put here are
// therefore the ones Load and LoadFirst find.
simhost::RecordKey KeyAt(std::int32_t entryNumber, std::int16_t inci) {
    EDataID id = EntryDetailDataID(entryNumber, inci);
    return Store().KeyOf(kProbeTag, id);
}

// Writes the struct's raw bytes as the record. For example, StoreProbe(41, 2, 12) stores {12, 13,
// 0} under entry 41, increment 2.
void StoreProbe(std::int32_t entryNumber, std::int16_t inci, std::int16_t first) {
    const ProbeRecord record{first, static_cast<std::int16_t>(first + 1), 0};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    Store().Put(KeyAt(entryNumber, inci), simhost::RecordBytes(bytes, bytes + sizeof record));
}

// Returns -1 when no record exists or it is shorter than 6 bytes. Every value the tests store is 5
// or more, so -1 always means nothing was stored there.
std::int16_t StoredFirst(std::int32_t entryNumber, std::int16_t inci) {
    const simhost::RecordBytes* bytes = Store().Find(KeyAt(entryNumber, inci));
    if (bytes == nullptr || bytes->size() < sizeof(ProbeRecord)) return -1;
    ProbeRecord record{};
    std::memcpy(&record, bytes->data(), sizeof record);
    return record.first;
}

class EntryDetailTest : public testing::Test {
  protected:
    // The entry is number 41, a stem-up note with one note of ID 1. Its note-detail bit starts
    // clear, so the SaveNew tests can see who sets it.
    void SetUp() override {
        Host().Reset();
        Store().SetKeyLayout(kProbeTag, simhost::KeyLayout::kEntryDetail);
        record.entryNumber = kEntryNumber;
        record.flags = entryflags::kNote | entryflags::kStemUp;
        record.noteCount = 1;
        record.notes[0].noteID = 1;
        // The entry wraps `record` by pointer. Flag changes made through it show up in
        // record.flags, which is what NoteDetailFlag reads.
        entry = std::make_unique<FCNoteEntry>(&record, nullptr, nullptr);
    }

    // Note() belongs to entry 41, so _HasAnyMod on it looks at entry 41's increment 0.
    FCNote* Note() { return entry->GetNoteAt(0); }
    bool NoteDetailFlag() const { return (record.flags & entryflags::kNoteDetail) != 0; }

    EXENTRY record{};
    std::unique_ptr<FCNoteEntry> entry;
};

// Stores increments 0 to 2 of entry 41 and one record of entry 42. The walk must stop at the
// missing increment 3 and never reach entry 42.
TEST_F(EntryDetailTest, WalksTheIncrementsOfTheConnectedEntryAndStopsAtTheFirstMissing) {
    for (std::int16_t inci = 0; inci < 3; ++inci) StoreProbe(kEntryNumber, inci, 10 + inci);
    StoreProbe(kEntryNumber + 1, 0, 99);  // another entry's record is not reached
    ProbeDetail detail;
    detail.SetConnectNoteEntry(entry.get());

    std::vector<std::int16_t> seen;
    for (bool loaded = detail.LoadFirst(); loaded; loaded = detail.LoadNext()) {
        seen.push_back(detail.record.first);
    }

    EXPECT_EQ(seen, (std::vector<std::int16_t>{10, 11, 12}));
    EXPECT_EQ(detail.DataIDEntryNumber(), kEntryNumber);
    EXPECT_EQ(detail.EntryNumberInci(), 2) << "the data ID names the last record found";
    EXPECT_EQ(detail.GetLoadedSize(), 0);
    // Four loads: increments 0, 1 and 2 succeed and increment 3 fails. Each step is a load of the
    // next increment.
    EXPECT_EQ(Host().CallCount("FX_LoadEData"), 4);
    EXPECT_EQ(Host().CallCount("FX_NextEData"), 0) << "the host is not asked for a next record";
    EXPECT_FALSE(detail.Save()) << "after the failed step nothing is loaded";
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 0);
}

// With no entry connected there is no entry number to build a key from, so the host is never
// called.
TEST_F(EntryDetailTest, LoadFirstWithoutAConnectedEntryAsksTheHostNothing) {
    StoreProbe(kEntryNumber, 0, 10);
    ProbeDetail detail;
    EXPECT_FALSE(detail.LoadFirst());
    EXPECT_EQ(Host().TotalCalls(), 0);
}

// Increments 0 and 1 exist, so the host's new increment is 2. The record loaded from increment 0
// keeps its stored value of 10.
TEST_F(EntryDetailTest, SaveNewAsksForANewIncrementAndSetsTheEntrysNoteDetailFlag) {
    StoreProbe(kEntryNumber, 0, 10);
    StoreProbe(kEntryNumber, 1, 11);
    ProbeDetail detail;
    detail.SetConnectNoteEntry(entry.get());
    ASSERT_TRUE(detail.LoadFirst());  // the data ID names increment 0
    detail.record.first = 77;

    ASSERT_TRUE(detail.SaveNew());

    EXPECT_EQ(detail.EntryNumberInci(), 2) << "the increment the host gave";
    EXPECT_EQ(StoredFirst(kEntryNumber, 2), 77);
    EXPECT_EQ(StoredFirst(kEntryNumber, 0), 10) << "the loaded record is not overwritten";
    EXPECT_TRUE(NoteDetailFlag());
    EXPECT_EQ(record.flags & ~entryflags::kNoteDetail, entryflags::kNote | entryflags::kStemUp);
    EXPECT_EQ(Host().CallCount("FX_CreateEData"), 1);
}

// The failed Load still leaves the data ID naming entry 41. With nothing stored for that entry,
// the new increment is 0.
TEST_F(EntryDetailTest, SaveNewOfAnUnloadedObjectStoresItsRecordAsIncrementZero) {
    ProbeDetail detail;
    detail.SetConnectNoteEntry(entry.get());
    EXPECT_FALSE(detail.Load(kEntryNumber, 0));  // nothing stored, but the key names the entry
    detail.record.first = 5;
    record.flags |= entryflags::kNoteDetail;

    ASSERT_TRUE(detail.SaveNew());
    EXPECT_EQ(detail.EntryNumberInci(), 0);
    EXPECT_EQ(StoredFirst(kEntryNumber, 0), 5);
    EXPECT_TRUE(NoteDetailFlag()) << "a flag already set stays set";
}

// The injected fault refuses the create call for this tag. The data ID stays at increment 0, the
// flag stays clear, and only the one stored record remains.
TEST_F(EntryDetailTest, RefusedOrUnconnectedSaveNewChangesNeitherFlagNorDataID) {
    ProbeDetail detail;
    detail.SetConnectNoteEntry(entry.get());
    StoreProbe(kEntryNumber, 0, 10);
    ASSERT_TRUE(detail.LoadFirst());

    Host().Faults().FailRecordCall(simhost::RecordCall::kCreate, kProbeTag);
    EXPECT_FALSE(detail.SaveNew());
    EXPECT_EQ(detail.EntryNumberInci(), 0);
    EXPECT_FALSE(NoteDetailFlag());
    EXPECT_EQ(Store().Count(kProbeTag), 1u);

    // Without an entry to announce it the record would stay unseen: refused
    // before the host is asked.
    ProbeDetail unconnected;
    // Counts are reset so that only calls made by the unconnected SaveNew are counted.
    Host().ResetCallCounts();
    EXPECT_FALSE(unconnected.SaveNew());
    EXPECT_EQ(Host().TotalCalls(), 0);
}

TEST_F(EntryDetailTest, SaveNewSetsTheFlagTheRecordClassAnnouncesItsDetailsBy) {
    OtherFlagDetail detail;
    detail.SetConnectNoteEntry(entry.get());
    ASSERT_TRUE(detail.SaveNew());
    EXPECT_TRUE(entry->IsArticulationFlag());
    EXPECT_FALSE(NoteDetailFlag());
}

// An object that was never loaded is refused before any save call reaches the host.
TEST_F(EntryDetailTest, SaveAsWritesExactlyTheGivenKeyAndOnlyALoadedRecord) {
    ProbeDetail unloaded;
    EXPECT_FALSE(unloaded.SaveAs(kEntryNumber, 0));
    EXPECT_EQ(Host().CallCount("FX_SaveEData"), 0);

    StoreProbe(kEntryNumber, 0, 10);
    StoreProbe(kEntryNumber + 1, 0, 20);
    ProbeDetail detail;
    ASSERT_TRUE(detail.Load(kEntryNumber, 0));
    detail.record.first = 30;

    // The record is written under entry 42, and entry 41's stored record keeps 10. The data ID
    // moves to the key that was written.
    ASSERT_TRUE(detail.SaveAs(kEntryNumber + 1, 0));
    EXPECT_EQ(StoredFirst(kEntryNumber + 1, 0), 30);
    EXPECT_EQ(StoredFirst(kEntryNumber, 0), 10);
    EXPECT_EQ(detail.DataIDEntryNumber(), kEntryNumber + 1);
}

// Entry 42 is loaded first, so the object holds a record of its own. _HasAnyMod still answers only
// for the note's entry 41.
TEST_F(EntryDetailTest, HasAnyModLooksAtIncrementZeroOfTheNotesEntryOnly) {
    ProbeDetail detail;
    StoreProbe(kEntryNumber + 1, 0, 20);
    ASSERT_TRUE(detail.Load(kEntryNumber + 1, 0));  // what the object holds does not count

    EXPECT_FALSE(detail._HasAnyMod(Note()));
    StoreProbe(kEntryNumber, 0, 10);
    EXPECT_TRUE(detail._HasAnyMod(Note()));
    EXPECT_FALSE(detail._HasAnyMod(nullptr));

    EXPECT_EQ(detail.record.first, 20) << "the object's own record is untouched";
    EXPECT_EQ(detail.DataIDEntryNumber(), kEntryNumber + 1);
    // The loaded size is still the 6 bytes of the earlier Load, so _HasAnyMod loads nothing into
    // the object.
    EXPECT_EQ(detail.GetLoadedSize(), static_cast<std::int32_t>(sizeof(ProbeRecord)));
}

TEST_F(EntryDetailTest, SetEntryFlagChangesOnlyTheNoteDetailBit) {
    ProbeDetail detail;
    const std::uint32_t others = record.flags;
    // Setting the bit and then clearing it must return the flags to exactly their original value.
    detail._SetEntryFlag(entry.get(), true);
    EXPECT_EQ(record.flags, others | entryflags::kNoteDetail);
    detail._SetEntryFlag(entry.get(), false);
    EXPECT_EQ(record.flags, others);
    detail._SetEntryFlag(nullptr, true);  // no entry: nothing to change, no crash
}

TEST_F(EntryDetailTest, DebugDumpAddsEntryNumberAndIncrement) {
    ProbeDetail detail;
    // -70000 does not fit in 16 bits, so the dump shows whether the entry number is kept whole.
    // The increment 3 is stored, but nothing is loaded.
    detail.Load(-70000, 3);  // not stored: the key stays, nothing is loaded
    const auto lines = ConsoleLines([&] { detail.DebugDump(); });
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "======== DebugDump === Class Name: ProbeDetail ========");
    EXPECT_EQ(lines[2], "Loaded size:  0");
    EXPECT_EQ(lines[3], "_dataid.entryDetail.entryNumber:  -70000");
    EXPECT_EQ(lines[4], "_dataid.entryDetail.inci:  3");
}

}  // namespace
