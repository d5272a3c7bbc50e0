// Fuzz target: the plug-in's command over a simulated document and region
// made from the input, with hostile host data (note counts outside 0 to 12,
// note IDs 0 or twice, overlapping and unsorted positions, missing measure
// and staff records, short or odd records, a cell with more entries than a
// frame can count) and a host that refuses saves and frame loads at random.
//
// Besides "no crash", each run checks what the host must be able to rely on:
// the entry point answers 1; every frame the host handed out is freed exactly
// once (none live, no misuse), and LoadedTGFCounter is back at its start but
// for the refused loads, which it counts without a free; the document is as
// it was except for notehead modifications, the note-detail flag of note
// entries, and what frame cleaning makes of a saved entry.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document_builder.h"
#include "fuzz_bytes.h"
#include "hostbind.h"
#include "notehead_glyph.h"
#include "presentation.h"
#include "sim_tags.h"
#include "simhost.h"
#include "zvcantilexia.h"

namespace {

using simhost::CellLayer;
using simhost::Host;
using simhost::SimDocument;
using simhost::SimHost;
using zvfuzz::FuzzBytes;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "command fuzzer: %s\n", what.c_str());
    std::abort();
}

void Check(bool holds, const std::string& what) {
    if (!holds) Fail(what);
}

constexpr std::uint32_t kHostVersions[] = {kTessellaneVersion, 0x0E000000, 0x1A000000, 0};

constexpr std::uint32_t kRecordTags[] = {simhost::tags::kMeasure,          simhost::tags::kStaff,
                                         simhost::tags::kCurrentStaffSpec, simhost::tags::kClefDef,
                                         simhost::tags::kNoteheadMod,      simhost::tags::kTuplet,
                                         simhost::tags::kArticulation};

constexpr std::uint32_t kEntryFlagChoices[] = {entryflags::kNoteDetail,
                                               entryflags::kArticulation,
                                               entryflags::kTuplet,
                                               entryflags::kSpecialAlterations,
                                               entryflags::kRestGivenNoteRecord,
                                               entryflags::kBeamBeat,
                                               entryflags::kStemUp};

constexpr std::int16_t kDurations[] = {256, 512, 768, 1024, 1536, 2048, 3072, 4096};

std::int16_t KeyValue(FuzzBytes& in) {
    static constexpr std::int16_t kKeys[] = {0x0000, 0x0002, 0x00FE, 0x0007,
                                             0x00F9, 0x0100, 0x0103};
    if (in.Bit()) return static_cast<std::int16_t>(in.Word());
    return kKeys[in.Byte() % std::size(kKeys)];
}

EXENTRY MakeEntry(FuzzBytes& in, std::int32_t previousEnd) {
    EXENTRY entry{};
    entry.entryNumber = in.Bit() ? in.SmallOrAny(1, 40) : 0;
    entry.duration = in.Bit() ? static_cast<std::int16_t>(in.Word())
                              : kDurations[in.Byte() % std::size(kDurations)];
    switch (in.Byte() % 4) {
        case 0:
            entry.position = previousEnd;
            break;
        case 1:
            entry.position = in.Range(0, 4096);
            break;
        case 2:
            entry.position = static_cast<std::int32_t>(in.Long());
            break;
        default:  // overlapping the entry before
            entry.position =
                static_cast<std::int32_t>(std::int64_t{previousEnd} - in.Range(0, 1024));
            break;
    }
    const bool note = in.Byte() % 4 != 3;
    std::uint32_t flags = note ? entryflags::kNote : 0;
    for (int n = in.Range(0, 2); n > 0; --n) {
        flags |= kEntryFlagChoices[in.Byte() % std::size(kEntryFlagChoices)];
    }
    if ((in.Byte() & 0x1F) == 0x1F) flags = in.Long();
    entry.flags = flags;
    entry.flags2 = in.Bit() ? 0 : in.Word();
    entry.noteCount = note ? in.SmallOrAny(1, 4) : in.SmallOrAny(0, 1);
    if ((in.Byte() & 0x0F) == 0x0F) entry.noteCount = in.SmallOrAny(-2, 14);
    const int filled = std::clamp<int>(entry.noteCount, 0, kMaxNotesPerEntry);
    for (int k = 0; k < filled; ++k) {
        EXNOTE& record = entry.notes[k];
        record.displacement = in.SmallOrAny(-12, 12);
        record.raiseLower = in.SmallOrAny(-2, 2);
        record.noteID = in.SmallOrAny(0, 6);
        record.flags = in.Bit() ? in.Long()
                                : (static_cast<std::uint32_t>(record.noteID) & 0x1Fu)
                                      << noteflags::kNoteIDShift;
    }
    entry.clef = in.SmallOrAny(0, 4);
    return entry;
}

