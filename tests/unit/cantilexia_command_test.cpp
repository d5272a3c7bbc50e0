// The plug-in's command end to end: FinaleExtensionInvoke with a region of a
// simulated document, and the notehead modifications and entry flags it
// leaves in the document.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cantilexia_changer.h"
#include "document_builder.h"
#include "hostbind.h"
#include "region_support.h"
#include "sim_tags.h"
#include "simhost.h"
#include "zvcantilexia.h"

namespace {

using simhost::CellLayer;
using simhost::DocumentBuilder;
using simhost::Host;
using simhost::NoteSpec;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kNoteheadTag = simhost::tags::kNoteheadMod;
constexpr std::int16_t kCantilexiaFont = 41;
constexpr std::int32_t kMeasureEnd = 0x7FFFFFFF;

constexpr std::uint32_t kEnglish = 0;
constexpr std::uint32_t kNorthernEuropean = 1;

std::uint32_t Invoke(std::uint32_t command, EREGION region) {
    return FinaleExtensionInvoke(0, command, &region, 0);
}

EREGION Region(std::int16_t startMeasure, std::int32_t startPosition, std::int16_t endMeasure,
               std::int32_t endPosition, std::int16_t startSlot, std::int16_t endSlot) {
    return MakeRegion(startMeasure, startPosition, endMeasure, endPosition, startSlot, endSlot);
}

// The entry's notehead modifications, increment 0 upward.
std::vector<Bytes> NoteheadsOf(std::int32_t entryNumber) {
    const simhost::RecordStore& store = Host().Document().Records();
    std::vector<Bytes> records;
    for (std::int16_t inci = 0;; ++inci) {
        const Bytes* record =
            store.Find(store.KeyOf(kNoteheadTag, EntryDetailDataID(entryNumber, inci)));
        if (record == nullptr) return records;
        records.push_back(*record);
    }
}

void PutWord(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::int16_t NoteIDOf(const Bytes& record) {
    return static_cast<std::int16_t>(record[0] | (record[1] << 8));
}

// The 20 bytes the command writes for a note: its ID, 100 percent, 0, the
// character 0xFF00 plus the glyph code, the custom-glyph flag, the host's
// number of "Finale Cantilexia", 24 points, zeros.
Bytes LetterNotehead(std::int16_t noteID, std::uint8_t code) {
    Bytes bytes(20, 0);
    PutWord(bytes, 0, static_cast<std::uint16_t>(noteID));
    PutWord(bytes, 2, 100);
    PutWord(bytes, 6, static_cast<std::uint16_t>(0xFF00 | code));
    PutWord(bytes, 8, 0x0001);
    PutWord(bytes, 10, static_cast<std::uint16_t>(kCantilexiaFont));
    PutWord(bytes, 12, 24);
    return bytes;
}

// A notehead modification left by someone else: every byte set.
Bytes ForeignNotehead(std::int16_t noteID) {
    Bytes bytes(20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    PutWord(bytes, 0, static_cast<std::uint16_t>(noteID));
    PutWord(bytes, 2, 150);
    PutWord(bytes, 10, 2);
    return bytes;
}

const EXENTRY& StoredEntry(std::int32_t entryNumber) {
    static const EXENTRY none{};
    const auto where = Host().Document().CellOfEntry(entryNumber);
    if (!where) return none;
    for (const EXENTRY& entry : Host().Document().Entries(*where)) {
        if (entry.entryNumber == entryNumber) return entry;
    }
    return none;
}

bool HasNoteDetailFlag(std::int32_t entryNumber) {
    return (StoredEntry(entryNumber).flags & entryflags::kNoteDetail) != 0;
}

class CantilexiaCommand : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        // The font has a number of this document's own, not the usual one.
        DocumentBuilder().Font(23, "Arial Narrow").Font(kCantilexiaFont, "Finale Cantilexia");
    }
    void TearDown() override {
        EXPECT_EQ(Host().LiveFrameCount(), 0);
        Host().Reset();
    }
};

// One entry of the table score with the glyph codes its notes must get.
struct ScoredEntry {
    std::int16_t staff;
    std::int16_t measure;
    std::int16_t duration;
    std::vector<NoteSpec> notes;  // none: a rest
    std::vector<std::uint8_t> english;
    std::vector<std::uint8_t> northern;
};

// Keys: C major, D major, B-flat major, E minor. Displacements count steps
// from the tonic of the measure's key.
const std::vector<ScoredEntry>& TableScore() {
    static const std::vector<ScoredEntry> score = {
        {1, 1, 1024, {{0}}, {103}, {103}},                             // C
        {1, 1, 1024, {{-1}}, {100}, {90}},                             // B
        {1, 1, 1024, {{-1, 1}}, {101}, {207}},                         // B sharp
        {1, 1, 1024, {{-1, -1}}, {102}, {100}},                        // B flat
        {2, 1, 2048, {{-7}, {-5}, {-3}}, {75, 81, 87}, {75, 81, 87}},  // C E G
        {2, 1, 1024, {}, {}, {}},                                      // rest
        {2, 1, 1024, {{-6, 2}}, {207}, {207}},                         // D double sharp
        {1, 2, 4096, {{2}}, {64}, {64}},                               // F sharp
        {2, 2, 3072, {{2, -1}}, {84}, {84}},                           // F natural
        {2, 2, 512, {{-1}}, {104}, {104}},                             // C sharp
        {2, 2, 512, {{-1, -2}}, {105}, {105}},                         // C flat
        {1, 3, 2048, {{0}}, {74}, {72}},                               // B flat
        {1, 3, 2048, {{7, 1}}, {72}, {91}},                            // B
        {2, 3, 4096, {{-7}}, {53}, {51}},                              // B flat
        {1, 4, 8192, {{4}}, {51}, {92}},                               // B
        {2, 4, 1024, {{1}}, {113}, {113}},                             // F sharp
        {2, 4, 1024, {{6, 1}}, {107}, {107}},                          // D sharp
        {2, 4, 2048, {{4, 0}, {6, 1}}, {72, 79}, {91, 79}},            // B D sharp
    };
    return score;
}

// Builds the table score; answers the entry number of each row.
std::vector<std::int32_t> BuildTableScore() {
    DocumentBuilder builder;
    builder.Staves({1, 2}).Measures({0x0000, 0x0002, 0x00FE, 0x0101});
    std::vector<std::int32_t> numbers;
    for (const ScoredEntry& row : TableScore()) {
        builder.At(row.staff, row.measure).Entry(simhost::EntrySpec(row.duration).Notes(row.notes));
        numbers.push_back(builder.LastEntryNumber());
    }
    return numbers;
}

EREGION WholeTableScore() {
    return Region(1, 0, 4, kMeasureEnd, 1, 2);
}

// Every note gets exactly its record: English glyphs from command 0,
// Northern European ones from command 1, whatever else the index holds in
// its high bits; every other index is English.
TEST_F(CantilexiaCommand, EveryNoteGetsItsLetterNotehead) {
    const std::pair<std::uint32_t, bool> commands[] = {
        {0, false}, {1, true}, {2, false}, {0xFFFF, false}, {0x00010000, false}, {0x00050001, true},
    };
    for (const auto& [index, northern] : commands) {
        SCOPED_TRACE(testing::Message() << "command index " << index);
        SetUp();
        const std::vector<std::int32_t> numbers = BuildTableScore();
        EXPECT_EQ(Invoke(index, WholeTableScore()), 1u);
        for (std::size_t row = 0; row < numbers.size(); ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            const ScoredEntry& entry = TableScore()[row];
            const std::vector<std::uint8_t>& codes = northern ? entry.northern : entry.english;
            const EXENTRY& stored = StoredEntry(numbers[row]);
            std::vector<Bytes> expected;
            for (std::size_t k = 0; k < codes.size(); ++k) {
                expected.push_back(LetterNotehead(stored.notes[k].noteID, codes[k]));
            }
            EXPECT_EQ(NoteheadsOf(numbers[row]), expected);
            EXPECT_EQ(HasNoteDetailFlag(numbers[row]), !entry.notes.empty());
        }
    }
}

// The second command rewrites every note's record in place: one record per
// note stays, and only the B, B-flat and B-sharp glyphs differ.
TEST_F(CantilexiaCommand, RunningAgainReplacesEachNotesRecord) {
    const std::vector<std::int32_t> numbers = BuildTableScore();
    ASSERT_EQ(Invoke(kEnglish, WholeTableScore()), 1u);
    std::vector<std::vector<Bytes>> english;
    for (const std::int32_t number : numbers) english.push_back(NoteheadsOf(number));

    ASSERT_EQ(Invoke(kEnglish, WholeTableScore()), 1u);
    for (std::size_t row = 0; row < numbers.size(); ++row) {
        EXPECT_EQ(NoteheadsOf(numbers[row]), english[row]) << "row " << row;
    }

    ASSERT_EQ(Invoke(kNorthernEuropean, WholeTableScore()), 1u);
    for (std::size_t row = 0; row < numbers.size(); ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        const ScoredEntry& entry = TableScore()[row];
        const std::vector<Bytes> after = NoteheadsOf(numbers[row]);
        ASSERT_EQ(after.size(), english[row].size());
        for (std::size_t k = 0; k < after.size(); ++k) {
            const bool isB = entry.english[k] >= 100 && entry.english[k] <= 102;
            const bool isBOfClass = isB || (entry.english[k] >= 72 && entry.english[k] <= 74) ||
                                    (entry.english[k] >= 51 && entry.english[k] <= 53);
            EXPECT_EQ(after[k] != english[row][k], isBOfClass) << "note " << k;
            EXPECT_EQ(after[k][6], entry.northern[k]) << "note " << k;
        }
    }
}

// A note that already had a notehead modification, in another font and
// size, gets the whole record replaced, wherever it lies among the entry's
// records; the other notes' records are replaced in their places too.
TEST_F(CantilexiaCommand, ForeignNoteheadIsReplacedWhole) {
    DocumentBuilder builder;
    builder.Staves({1}).Measures({0x0000});
    builder.At(1, 1).Entry(simhost::EntrySpec(1024)
                               .Notes({{0, 0, 1}, {2, 0, 2}, {4, 0, 3}})
                               .Flags(entryflags::kNoteDetail));
    const std::int32_t chord = builder.LastEntryNumber();
    builder.Record(kNoteheadTag, EntryDetailDataID(chord, 0), ForeignNotehead(3));
    builder.Record(kNoteheadTag, EntryDetailDataID(chord, 1), ForeignNotehead(1));

    ASSERT_EQ(Invoke(kEnglish, Region(1, 0, 1, kMeasureEnd, 1, 1)), 1u);

    // Notes 3 (G) and 1 (C) keep their increments; note 2 (E) gets a new one.
    const std::vector<Bytes> expected = {LetterNotehead(3, 115), LetterNotehead(1, 103),
                                         LetterNotehead(2, 109)};
    EXPECT_EQ(NoteheadsOf(chord), expected);
    EXPECT_TRUE(HasNoteDetailFlag(chord));
}

// Entries of the first and last measure outside the region's positions, staves
// outside its slots, a hidden layer and rests keep what they had; a shown
// second layer is changed.
TEST_F(CantilexiaCommand, LeavesWhatLiesOutsideTheRegion) {
    DocumentBuilder builder;
    builder.Staves({1, 2, 3}).Measures(3, 0x0000).Layers(4).HideLayer(1);
    std::vector<std::pair<std::int32_t, bool>> entries;  // entry number, changed
    for (std::int16_t staff = 1; staff <= 3; ++staff) {
        for (std::int16_t measure = 1; measure <= 3; ++measure) {
            builder.At(staff, measure);
            for (std::int32_t position = 0; position < 4096; position += 1024) {
                builder.Note(1024, {{static_cast<std::int16_t>(position / 1024)}});
                const bool inside = staff <= 2 && !(measure == 1 && position < 1024) &&
                                    !(measure == 3 && position > 2048);
                entries.emplace_back(builder.LastEntryNumber(), inside);
            }
            builder.Rest(1024);
            entries.emplace_back(builder.LastEntryNumber(), false);
            builder.At(staff, measure, 1).Note(2048, {{1}});  // hidden
            entries.emplace_back(builder.LastEntryNumber(), false);
            builder.At(staff, measure, 2).Note(4096, {{2}});
            entries.emplace_back(builder.LastEntryNumber(), staff <= 2 && measure > 1);
        }
    }
    std::vector<EXENTRY> before;
    for (const auto& [number, changed] : entries) before.push_back(StoredEntry(number));

    ASSERT_EQ(Invoke(kEnglish, Region(1, 1024, 3, 2048, 1, 2)), 1u);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [number, changed] = entries[i];
        SCOPED_TRACE(testing::Message() << "entry " << number);
        EXPECT_EQ(NoteheadsOf(number).size(), changed ? 1u : 0u);
        EXPECT_EQ(HasNoteDetailFlag(number), changed);
        if (!changed && (before[i].flags & entryflags::kNote) != 0) {
            EXPECT_EQ(std::memcmp(&StoredEntry(number), &before[i], sizeof(EXENTRY)), 0);
        }
    }
}

