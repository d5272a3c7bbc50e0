/*
 * Repeats by hand the host calls that the letter-name notehead command makes, binding each
 * exported host function once and calling it straight through the slot-passing convention.
 * RunFloor walks the region measure by measure and staff by staff. RunCell loads one frame per
 * shown layer and gives each note of each note entry a custom-glyph notehead record. It then marks
 * rests for saving, saves every frame and only after that frees them. A note's glyph comes from
 * the measure's key word, which GlyphOf loads three times, and its record's increment comes from a
 * linear scan of the entry's existing notehead records.
 */
#include "floor_run.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "fx_abi.h"
#include "notehead_glyph.h"
#include "simhost.h"
#include "zvcantilexia.h"

namespace bench {
namespace {

// The version the command passes in every host call.
constexpr std::uint32_t kVersion = 0x0F000200;
constexpr std::uint32_t kMeasureTag = 0x534F4D53;  // 'SOMS'
constexpr std::int32_t kMeasureSize = 26;
constexpr std::size_t kMeasureKeyOffset = 2;
constexpr std::uint32_t kNoteheadTag = 0x4502636E;
constexpr std::int16_t kNewIncrement = -1;
constexpr std::int16_t kHighestIncrement = 0x7FFF;
constexpr int kMaxFrames = 16;
const char* const kCantilexiaFont = simhost::kLetterNameFont;

// One exported host function, called with its arguments widened to slots as
// a caller on the host's stack would pass them.
template <typename Signature>
struct Direct;
// Each argument is widened by ToSlot and the slot-sized result is narrowed back by FromResultSlot,
// so a call reads as an ordinary typed call.
template <typename R, typename... A>
struct Direct<R(A...)> {
    fxabi::HostFunctionPointer<R(A...)> function = nullptr;
    R operator()(A... arguments) const {
        return fxabi::FromResultSlot<R>(function(fxabi::ToSlot<A>(arguments)...));
    }
};

// One member per line of fx_functions.inc, each typed by that line's result and parameters.
struct HostFunctions {
#define FX_FUNCTION(kind, name, result, fallback, ...) Direct<result(__VA_ARGS__)> name;
#include "fx_functions.inc"
#undef FX_FUNCTION
};

const HostFunctions& Functions() {
    // Bound once, on first use, by looking each function up under its own name in the host's
    // export table; every later call reuses the same pointers.
    static const HostFunctions functions = [] {
        HostFunctions bound;
        const auto exported = simhost::ExportedFunctions();
#define FX_FUNCTION(kind, name, result, fallback, ...) \
    bound.name.function = reinterpret_cast<decltype(bound.name.function)>(exported.at(#name));
#include "fx_functions.inc"
#undef FX_FUNCTION
        return bound;
    }();
    return functions;
}

// The letter index (A 0 ... G 6) of the tonic of a standard key, or -1.
int TonicIndex(std::uint16_t key) {
    static constexpr std::array<int, 8> kMajor{2, 6, 3, 0, 4, 1, 5, 2};
    static constexpr std::array<int, 8> kMinor{0, 4, 1, 5, 2, 6, 3, 0};
    // Only key words below 512 are standard: a high byte of 1 reads as minor and 0 as major, and
    // the low byte is a signed count of sharps (positive) or flats (negative).
    if (key >= 512) return -1;
    const int accidentals = static_cast<std::int8_t>(key & 0xFF);
    // The count is folded into 0..7 so that each array's last element covers seven flats: two
    // sharps give position 2 and major tonic D (3), one flat gives 7 - 1 = 6 and F (5), and seven
    // flats give 7 and C (2).
    const int position = accidentals < 0 ? 7 - (-accidentals) % 7 : accidentals % 7;
    return ((key >> 8) == 1 ? kMinor : kMajor)[static_cast<std::size_t>(position)];
}

int Modulo7(int value) {
    // A remainder in 0..6 even for negative sums: -3 gives 4.
    return ((value % 7) + 7) % 7;
}

// The key word of a measure, loaded as the command loads its measure: one
// load of the whole record. False when the host has none.
bool LoadKey(std::int16_t measure, std::uint16_t& key) {
    // The whole record is loaded into a zeroed buffer, and only the word at offset 2 is copied
    // out, in the host's byte order.
    std::array<std::uint8_t, kMeasureSize> record{};
    EDataID id = ItemDataID(static_cast<std::uint16_t>(measure));
    std::int32_t size = kMeasureSize;
    if (Functions().FX_LoadEData(kMeasureTag, &id, record.data(), &size, kVersion) == 0) {
        return false;
    }
    std::memcpy(&key, record.data() + kMeasureKeyOffset, sizeof key);
    return true;
}

// The glyph code of one note, with the command's three measure loads: the
// letter, then the alteration, which asks for the letter again.
std::int16_t GlyphOf(const EXENTRY& entry, const EXNOTE& note, std::int16_t measure,
                     bool northern) {
    std::uint16_t key = 0;
    if (!LoadKey(measure, key)) return MapCantilexiaGlyph(entry.duration, 0, 0, northern);
    const int tonic = TonicIndex(key);
    if (tonic < 0) return MapCantilexiaGlyph(entry.duration, 0, 0, northern);
    // The letter is the note's displacement counted from the tonic: in G major (tonic 6), a
    // displacement of 2 gives (6 + 2) mod 7 = 1, B.
    const int letter = Modulo7(tonic + note.displacement);
    std::uint16_t again = 0;
    int alteration = 0;
    // The alteration needs a second load that yields a standard key and a third whose key has a
    // tonic; if either fails, the letter stands and the alteration stays 0.
    if (LoadKey(measure, again) && again < 512) {
        std::uint16_t third = 0;
        if (LoadKey(measure, third) && TonicIndex(third) >= 0) {
            const int accidentals = static_cast<std::int8_t>(again & 0xFF);
            int onLetter = 0;
            for (int k = 0; k < (accidentals < 0 ? -accidentals : accidentals); ++k) {
                // Sharps fall in the order F C G D A E B (places 5, 2, 6, 3, 0, 4, 1) and flats in
                // the order B E A D G C F; with two sharps a C (2) is hit once, so its alteration
                // is raiseLower + 1.
                const int place = accidentals > 0 ? (5 + 4 * k) % 7 : (1 + 3 * k) % 7;
                if (place == letter) ++onLetter;
            }
            alteration = note.raiseLower + (accidentals > 0 ? onLetter : -onLetter);
        }
    }
    return MapCantilexiaGlyph(entry.duration, static_cast<char>('A' + letter),
                              static_cast<std::int16_t>(alteration), northern);
}

// The note's own record among its entry's increments, as the command scans
// for it: every increment up to the first the host cannot load.
std::int16_t ScanForNote(std::int32_t entryNumber, std::int16_t noteID) {
    // Increments are tried from 0 upward; the first one the host cannot load ends the scan with
    // -1, and the check on 0x7FFF stops before the 16-bit increment would overflow.
    for (std::int16_t inci = 0;; ++inci) {
        EDTNoteheadMod record{};
        EDataID id = EntryDetailDataID(entryNumber, inci);
        std::int32_t size = sizeof record;
        if (Functions().FX_LoadEData(kNoteheadTag, &id, &record, &size, kVersion) == 0) {
            return kNewIncrement;
        }
        if (record.noteID == noteID) return inci;
        if (inci == kHighestIncrement) return kNewIncrement;
    }
}

void LetterNotehead(EXENTRY& entry, int index, std::int16_t measure, bool northern) {
    const EXNOTE& note = entry.notes[index];
    const std::int16_t code = GlyphOf(entry, note, measure, northern);
    EDTNoteheadMod record{};
    record.noteID = note.noteID;
    record.percent = 100;
    record.flags = noteheadflags::kCustomGlyph;
    record.fontNumber = Functions().FX_FontNameToNum(kCantilexiaFont, kVersion);
    // The high byte is always 0xFF and the low byte is the glyph code's low byte: a code of 0x41
    // gives 0xFF41.
    record.customChar = static_cast<std::uint16_t>(0xFF00 | (code & 0xFF));
    record.fontSize = 24;
    EDataID id = EntryDetailDataID(entry.entryNumber, ScanForNote(entry.entryNumber, note.noteID));
    // An increment of -1 from the scan means the note has no record yet, so one is created;
    // otherwise the found record is overwritten.
    const bool stored =
        id.entryDetail.inci == kNewIncrement
            ? Functions().FX_CreateEData(kNoteheadTag, &id, &record, sizeof record, kVersion) != 0
            : Functions().FX_SaveEData(kNoteheadTag, &id, &record, sizeof record, kVersion) != 0;
    // The entry is flagged as carrying detail only when the host took the record.
    if (stored) entry.flags |= entryflags::kNoteDetail;
}

// What the host must see in a frame it stores: a rest carries one note record.
void PrepareForSave(EXTGF2005a& frame) {
    // Any entry without notes is a rest: it gets the rest flag, a count of one and its first note
    // record marked new before the host sees it.
    for (int index = 0; index < frame.entryCount; ++index) {
        EXENTRY& entry = frame.entries[index];
        if (entry.noteCount != 0) continue;
        entry.flags |= entryflags::kRestGivenNoteRecord;
        entry.noteCount = 1;
        entry.notes[0].flags = noteflags::kNew;
    }
}

void RunCell(std::int16_t staff, std::int16_t measure, bool northern) {
    const HostFunctions& host = Functions();
    std::array<EXTGF2005a*, kMaxFrames> frames{};
    int layers = 0;
    // The host is asked for the layer count at every step; a layer beyond the 16 frames this cell
    // holds throws before anything is loaded for it.
    for (std::int16_t layer = 0; layer < host.FX_GetMaxLayers(kVersion); ++layer) {
        if (layer >= kMaxFrames) throw std::length_error("more layers than the floor holds");
        // layers counts every layer asked for, shown or not, so the second loop covers them all; a
        // hidden layer keeps a null frame.
        layers = layer + 1;
        if (host.FX_GetShowLayer(layer, kVersion) == 0) continue;
        // The slot is looked up again for each shown layer, not once per cell, which keeps the
        // same sequence of host calls.
        const std::int16_t slot = host.FX_InstToSlot(staff, 0, kVersion);
        frames[static_cast<std::size_t>(layer)] =
            host.FX_LoadTGF(0, slot, measure, layer, 1, kVersion);
        if (frames[static_cast<std::size_t>(layer)] == nullptr) {
            throw std::runtime_error("the floor cannot load a frame");
        }
    }
    for (int layer = 0; layer < layers; ++layer) {
        EXTGF2005a* frame = frames[static_cast<std::size_t>(layer)];
        if (frame == nullptr) continue;
        for (int index = 0; index < frame->entryCount; ++index) {
            EXENTRY& entry = frame->entries[index];
            // Only entries flagged as notes get noteheads; rests are passed over.
            if ((entry.flags & entryflags::kNote) == 0) continue;
            for (int note = 0; note < entry.noteCount; ++note) {
                LetterNotehead(entry, note, measure, northern);
            }
        }
    }
    // Every frame is saved before any is freed, so the cell's FX_FreeTGF calls come last.
    for (EXTGF2005a* frame : frames) {
        if (frame == nullptr) continue;
        PrepareForSave(*frame);
        host.FX_SaveTGF(frame, kVersion);
    }
    for (EXTGF2005a* frame : frames) {
        if (frame != nullptr) host.FX_FreeTGF(frame, kVersion);
    }
}

}  // namespace

void RunFloor(const EREGION& region, bool northernEuropean) {
    const HostFunctions& host = Functions();
    // The answer is unused; the call keeps the host's call sequence the same.
    host.FX_GetCurrentEnigmaDocument(kVersion);
    // Measure and staff are counted in 32 bits, so a range ending at 0x7FFF still ends; the top
    // staff is found once per measure, and the bottom staff is asked again at every step.
    for (std::int32_t measure = region.startMeasure; measure <= region.endMeasure; ++measure) {
        const std::int16_t top = host.FX_SlotToInst(region.startSlot, 0, kVersion);
        for (std::int32_t staff = top; staff <= host.FX_SlotToInst(region.endSlot, 0, kVersion);
             ++staff) {
            RunCell(static_cast<std::int16_t>(staff), static_cast<std::int16_t>(measure),
                    northernEuropean);
        }
    }
}

}  // namespace bench
