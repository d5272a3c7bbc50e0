// The simulated host's entry frames: what the entry cells and layers load,
// edit in place, save and free.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "document_builder.h"
#include "host_misuse_check.h"
#include "sim_functions.h"
#include "sim_tags.h"
#include "simhost.h"

namespace {

using simhost::FrameTable;

using simhost::DocumentBuilder;
using simhost::EntrySpec;
using simhost::Host;
using simhost::SimFunctions;

// Passed unchanged as the version argument of every host call in this file.
constexpr std::uint32_t kVersion = 0x0F000200;

// Staves 7 and 3 in slots 1 and 2, so that slots and staff numbers differ.
class SimFrames : public testing::Test {
  protected:
    void SetUp() override {
        Host().Reset();
        // Staff 7, measure 1, layer 0 holds a two-note chord at 0, a rest at 1024 and one note at
        // 2048 that lasts 2048, so the cell ends at 4096. Staff 3 holds one note in measure 2,
        // layer 1.
        DocumentBuilder()
            .Staves({7, 3})
            .Measures({0, 2})
            .At(7, 1)
            .Note(1024, {{0}, {4, 1}})
            .Rest(1024)
            .Note(2048, {{-2, -1}})
            .At(3, 2, 1)
            .Note(4096, {{1}});
    }

    // Tests name staves, but the load takes a slot, so the staff is first turned into its slot in
    // list 0.
    static EXTGF2005a* Load(std::int16_t staff, std::int16_t measure, std::int16_t layer = 0) {
        const std::int16_t slot = SimFunctions::FX_InstToSlot(staff, 0, kVersion);
        return SimFunctions::FX_LoadTGF(0, slot, measure, layer, 1, kVersion);
    }
    static void Free(EXTGF2005a* frame) {
        EXPECT_EQ(SimFunctions::FX_FreeTGF(frame, kVersion), 1u);
    }
    static std::vector<EXENTRY> EntriesOf(const EXTGF2005a* frame) {
        // Copies the entries out, so they outlast the frame's save and free.
        return {frame->entries, frame->entries + frame->entryCount};
    }
};

bool SameBytes(const EXENTRY& a, const EXENTRY& b) {
    // Compares whole records byte for byte, padding included, so every field and every unused byte
    // counts.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(SimFrames, AFrameDescribesItsCellAndHoldsItsEntries) {
    EXTGF2005a* frame = Load(7, 1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(+frame->staffSlot, 7);  // the staff number of the entries
    EXPECT_EQ(+frame->inst, 1);       // the slot it was loaded with
    EXPECT_EQ(+frame->meas, 1);
    EXPECT_EQ(+frame->layer, 0);
    ASSERT_EQ(+frame->entryCount, 3);
    const EXENTRY& chord = frame->entries[0];
    EXPECT_NE(+chord.entryNumber, 0);
    EXPECT_EQ(+chord.noteCount, 2);
    EXPECT_EQ(+chord.notes[1].displacement, 4);
    EXPECT_EQ(+chord.notes[1].raiseLower, 1);
    EXPECT_EQ(+chord.notes[1].noteID, 2);
    EXPECT_EQ(chord.notes[1].flags & noteflags::kNoteIDBits, 2u << noteflags::kNoteIDShift);
    EXPECT_NE(chord.flags & entryflags::kNote, 0u);
    EXPECT_EQ(frame->entries[1].flags & entryflags::kNote, 0u);
    EXPECT_EQ(+frame->entries[1].position, 1024);
    EXPECT_EQ(+frame->entries[2].position, 2048);
    // The duration is where the last entry ends: it starts at 2048 and lasts 2048, giving 4096.
    EXPECT_EQ(SimFunctions::FX_GetTGFDuration(frame, kVersion), 4096u);
    // Each load adds a live frame and each free removes one.
    EXPECT_EQ(Host().LiveFrameCount(), 1);
    Free(frame);
    EXPECT_EQ(Host().LiveFrameCount(), 0);

    EXTGF2005a* empty = Load(3, 1);  // a cell without entries still loads
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(+empty->entryCount, 0);
    EXPECT_NE(+empty->entries, nullptr);
    EXPECT_EQ(SimFunctions::FX_GetTGFDuration(empty, kVersion), 0u);
    Free(empty);
}

TEST_F(SimFrames, EditsRoundTripThroughSaveAndReload) {
    EXTGF2005a* frame = Load(7, 1);
    ASSERT_NE(frame, nullptr);
    frame->entries[0].notes[0].raiseLower = -1;
    frame->entries[2].duration = 1024;
    // Index 3 is one past the last entry, so the blank entry is appended. It becomes a note at
    // 3072, right after the third entry, which was shortened to 1024.
    ASSERT_EQ(SimFunctions::FX_InsertEXENTRY(frame, 3, 1, kVersion), 1);
    EXENTRY& added = frame->entries[3];
    added.duration = 1024;
    added.position = 3072;
    added.flags = entryflags::kNote;
    added.noteCount = 1;
    added.notes[0].noteID = 1;
    added.notes[0].displacement = 6;
    // The edited entries are captured before the save and free, which hand the frame back.
    const auto edited = EntriesOf(frame);
    ASSERT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 1);
    Free(frame);

    EXTGF2005a* reloaded = Load(7, 1);
    ASSERT_NE(reloaded, nullptr);
    ASSERT_EQ(+reloaded->entryCount, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SameBytes(reloaded->entries[i], edited[i])) << "entry " << i;
    }
    // The appended entry went in with number 0, and the stored record received a fresh number.
    // That number is the only field allowed to differ.
    EXENTRY expectedNew = edited[3];
    EXPECT_NE(+reloaded->entries[3].entryNumber, 0);
    expectedNew.entryNumber = reloaded->entries[3].entryNumber;
    EXPECT_TRUE(SameBytes(reloaded->entries[3], expectedNew));
    Free(reloaded);
}