// What the host sees for each note: three measure loads (the letter, then
// the alteration, which asks for the letter again), one font lookup, the
// scan of the entry's notehead records up to the note's own or the first
// missing increment, and one create (or save over the note's own record).
// Nothing else depends on the number of notes.
TEST_F(CantilexiaCommand, HostCallsPerNote) {
    struct Call {
        std::string function;
        std::uint32_t tag = 0;  // for record calls
        bool operator==(const Call&) const = default;
    };
    // The host calls of the command on one chord of `notes` notes, which
    // have notehead records of their own (note k at increment k) or none.
    const auto runOnChord = [](int notes, bool ownRecords) {
        Host().Reset();
        DocumentBuilder builder;
        builder.Font(23, "Arial Narrow").Font(kCantilexiaFont, "Finale Cantilexia");
        builder.Staves({1}).Measures({0x0002});
        std::vector<NoteSpec> chord;
        for (int k = 0; k < notes; ++k) chord.emplace_back(static_cast<std::int16_t>(k));
        builder.At(1, 1).Entry(
            simhost::EntrySpec(1024).Notes(chord).Flags(ownRecords ? entryflags::kNoteDetail : 0));
        for (int k = 0; ownRecords && k < notes; ++k) {
            builder.Record(
                kNoteheadTag,
                EntryDetailDataID(builder.LastEntryNumber(), static_cast<std::int16_t>(k)),
                ForeignNotehead(static_cast<std::int16_t>(k + 1)));
        }
        Host().SetCallLogging(true);
        EXPECT_EQ(Invoke(kEnglish, Region(1, 0, 1, kMeasureEnd, 1, 1)), 1u);
        std::vector<Call> calls;
        for (const simhost::CallRecord& record : Host().CallLog()) {
            Call call{record.function};
            if (record.function.find("EData") != std::string::npos) {
                call.tag = static_cast<std::uint32_t>(record.arguments[0]);
            }
            calls.push_back(call);
        }
        return calls;
    };
    const Call measureLoad{"FX_LoadEData", simhost::tags::kMeasure};
    const Call fontLookup{"FX_FontNameToNum"};
    const Call noteheadLoad{"FX_LoadEData", kNoteheadTag};
    // Note k finds its record at increment k, or none after the k records of
    // the notes before it: k + 1 loads either way.
    const auto perNote = [&](int notes, const Call& store) {
        std::vector<Call> calls;
        for (int k = 0; k < notes; ++k) {
            calls.insert(calls.end(), {measureLoad, measureLoad, measureLoad, fontLookup});
            calls.insert(calls.end(), static_cast<std::size_t>(k + 1), noteheadLoad);
            calls.push_back(store);
        }
        return calls;
    };
    // The calls before and after the notes' own.
    const auto around = [&](const std::vector<Call>& calls, std::size_t notesCalls) {
        const auto first = std::find(calls.begin(), calls.end(), measureLoad);
        const auto start = static_cast<std::size_t>(first - calls.begin());
        std::pair<std::vector<Call>, std::vector<Call>> split;
        if (start + notesCalls > calls.size()) return split;
        split.first.assign(calls.begin(), first);
        split.first.insert(split.first.end(), first + static_cast<std::ptrdiff_t>(notesCalls),
                           calls.end());
        split.second.assign(first, first + static_cast<std::ptrdiff_t>(notesCalls));
        return split;
    };

    const Call create{"FX_CreateEData", kNoteheadTag};
    const Call save{"FX_SaveEData", kNoteheadTag};
    const auto [aroundOne, oneNote] = around(runOnChord(1, false), perNote(1, create).size());
    EXPECT_EQ(oneNote, perNote(1, create));
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "notes with records" : "notes without records");
        const std::vector<Call> expected = perNote(3, own ? save : create);
        const auto [aroundThree, threeNotes] = around(runOnChord(3, own), expected.size());
        EXPECT_EQ(threeNotes, expected);
        EXPECT_EQ(aroundThree, aroundOne);
    }
}