// A staff number: mostly 1 to 6 above the document's base, now and then up
// to 63 above it. The base is 0 unless the first staff picks one below 0.
// The walk visits every staff number between the region's top and bottom
// staves, and a slot outside the list stands for staff 0: numbers within 64
// of 0 keep a run short (numbers near the end of the 16-bit range would make
// it walk some 32000 staves per measure).
std::int16_t StaffNumber(FuzzBytes& in, std::optional<int>& base) {
    static constexpr int kBases[] = {-60, -3};
    const bool odd = (in.Byte() & 0x0F) == 0x0F;
    const std::uint16_t word = in.Word();
    if (!base) base = odd ? kBases[(word >> 8) % 2] : 0;
    return static_cast<std::int16_t>(*base + (odd ? word & 0x3F : 1 + word % 6));
}

// The document, the host's layers and fonts, built from the input. A byte 0,
// which a short input reads past its end, mostly picks the ordinary choice,
// so that short inputs already make documents the command works on.
void BuildDocument(FuzzBytes& in, SimHost& host) {
    SimDocument& document = host.Document();
    simhost::DocumentBuilder builder(document);
    if (in.Bit()) builder.Font(23, "Arial Narrow");  // no font of the letter glyphs
    if (in.Bit())
        builder.Font(static_cast<std::int16_t>(in.Range(24, 60)), simhost::kLetterNameFont);
    host.maxLayers = static_cast<std::int16_t>(in.Byte() % 8 == 7 ? in.Range(-1, 5) : 4);
    for (std::int16_t layer = 0; layer < 4; ++layer) {
        if (in.Byte() % 5 == 4) builder.HideLayer(layer);
    }

    std::vector<std::int16_t> staves;
    std::optional<int> base;
    for (int n = in.Byte() % 8 == 7 ? 0 : in.Range(1, 4); n > 0; --n) {
        staves.push_back(StaffNumber(in, base));
    }
    builder.Staves(staves);
    const int measures = in.Byte() % 8 == 7 ? 0 : in.Range(1, 4);
    for (int n = 0; n < measures; ++n) builder.Measures({KeyValue(in)});

    auto& records = document.Records();
    for (const std::int16_t staff : staves) {
        if (in.Byte() % 6 != 5) continue;
        EDataID id = ItemDataID(static_cast<std::uint16_t>(staff));
        records.Erase(records.KeyOf(simhost::tags::kStaff, id));
    }

    std::vector<std::int32_t> entryNumbers;
    for (int cells = in.Range(1, 6); cells > 0; --cells) {
        CellLayer where;
        where.staff =
            !staves.empty() && in.Bit() ? staves[in.Byte() % staves.size()] : in.SmallOrAny(1, 6);
        where.measure = in.SmallOrAny(1, std::max(measures, 1));
        where.layer = in.SmallOrAny(0, 3);
        std::vector<EXENTRY> entries = document.Entries(where);
        // Where the last entry ends, wrapping as the host's 32-bit sum would.
        const auto endOf = [&entries] {
            if (entries.empty()) return std::int32_t{0};
            return static_cast<std::int32_t>(std::int64_t{entries.back().position} +
                                             entries.back().duration);
        };
        for (int n = in.Range(1, 6); n > 0; --n) entries.push_back(MakeEntry(in, endOf()));
        std::string problem;
        document.StoreEntries(where, std::move(entries), problem);  // a refusal stores nothing
    }
    if (in.Byte() == 0xA5) {
        // More entries than the frame's 16-bit count can say.
        CellLayer where{staves.empty() ? std::int16_t{1} : staves.front(), 1, 0};
        std::vector<EXENTRY> entries(0x8000 + in.Range(0, 3));
        for (std::size_t k = 0; k < entries.size(); ++k) {
            entries[k].duration = 4;
            entries[k].position = static_cast<std::int32_t>(4 * k);
            if (k % 2 == 0) {
                entries[k].flags = entryflags::kNote;
                entries[k].noteCount = 1;
                entries[k].notes[0].noteID = 1;
            }
        }
        std::string problem;
        document.StoreEntries(where, std::move(entries), problem);
    }
    for (const auto& [where, entries] : document.AllEntries()) {
        for (const EXENTRY& entry : entries)
            entryNumbers.push_back(std::int32_t{entry.entryNumber});
    }

    // Records as the host may hold them: short, long, empty or odd.
    for (int n = in.Range(0, 6); n > 0; --n) {
        const std::uint32_t tag = kRecordTags[in.Byte() % std::size(kRecordTags)];
        EDataID id{};
        if (records.LayoutOf(tag) == simhost::KeyLayout::kEntryDetail) {
            id.entryDetail.entryNumber = !entryNumbers.empty() && in.Bit()
                                             ? entryNumbers[in.Byte() % entryNumbers.size()]
                                             : in.SmallOrAny(1, 40);
            // The next increment of the entry: the host keeps no gaps.
            const auto key = records.KeyOf(tag, id);
            id.entryDetail.inci = static_cast<std::int16_t>(records.IncrementCount(key));
        } else {
            for (int k = 0; k < 4; ++k) {
                const auto field = static_cast<std::uint16_t>(in.SmallOrAny(0, 6));
                std::memcpy(id.bytes + 2 * k, &field, sizeof field);
            }
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.Range(0, 48)));
        for (auto& byte : bytes) byte = in.Byte();
        builder.Record(tag, id, std::move(bytes));
    }
    // Measures whose records are gone.
    for (std::int16_t measure = 1; measure <= measures; ++measure) {
        if (in.Byte() % 6 != 5) continue;
        EDataID id = ItemDataID(static_cast<std::uint16_t>(measure));
        records.Erase(records.KeyOf(simhost::tags::kMeasure, id));
    }
}