TEST_F(SimFrames, EntryNumberZeroGetsNumbersUniqueInTheDocument) {
    std::set<std::int32_t> numbers;
    for (const auto& [staff, measure] : {std::pair{7, 1}, std::pair{3, 2}}) {
        EXTGF2005a* frame = Load(static_cast<std::int16_t>(staff),
                                 static_cast<std::int16_t>(measure), staff == 3 ? 1 : 0);
        ASSERT_NE(frame, nullptr);
        for (const auto& entry : EntriesOf(frame)) numbers.insert(+entry.entryNumber);
        // Three blank entries with number 0 go in front in each cell, and the save numbers them.
        ASSERT_EQ(SimFunctions::FX_InsertEXENTRY(frame, 0, 3, kVersion), 1);
        ASSERT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 1);
        // The host numbers the stored records, not the frame's.
        EXPECT_EQ(+frame->entries[0].entryNumber, 0);
        Free(frame);
    }
    // The two cells held four entries before the edit: three in staff 7's cell and one in staff
    // 3's.
    EXPECT_EQ(numbers.size(), 4u);
    for (const auto& [staff, measure, layer] : {std::tuple{7, 1, 0}, std::tuple{3, 2, 1}}) {
        EXTGF2005a* frame =
            Load(static_cast<std::int16_t>(staff), static_cast<std::int16_t>(measure),
                 static_cast<std::int16_t>(layer));
        ASSERT_NE(frame, nullptr);
        for (const auto& entry : EntriesOf(frame)) numbers.insert(+entry.entryNumber);
        Free(frame);
    }
    // After the saves the cells hold 6 and 4 entries. All ten numbers are distinct across both
    // cells, and none is 0.
    EXPECT_EQ(numbers.size(), 10u);
    EXPECT_EQ(numbers.count(0), 0u);
}