// A note whose record the host refuses keeps what it had and does not flag
// its entry; the walk goes on with the next notes and entries.
TEST_F(CantilexiaCommand, RefusedSaveLeavesTheNoteAndTheWalkGoesOn) {
    DocumentBuilder builder;
    builder.Staves({1}).Measures({0x0000});
    builder.At(1, 1).Note(1024, {{0}});
    const std::int32_t refusedCreate = builder.LastEntryNumber();
    builder.Entry(simhost::EntrySpec(1024).Notes({{1}, {2}}).Flags(entryflags::kNoteDetail));
    const std::int32_t refusedSave = builder.LastEntryNumber();
    builder.Record(kNoteheadTag, EntryDetailDataID(refusedSave, 0), ForeignNotehead(1));
    builder.Note(1024, {{3}});
    const std::int32_t after = builder.LastEntryNumber();
    Host().Faults().FailRecordCall(simhost::RecordCall::kCreate, kNoteheadTag,
                                   EntryDetailDataID(refusedCreate, -1));
    Host().Faults().FailRecordCall(simhost::RecordCall::kSave, kNoteheadTag,
                                   EntryDetailDataID(refusedSave, 0));

    ASSERT_EQ(Invoke(kEnglish, Region(1, 0, 1, kMeasureEnd, 1, 1)), 1u);

    EXPECT_TRUE(NoteheadsOf(refusedCreate).empty());
    EXPECT_FALSE(HasNoteDetailFlag(refusedCreate));
    // Note 1 keeps the record it had; note 2 of the same entry gets its own.
    const std::vector<Bytes> chord = NoteheadsOf(refusedSave);
    ASSERT_EQ(chord.size(), 2u);
    EXPECT_EQ(chord[0], ForeignNotehead(1));
    EXPECT_EQ(chord[1], LetterNotehead(2, 109));
    EXPECT_TRUE(HasNoteDetailFlag(refusedSave));
    EXPECT_EQ(NoteheadsOf(after), std::vector<Bytes>{LetterNotehead(1, 112)});
    EXPECT_TRUE(HasNoteDetailFlag(after));
}