// A region's start or end: the measure's edge, a place inside a measure of
// usual length, or any 32-bit value.
std::int32_t Position(FuzzBytes& in, std::int32_t edge) {
    const int choice = in.Byte() % 8;
    if (choice < 3) return edge;
    if (choice < 7) return in.Range(0, 4096);
    return static_cast<std::int32_t>(in.Long());
}

// A region mostly inside the document's slots and measures.
EREGION MakeRegion(FuzzBytes& in, const SimDocument& document) {
    const int slots = std::max<int>(document.StaffCount(), 1);
    const int measures = std::max<int>(document.MeasureCount(), 1);
    EREGION region{};
    region.startInstrumentList = static_cast<std::uint16_t>(in.SmallOrAny(0, 0));
    region.endInstrumentList = static_cast<std::uint16_t>(in.SmallOrAny(0, 0));
    region.startSlot = in.SmallOrAny(1, slots);
    region.endSlot = in.SmallOrAny(1, slots);
    // A region over thousands of measures is walked measure by measure; a
    // rare one keeps the runs fast enough to reach everything else.
    const auto measure = [&in, measures] {
        return (in.Byte() & 0x3F) == 0x3F ? static_cast<std::int16_t>(in.Word())
                                          : static_cast<std::int16_t>(in.Range(1, measures));
    };
    region.startMeasure = measure();
    region.endMeasure = measure();
    region.startPosition = Position(in, 0);
    region.endPosition = Position(in, 0x7FFFFFFF);
    // Mostly the right way round; now and then as the input has it.
    if (in.Byte() % 8 != 7) {
        if (region.startSlot > region.endSlot) std::swap(region.startSlot, region.endSlot);
        if (region.startMeasure > region.endMeasure) {
            std::swap(region.startMeasure, region.endMeasure);
        }
    }
    // The walk visits every measure and slot between start and end, even far
    // outside the document; a span of at most 64 keeps a run short while the
    // ends still reach the edges of the 16-bit range.
    const auto narrow = [](std::int16_t start, std::int16_t& end) {
        if (end - start > 64) end = static_cast<std::int16_t>(start + 64);
    };
    narrow(region.startSlot, region.endSlot);
    narrow(region.startMeasure, region.endMeasure);
    return region;
}