TEST_F(SimFrames, LoadAnswersNullWhereThereIsNoFrame) {
    Host().Faults().FailFrameLoad(simhost::FrameMatcher().Staff(7).Measure(2).Layer(3));
    struct Case {
        std::int16_t slot, measure, layer;
    };
    // Slots 3 and 0, measures 3 and 0, and layers 4 and -1 all lie outside the document. Only the
    // last case, staff 7 at measure 2, layer 3, reaches the injected fault, which explains the
    // single injected failure.
    for (const Case& c : {Case{3, 1, 0}, Case{0, 1, 0}, Case{1, 3, 0}, Case{1, 0, 0}, Case{1, 1, 4},
                          Case{1, 1, -1}, Case{1, 2, 3}}) {
        EXPECT_EQ(SimFunctions::FX_LoadTGF(0, +c.slot, +c.measure, +c.layer, 1, kVersion), nullptr)
            << "slot " << c.slot << " measure " << c.measure << " layer " << c.layer;
    }
    EXPECT_EQ(Host().LiveFrameCount(), 0);
    EXPECT_EQ(Host().Faults().InjectedFailures(), 1);
    // Staff 7 at measure 2, layer 2 matches no fault, so it loads.
    EXTGF2005a* other = Load(7, 2, 2);  // the fault hits only its own layer
    ASSERT_NE(other, nullptr);
    Free(other);
}

// Loads refused at random follow their seed, count as injected failures and
// leave the refusals of saves to their own generator; every frame handed out
// is counted, live or freed.
TEST_F(SimFrames, RandomLoadRefusalsFollowTheSeed) {
    // Resets the faults, refuses loads at even odds from the given seed, and records which of 40
    // loads succeed. Each frame handed out is freed again.
    auto pattern = [](std::uint32_t seed) {
        Host().Faults() = simhost::SimFaults{};
        Host().Faults().RefuseFrameLoadsAtRandom(seed, 0.5);
        std::vector<bool> loaded;
        for (int k = 0; k < 40; ++k) {
            EXTGF2005a* frame = Load(7, 1);
            loaded.push_back(frame != nullptr);
            if (frame != nullptr) Free(frame);
        }
        return loaded;
    };
    const int openedBefore = Host().Frames().OpenedCount();
    const auto first = pattern(17);
    // Every successful load counts as one opened frame and every refusal as one injected failure.
    // The bounds of 5 and 35 only check that both outcomes occur.
    const auto handedOut = std::count(first.begin(), first.end(), true);
    EXPECT_EQ(Host().Frames().OpenedCount(), openedBefore + handedOut);
    EXPECT_EQ(Host().Faults().InjectedFailures(), 40 - handedOut);
    EXPECT_GT(handedOut, 5);
    EXPECT_LT(handedOut, 35);
    // The same seed repeats the pattern, while another seed gives a different one.
    EXPECT_EQ(pattern(17), first);
    EXPECT_NE(pattern(18), first);

    // The saves refused for a seed stay the same when loads are refused too.
    auto saves = [](double loadRefusals) {
        Host().Faults() = simhost::SimFaults{};
        Host().Faults().RefuseSavesAtRandom(5, 0.5);
        Host().Faults().RefuseFrameLoadsAtRandom(6, loadRefusals);
        std::vector<bool> saved;
        // Allows up to 60 loads to gather 12 saves, since some loads are refused.
        for (int k = 0; k < 60 && saved.size() < 12; ++k) {
            if (EXTGF2005a* frame = Load(7, 1)) {
                saved.push_back(SimFunctions::FX_SaveTGF(frame, kVersion) != 0);
                Free(frame);
            }
        }
        return saved;
    };
    EXPECT_EQ(saves(0.5), saves(0.0));
}