// Apart from the notehead records and note-detail flags of the region's
// notes, and the note record that saving gives the rests of the cells it
// saved, the document is as it was; every frame is given back.
TEST_F(CantilexiaCommand, ChangesNothingElseAndGivesEveryFrameBack) {
    DocumentBuilder builder;
    builder.Staves({1, 2, 3}).Measures({0x0000, 0x0002, 0x00FE}).Layers(3).HideLayer(2);
    for (std::int16_t staff = 1; staff <= 3; ++staff) {
        for (std::int16_t measure = 1; measure <= 3; ++measure) {
            builder.At(staff, measure).Note(1024, {{0}, {2}}).Rest(1024).Note(2048, {{-3, 1}});
            builder.At(staff, measure, 1).Note(4096, {{5}});
            builder.At(staff, measure, 2).Note(4096, {{6}});
        }
    }
    const EREGION region = Region(1, 1024, 3, 1024, 1, 2);
    const std::int32_t framesBefore = LoadedTGFCounter;
    simhost::SimDocument expected = Host().Document();

    ASSERT_EQ(Invoke(kEnglish, region), 1u);

    EXPECT_EQ(LoadedTGFCounter, framesBefore);
    EXPECT_EQ(Host().LiveFrameCount(), 0);
    simhost::RecordStore& records = expected.Records();
    for (const auto& [where, entries] : Host().Document().AllEntries()) {
        const bool savedCell = where.staff <= 2 && where.layer != 2;
        std::vector<EXENTRY> cell = expected.Entries(where);
        for (EXENTRY& entry : cell) {
            const bool inside = savedCell && !(where.measure == 1 && entry.position < 1024) &&
                                !(where.measure == 3 && entry.position > 1024);
            if ((entry.flags & entryflags::kNote) == 0) {
                // Saving gives a rest its placeholder note record.
                if (savedCell) {
                    entry.flags |= entryflags::kRestGivenNoteRecord;
                    entry.noteCount = 1;
                    entry.notes[0].flags = noteflags::kNew;
                }
                continue;
            }
            if (!inside) continue;
            entry.flags |= entryflags::kNoteDetail;
            const std::vector<Bytes> written = NoteheadsOf(entry.entryNumber);
            EXPECT_EQ(written.size(), static_cast<std::size_t>(entry.noteCount));
            for (std::size_t k = 0; k < written.size(); ++k) {
                EXPECT_EQ(NoteIDOf(written[k]), entry.notes[k].noteID);
                records.Put(
                    records.KeyOf(kNoteheadTag, EntryDetailDataID(entry.entryNumber,
                                                                  static_cast<std::int16_t>(k))),
                    written[k]);
            }
        }
        std::string problem;
        ASSERT_TRUE(expected.StoreEntries(where, cell, problem)) << problem;
    }
    EXPECT_EQ(Host().Document().Snapshot(), expected.Snapshot());
}