// Whether the notes of an entry as saved keep every note's own ID where that
// ID was already good (non-zero, used once), and give the others IDs that are
// non-zero and used once in the entry.
bool NoteIDsMended(const EXENTRY& before, const EXENTRY& after, int count) {
    std::set<std::int16_t> seen;
    for (int k = 0; k < count; ++k) {
        const std::int16_t id = after.notes[k].noteID;
        if (id == 0 || !seen.insert(id).second) return false;
        const std::int16_t old = before.notes[k].noteID;
        int uses = 0;
        for (int m = 0; m < count; ++m) uses += before.notes[m].noteID == old ? 1 : 0;
        if (old != 0 && uses == 1 && id != old) return false;
    }
    return true;
}

// What frame cleaning may make of an entry: the note count brought into 0 to
// 12, note IDs mended and mirrored into the note flags, unused note records
// cleared, and a rest without notes given one note record. Nothing else.
std::string CleaningProblem(const EXENTRY& before, const EXENTRY& after, bool noteDetailAllowed) {
    EXENTRY expected = before;
    const int count = std::clamp<int>(before.noteCount, 0, kMaxNotesPerEntry);
    const bool rest = (before.flags & entryflags::kNote) == 0;
    const bool placeholder = rest && count == 0;
    std::uint32_t flags = before.flags | (placeholder ? entryflags::kRestGivenNoteRecord : 0);
    if (noteDetailAllowed) flags |= after.flags & entryflags::kNoteDetail;
    expected.flags = flags;
    expected.noteCount = static_cast<std::int16_t>(placeholder ? 1 : count);
    std::memset(&expected.notes[count], 0, sizeof(EXNOTE) * (kMaxNotesPerEntry - count));
    if (placeholder) {
        expected.notes[0].flags = noteflags::kNew;
    } else {
        if (!NoteIDsMended(before, after, count)) return "note IDs not mended";
        for (int k = 0; k < count; ++k) {
            EXNOTE& note = expected.notes[k];
            note.noteID = after.notes[k].noteID;
            note.flags =
                (note.flags & ~noteflags::kNoteIDBits) |
                ((static_cast<std::uint32_t>(note.noteID) & 0x1Fu) << noteflags::kNoteIDShift);
        }
    }
    if (std::memcmp(&expected, &after, sizeof expected) != 0)
        return "entry changed beyond cleaning";
    return {};
}