TEST_F(SimFrames, MisuseOfFramesIsRecorded) {
    EXTGF2005a* frame = Load(7, 1);
    ASSERT_NE(frame, nullptr);
    Free(frame);
    EXPECT_EQ(SimFunctions::FX_FreeTGF(frame, kVersion), 0u);
    EXPECT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 0);
    EXPECT_EQ(SimFunctions::FX_InsertEXENTRY(frame, 0, 1, kVersion), 0);
    EXTGF2005a stranger{};
    EXPECT_EQ(SimFunctions::FX_FreeTGF(&stranger, kVersion), 0u);
    EXPECT_EQ(SimFunctions::FX_GetTGFDuration(nullptr, kVersion), 0u);
    const auto& misuse = Host().Misuse();
    // Each misuse records one line and the call answers 0. The third line comes from the insert
    // into the freed frame and is not compared here.
    ASSERT_EQ(misuse.size(), 5u);
    EXPECT_EQ(misuse[0], "FX_FreeTGF: a frame freed twice");
    EXPECT_EQ(misuse[1], "FX_SaveTGF: a frame that was already freed");
    EXPECT_EQ(misuse[3], "FX_FreeTGF: a frame the host never handed out");
    EXPECT_EQ(misuse[4], "FX_GetTGFDuration: null frame");
    // Cleared so the end-of-test check does not fail this test over misuse it provoked on purpose.
    Host().ClearMisuse();
}

// A freed frame keeps only its header, and its address is not handed out
// again while it is in quarantine: after thousands of later frames a second
// free is still recognised.
TEST_F(SimFrames, AFreedFrameStaysRecognisedAfterThousandsOfLaterFrames) {
    // The quarantine must outlast the 5000 loads below, or an address could legitimately come
    // back.
    static_assert(simhost::FrameTable::kQuarantineFrames > 5000);
    EXTGF2005a* first = Load(7, 1);
    ASSERT_NE(first, nullptr);
    Free(first);
    // Copies: the header's fields are packed.
    const EXENTRY* entries = first->entries;
    const std::int16_t entryCount = first->entryCount;
    // Freeing clears the header's entry pointer and count.
    EXPECT_EQ(entries, nullptr);
    EXPECT_EQ(entryCount, 0);
    std::set<const EXTGF2005a*> addresses{first};
    for (int k = 0; k < 5000; ++k) {
        EXTGF2005a* later = Load(k % 2 == 0 ? 7 : 3, 1);
        ASSERT_NE(later, nullptr);
        // No later frame may take an address already seen, the first one included, while that
        // address is in quarantine.
        EXPECT_TRUE(addresses.insert(later).second) << "frame " << k << " reuses an address";
        EXPECT_EQ(Host().Frames().StateOf(later), simhost::FrameTable::State::kLive);
        Free(later);
    }
    EXPECT_EQ(Host().LiveFrameCount(), 0);
    EXPECT_EQ(Host().Frames().StateOf(first), simhost::FrameTable::State::kFreed);
    EXPECT_EQ(SimFunctions::FX_FreeTGF(first, kVersion), 0u);
    // An address inside a header is no frame the host handed out.
    const auto* inside =
        reinterpret_cast<const EXTGF2005a*>(reinterpret_cast<const std::uint8_t*>(first) + 2);
    EXPECT_EQ(Host().Frames().StateOf(inside), simhost::FrameTable::State::kUnknown);
    // Only the second free of the first frame is misuse, since each later frame is freed exactly
    // once.
    ASSERT_EQ(Host().Misuse().size(), 1u);
    EXPECT_EQ(Host().Misuse()[0], "FX_FreeTGF: a frame freed twice");
    Host().ClearMisuse();
}