// An exception that comes up through the walk stops at the entry point,
// which answers 1; the frames loaded on the way are all given back.
TEST_F(CantilexiaCommand, ExceptionStopsAtTheEntryPoint) {
    const std::vector<std::int32_t> numbers = BuildTableScore();
    const std::int32_t framesBefore = LoadedTGFCounter;
    for (const char* function :
         {"FX_FontNameToNum", "FX_LoadEData", "FX_CreateEData", "FX_SaveTGF"}) {
        SCOPED_TRACE(function);
        Host().ThrowOnNextCall(function);
        EXPECT_EQ(Invoke(kEnglish, WholeTableScore()), 1u);
        EXPECT_EQ(Host().LiveFrameCount(), 0);
        EXPECT_EQ(LoadedTGFCounter, framesBefore);
        // The host call the exception left is no longer counted as running.
        EXPECT_EQ(simhost::HostCallDepth(), 0);
    }
    // The host is left usable: the command runs through afterwards.
    EXPECT_EQ(Invoke(kEnglish, WholeTableScore()), 1u);
    EXPECT_EQ(NoteheadsOf(numbers.front()), std::vector<Bytes>{LetterNotehead(1, 103)});
}

// Without a region record there is nothing to change, and the host is not asked.
TEST_F(CantilexiaCommand, NullRegionChangesNothing) {
    BuildTableScore();
    const Bytes before = Host().Document().Snapshot();
    Host().ResetCallCounts();
    EXPECT_EQ(FinaleExtensionInvoke(0, kEnglish, nullptr, 0), 1u);
    EXPECT_EQ(Host().TotalCalls(), 0);
    EXPECT_EQ(Host().Document().Snapshot(), before);
}

// The handler alone: rests and items that are not note entries are passed
// over, and the walk is always told to go on.
TEST_F(CantilexiaCommand, ChangerSetsTheSaveFlagAndPassesOverNonEntries) {
    FCCantilexiaChanger english(false);
    FCCantilexiaChanger northern(true);
    EXPECT_TRUE(english.GetSaveFlag());
    EXPECT_FALSE(english.IsNorthernEuropean());
    EXPECT_TRUE(northern.IsNorthernEuropean());
    EXPECT_STREQ(english.ClassName(), "FCIteratorHandler");
    EXPECT_STREQ(constCantilexia, "Finale Cantilexia");
    FCCell notAnEntry(1, 1);
    Host().ResetCallCounts();
    EXPECT_TRUE(english.Iterate(&notAnEntry));
    EXPECT_TRUE(english.Iterate(nullptr));
    EXPECT_EQ(Host().TotalCalls(), 0);
}

}  // namespace