bool SameEntry(const EXENTRY& a, const EXENTRY& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The document after the command against a copy from before: only notehead
// modifications, the note-detail flag of note entries and what cleaning makes
// of saved entries may differ; a font for the letter glyphs may be added.
// The copy is made into the document expected now, in place: each cell is
// compared before it is replaced, and the fonts are looked at before the
// added one goes in.
void CheckDocument(SimDocument before, SimDocument& after) {
    SimDocument& expected = before;
    auto& records = expected.Records();
    for (const auto& [key, bytes] : after.Records().All()) {
        if (key.tag == simhost::tags::kNoteheadMod) records.Put(key, bytes);
    }
    Check(before.AllEntries().size() == after.AllEntries().size(), "cells appeared or went");
    for (const auto& [where, entries] : before.AllEntries()) {
        const std::vector<EXENTRY>& now = after.Entries(where);
        Check(now.size() == entries.size(), "a cell's entry count changed");
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const EXENTRY& old = entries[k];
            const bool noteEntry = (old.flags & entryflags::kNote) != 0;
            EXENTRY flagged = old;
            flagged.flags |= noteEntry ? (now[k].flags & entryflags::kNoteDetail) : 0;
            if (!SameEntry(flagged, now[k])) {
                const std::string problem = CleaningProblem(old, now[k], noteEntry);
                if (!problem.empty()) {
                    Fail("entry " + std::to_string(old.entryNumber) + " of staff " +
                         std::to_string(where.staff) + ", measure " +
                         std::to_string(where.measure) + ", layer " + std::to_string(where.layer) +
                         ": " + problem);
                }
            }
        }
        // Every entry as it is now passed.
        std::string problem;
        Check(expected.StoreEntries(where, now, problem), problem);
    }
    const std::string* added = nullptr;
    for (int number = -1; number <= 64; ++number) {
        const std::string* name = after.FontName(static_cast<std::int16_t>(number));
        if (name != nullptr && before.FontName(static_cast<std::int16_t>(number)) == nullptr) {
            added = name;
        }
    }
    if (added != nullptr) {
        Check(*added == simhost::kLetterNameFont, "a font other than the letter glyphs' was added");
        expected.FontNumber(*added);
    }
    Check(expected.Snapshot() == after.Snapshot(),
          "the document changed beyond notehead records, flags and cleaning");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool presented = (simhost::PresentAs("FINALE.EXE"), true);
    (void)presented;
    FuzzBytes in(data, size);
    SimHost& host = Host();
    host.Reset();
    FinaleExtensionVersion(kHostVersions[in.Byte() % std::size(kHostVersions)]);
    BuildDocument(in, host);
    const EREGION region = MakeRegion(in, host.Document());
    const std::uint32_t command = static_cast<std::uint16_t>(in.SmallOrAny(0, 1));
    const std::uint32_t seed = in.Long();
    // Up to one in four refused, so that most walks still reach their end.
    if (in.Bit()) host.Faults().RefuseSavesAtRandom(seed, in.Byte() / 1020.0);
    if (in.Bit()) host.Faults().RefuseFrameLoadsAtRandom(seed ^ 0x9E3779B9u, in.Byte() / 1020.0);

    SimDocument before = host.Document();
    const std::int32_t counterBefore = LoadedTGFCounter;
    EREGION given = region;
    const std::uint32_t answer = FinaleExtensionInvoke(0, command, &given, 0);

    Check(answer == 1, "the entry point answered " + std::to_string(answer));
    Check(std::memcmp(&given, &region, sizeof region) == 0, "the region record was written");
    for (const std::string& misuse : host.Misuse()) Fail("host misuse: " + misuse);
    Check(host.LiveFrameCount() == 0,
          std::to_string(host.LiveFrameCount()) + " frame(s) left live");
    const int handedOut = host.Frames().OpenedCount();
    Check(host.CallCount("FX_FreeTGF") == handedOut, "frees differ from the frames handed out");
    const int refusedLoads = host.CallCount("FX_LoadTGF") - handedOut;
    Check(LoadedTGFCounter - counterBefore == refusedLoads,
          "LoadedTGFCounter moved by " + std::to_string(LoadedTGFCounter - counterBefore) +
              " with " + std::to_string(refusedLoads) + " refused load(s)");
    CheckDocument(std::move(before), host.Document());
    LoadedTGFCounter = counterBefore;
    // Everything this input made is released before the next: libFuzzer
    // takes memory still held at the end of an input for a leak and runs the
    // input again to find it.
    host.Reset();
    return 0;
}