// The table's memory is flat in the frames handed out: a header leaves
// quarantine after kQuarantineFrames later frees and only then is reused,
// so the headers held never exceed the quarantine and the frames live at once.
TEST_F(SimFrames, HeadersAreReusedOnlyAfterTheQuarantine) {
    constexpr std::size_t kQuarantine = simhost::FrameTable::kQuarantineFrames;
    const int openedBefore = Host().Frames().OpenedCount();
    EXTGF2005a* first = Load(7, 1);
    ASSERT_NE(first, nullptr);
    EXTGF2005a* kept = Load(3, 1);  // live all along
    ASSERT_NE(kept, nullptr);
    Free(first);
    std::size_t firstReusedAt = 0;
    // Loads and frees one frame per round, for twice the quarantine plus ten rounds, while kept
    // stays live throughout.
    for (std::size_t k = 1; k <= 2 * kQuarantine + 10; ++k) {
        EXTGF2005a* later = Load(3, 1);
        ASSERT_NE(later, nullptr);
        ASSERT_NE(later, kept);
        // Records the first round whose frame lands on the first frame's old header.
        if (later == first && firstReusedAt == 0) firstReusedAt = k;
        // Until the quarantine has taken kQuarantine later frees, the first
        // frame is known as freed.
        if (k < kQuarantine) {
            ASSERT_EQ(Host().Frames().StateOf(first), FrameTable::State::kFreed);
        }
        Free(later);
    }
    // The first header cannot return before kQuarantine later frees.
    EXPECT_GE(firstReusedAt, kQuarantine);
    // The headers held do not grow with the frames opened; they stay within the quarantine plus
    // three.
    EXPECT_LE(Host().Frames().HeaderCount(), kQuarantine + 3);
    EXPECT_EQ(Host().LiveFrameCount(), 1);
    EXPECT_EQ(Host().Frames().StateOf(kept), FrameTable::State::kLive);
    Free(kept);
    // Frames opened are first, kept and the 2 * kQuarantine + 10 frames from the loop.
    EXPECT_EQ(Host().Frames().OpenedCount(), openedBefore + static_cast<int>(2 * kQuarantine + 12));
    EXPECT_TRUE(Host().Misuse().empty());
}

TEST_F(SimFrames, InsertAndDeleteReallocateAndKeepTupletsWithTheirEntries) {
    // Two tuplets start on the third entry of staff 7, measure 1.
    EXTGF2005a* frame = Load(7, 1);
    ASSERT_NE(frame, nullptr);
    const std::int32_t third = frame->entries[2].entryNumber;
    // Marks the third entry as starting a tuplet and saves the frame. Tuplet records 0 and 1 are
    // then tied to that entry's number, filled with 1s and 2s.
    frame->entries[2].flags |= entryflags::kTuplet;
    ASSERT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 1);
    Free(frame);
    for (std::uint8_t t = 0; t < 2; ++t) {
        EDataID id = EntryDetailDataID(third, t);
        DocumentBuilder().Record(simhost::tags::kTuplet, id, std::vector<std::uint8_t>(30, t + 1));
    }

    frame = Load(7, 1);
    ASSERT_NE(frame, nullptr);
    // The reload gathers both tuplets. The second one sits on entry index 2 with inci 1, and its
    // 30 bytes end in 2.
    ASSERT_EQ(+frame->tupletCount, 2);
    EXPECT_EQ(+frame->tuplets[1].entryIndex, 2);
    EXPECT_EQ(+frame->tuplets[1].inci, 1);
    EXPECT_EQ(+frame->tuplets[1].definition.bytes[29], 2);

    const EXENTRY* before = frame->entries;
    const EXENTRY first = frame->entries[0];
    // Inserting two entries at index 1 moves the entries to a new buffer. Zeroed entries fill
    // indices 1 and 2, and the tuplet follows its entry from index 2 to index 4.
    ASSERT_EQ(SimFunctions::FX_InsertEXENTRY(frame, 1, 2, kVersion), 1);
    EXPECT_NE(+frame->entries, before);
    ASSERT_EQ(+frame->entryCount, 5);
    EXPECT_TRUE(SameBytes(frame->entries[0], first));
    EXPECT_TRUE(SameBytes(frame->entries[1], EXENTRY{}));
    EXPECT_TRUE(SameBytes(frame->entries[2], EXENTRY{}));
    EXPECT_EQ(+frame->entries[4].entryNumber, third);
    EXPECT_EQ(+frame->tuplets[0].entryIndex, 4);

    // Deleting three entries from the front leaves the tuplet's entry at index 1, and the tuplet
    // moves with it.
    ASSERT_EQ(SimFunctions::FX_DeleteEXENTRY(frame, 0, 3, kVersion), 1);
    ASSERT_EQ(+frame->entryCount, 2);
    EXPECT_EQ(+frame->entries[1].entryNumber, third);
    EXPECT_EQ(+frame->tuplets[0].entryIndex, 1);
    // Deleting the tuplet's own entry also removes its tuplets.
    ASSERT_EQ(SimFunctions::FX_DeleteEXENTRY(frame, 1, 1, kVersion), 1);
    EXPECT_EQ(+frame->tupletCount, 0);

    // With one entry left, deleting two and inserting at index 2, past the end, are both refused.
    // Each refusal is logged as misuse, while an insert at the count itself is allowed.
    EXPECT_EQ(SimFunctions::FX_DeleteEXENTRY(frame, 0, 2, kVersion), 0);
    EXPECT_EQ(SimFunctions::FX_InsertEXENTRY(frame, 2, 1, kVersion), 0);
    EXPECT_EQ(Host().Misuse().size(), 2u);
    Host().ClearMisuse();
    EXPECT_EQ(SimFunctions::FX_DeleteEXENTRY(frame, 0, 1, kVersion), 1);
    EXPECT_EQ(+frame->entryCount, 0);
    Free(frame);
}

TEST_F(SimFrames, EntriesDroppedBySaveTakeTheirDetailsWithThem) {
    EXTGF2005a* frame = Load(7, 1);
    ASSERT_NE(frame, nullptr);
    const std::int32_t dropped = frame->entries[0].entryNumber;
    const std::int32_t kept = frame->entries[1].entryNumber;
    for (const std::int32_t entry : {dropped, kept}) {
        // Creates a notehead record for each of the first two entries.
        EDataID id = EntryDetailDataID(entry, -1);
        const std::vector<std::uint8_t> mod(20, 1);
        ASSERT_EQ(SimFunctions::FX_CreateEData(simhost::tags::kNoteheadMod, &id, mod.data(), 20,
                                               kVersion),
                  1);
    }
    // Deletes the first entry and saves. The save drops that entry's notehead record too, so one
    // record remains.
    ASSERT_EQ(SimFunctions::FX_DeleteEXENTRY(frame, 0, 1, kVersion), 1);
    ASSERT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 1);
    Free(frame);
    EXPECT_EQ(Host().Document().Records().Count(simhost::tags::kNoteheadMod), 1u);
    EDataID id = EntryDetailDataID(kept);
    std::int32_t size = 0;
    // A null buffer with size 0 still answers 1, because the kept entry's record exists.
    EXPECT_EQ(
        SimFunctions::FX_LoadEData(simhost::tags::kNoteheadMod, &id, nullptr, &size, kVersion), 1);
}

TEST_F(SimFrames, RefusedSavesLeaveTheDocumentUnchanged) {
    const auto before = Host().Document().Snapshot();
    EXTGF2005a* frame = Load(7, 1);
    ASSERT_NE(frame, nullptr);
    frame->entries[0].duration = 3;

    // A fault refuses saves for staff 7. The save answers 0, the document stays as it was, and
    // nothing is logged, since the refusal comes from the host.
    Host().Faults().FailFrameSave(simhost::FrameMatcher().Staff(7));
    EXPECT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 0);
    EXPECT_EQ(Host().Document().Snapshot(), before);
    EXPECT_TRUE(Host().Misuse().empty());

    Host().Faults() = simhost::SimFaults{};
    // The frame is then made bad in three ways: two notes share an id, a note id is 0, and two
    // entries share a number. Each save is refused, logged as misuse, and leaves the document
    // untouched.
    frame->entries[0].notes[1].noteID = frame->entries[0].notes[0].noteID;
    EXPECT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 0);
    frame->entries[0].notes[1].noteID = 0;
    EXPECT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 0);
    frame->entries[0].notes[1].noteID = 2;
    frame->entries[1].entryNumber = frame->entries[2].entryNumber;
    EXPECT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 0);
    EXPECT_EQ(Host().Document().Snapshot(), before);
    EXPECT_EQ(Host().Misuse().size(), 3u);
    Host().ClearMisuse();
    Free(frame);
}

// A cell with more entries than the frame's 16-bit count can say is handed
// out with the count wrapped, as the host's field holds it; saving the frame
// untouched is no misuse and stores every entry (a fuzz finding: the wrapped
// count was taken for a count the caller replaced).
TEST_F(SimFrames, ACellBeyondTheSixteenBitCountLoadsWrappedAndSavesWhole) {
    // 0x8002 entries are more than an int16 can count, so the frame's count reads as a negative
    // number.
    std::vector<EXENTRY> entries(0x8002);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        entries[k].duration = 4;
        entries[k].position = static_cast<std::int32_t>(4 * k);
    }
    std::string problem;
    ASSERT_TRUE(Host().Document().StoreEntries({7, 2, 0}, entries, problem)) << problem;
    const auto before = Host().Document().Snapshot();

    EXTGF2005a* frame = Load(7, 2);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(+frame->entryCount, static_cast<std::int16_t>(0x8002));
    // Saving the untouched frame stores every entry again, so the snapshot does not change.
    EXPECT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 1);
    EXPECT_TRUE(Host().Misuse().empty());
    EXPECT_EQ(Host().Document().Snapshot(), before);
    Free(frame);
}

TEST_F(SimFrames, ARestMayCarryAPlaceholderNoteRecord) {
    EXTGF2005a* frame = Load(7, 1);
    ASSERT_NE(frame, nullptr);
    EXENTRY& rest = frame->entries[1];
    // The rest is flagged to carry a note record and given one blank note marked kNew. The save
    // accepts it without misuse.
    rest.flags |= entryflags::kRestGivenNoteRecord;
    rest.noteCount = 1;
    rest.notes[0] = EXNOTE{};
    rest.notes[0].flags = noteflags::kNew;
    EXPECT_EQ(SimFunctions::FX_SaveTGF(frame, kVersion), 1);
    Free(frame);
}

// The end-of-test check, run on purpose inside a test.
void LeakAFrameAndCheck() {
    // Loads a frame without freeing it, then runs the end-of-test check by hand, which reports the
    // live frame as a non-fatal failure.
    ASSERT_NE(SimFunctions::FX_LoadTGF(0, 1, 1, 0, 1, kVersion), nullptr);
    HostMisuseCheck().OnTestEnd(*testing::UnitTest::GetInstance()->current_test_info());
}

void FreeTwiceAndCheck() {
    EXTGF2005a* frame = SimFunctions::FX_LoadTGF(0, 1, 1, 0, 1, kVersion);
    SimFunctions::FX_FreeTGF(frame, kVersion);
    SimFunctions::FX_FreeTGF(frame, kVersion);
    HostMisuseCheck().OnTestEnd(*testing::UnitTest::GetInstance()->current_test_info());
}

TEST_F(SimFrames, EveryTestFailsThatLeavesFramesLiveOrMisusesTheHost) {
    // No frame is live after the check, so the leak does not spill into the fixture's own
    // end-of-test check.
    EXPECT_NONFATAL_FAILURE(LeakAFrameAndCheck(), "left 1 entry frame(s) live");
    EXPECT_EQ(Host().LiveFrameCount(), 0);
    // The misuse log is empty after the check has reported the double free.
    EXPECT_NONFATAL_FAILURE(FreeTwiceAndCheck(), "FX_FreeTGF: a frame freed twice");
    EXPECT_TRUE(Host().Misuse().empty());
}

}  // namespace
