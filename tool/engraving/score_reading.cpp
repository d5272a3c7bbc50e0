/*
 * Reads a region of a host document into an EngravedScore. ReadEngravedScore first reads each
 * measure of the clamped range with its key and time signature. It then collects, slot by slot,
 * every stored entry list of that slot's staff within range, leaving out hidden layers. These go
 * into one layer per layer number, each holding a list per measure. ReadEntry spells each note in
 * its measure's key and looks up a letter-name head among the entry's notehead modifications.
 * NumberHeads runs last, once the whole structure exists, and numbers the lettered notes.
 */
#include "score_reading.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "letter_heads.h"
#include "sim_tags.h"
#include "spelled_pitch.h"

namespace engraving {
namespace {

constexpr int kLetters = 7;
// Host units per whole note (1024 to the quarter); kShortestBeat is the 128th, the shortest beat
// the fallback in ReadMeasure tries.
constexpr std::int32_t kWholeNote = 4096;
constexpr std::int32_t kShortestBeat = kWholeNote / 128;
// Records shorter than kNoteheadSize are skipped, so the words read at 0 and 10 and the byte read
// at 6 lie inside the record.
constexpr std::size_t kNoteheadSize = 20;
constexpr std::size_t kNoteheadCharacterOffset = 6;
constexpr std::size_t kNoteheadFontOffset = 10;
// Octaves and alterations beyond these are no written music; the picture
// keeps them within them rather than asking the engraver for the impossible.
constexpr int kLowestOctave = 0;
constexpr int kHighestOctave = 8;
constexpr int kMostAlteration = 2;

// Little-endian: the bytes 0x34 then 0x12 give 0x1234; the caller must make sure offset + 1 lies
// within the record.
std::uint16_t Word(const std::uint8_t* bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Rounds toward negative infinity: FloorDiv(-1, 7) is -1, where -1 / 7 is 0.
int FloorDiv(int a, int b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

const simhost::RecordBytes* MeasureRecord(const simhost::SimDocument& document,
                                          std::int16_t measure) {
    const simhost::RecordStore& records = document.Records();
    EDataID id{};
    id.other.cmper = static_cast<std::uint16_t>(measure);
    const simhost::RecordBytes* record = records.Find(records.KeyOf(simhost::tags::kMeasure, id));
    // A missing record, or one too short to hold the fields read from it, counts as no record;
    // ReadMeasure then falls back to the entries.
    if (record == nullptr || record->size() < simhost::tags::kMeasureRecordSize) return nullptr;
    return record;
}

// The longest layer of the measure, over every staff: the measure's length
// when the document stores no time signature.
std::int32_t FilledLength(const simhost::SimDocument& document, std::int16_t measure) {
    std::int32_t length = 0;
    // Looks at every stored entry list of every staff and layer in this measure; a negative
    // duration counts as zero.
    for (const auto& [where, entries] : document.AllEntries()) {
        if (where.measure != measure) continue;
        for (const EXENTRY& entry : entries) {
            length = std::max(length, entry.position + std::max<std::int32_t>(entry.duration, 0));
        }
    }
    return length;
}

EngravedMeasure ReadMeasure(const simhost::SimDocument& document, std::int16_t number) {
    EngravedMeasure measure;
    measure.number = number;
    const simhost::RecordBytes* record = MeasureRecord(document, number);
    if (record != nullptr) {
        measure.key = Word(record->data(), simhost::tags::kMeasureKeyOffset);
        // Beats and beat duration are read as signed 16-bit values; a zero or negative value in
        // either sends the measure to the fallback below, which keeps the key already read.
        const auto beats =
            static_cast<std::int16_t>(Word(record->data(), simhost::tags::kMeasureBeatsOffset));
        const auto beatDuration = static_cast<std::int16_t>(
            Word(record->data(), simhost::tags::kMeasureBeatDurationOffset));
        if (beats > 0 && beatDuration > 0) {
            measure.beats = beats;
            measure.beatDuration = beatDuration;
            return measure;
        }
    }
    // Counted in quarters where they fill it, else in the longest value that does.
    const std::int32_t length = FilledLength(document, number);
    // A measure without entries keeps the default of 4 beats of 1024.
    if (length <= 0) return measure;
    measure.beats = 1;
    measure.beatDuration = length;
    // Tries the quarter, then the eighth, down to the 128th: 3072 gives 3 beats of 1024, 1536
    // gives 3 of 512, and 100, which none of them divides, stays 1 beat of 100.
    for (std::int32_t beat = kWholeNote / 4; beat >= kShortestBeat; beat /= 2) {
        if (length % beat == 0) {
            measure.beats = length / beat;
            measure.beatDuration = beat;
            break;
        }
    }
    return measure;
}

// C 0 ... B 6: the letter's place in the octave that begins at C.
int PlaceFromC(char letter) {
    // 'C' gives (2 + 5) % 7 = 0, 'A' gives 5 and 'B' gives 6.
    return (letter - 'A' + 5) % kLetters;
}

EngravedNote ReadPitch(std::uint16_t key, const EXNOTE& note) {
    harness::SpelledPitch pitch = harness::SpellPitch(key, note);
    std::uint16_t usedKey = key;
    if (pitch.letter == 0) {  // a key the host cannot name: read as C major
        usedKey = 0;
        pitch = harness::SpellPitch(usedKey, note);
    }
    EXNOTE tonicNote{};
    const harness::SpelledPitch tonic = harness::SpellPitch(usedKey, tonicNote);
    // The displacement is added to the tonic's place in octave 4, which makes step a count of
    // letters above the C of octave 0: with tonic C, displacement 0 gives 28 and octave 4, and
    // displacement -1 gives 27 and octave 3.
    const int step = 4 * kLetters + PlaceFromC(tonic.letter) + note.displacement;
    EngravedNote engraved;
    engraved.step = pitch.letter;
    // Alterations are clamped to two sharps or flats, and octaves to the range 0 to 8.
    engraved.alter = std::clamp<int>(pitch.alteration, -kMostAlteration, kMostAlteration);
    engraved.octave = std::clamp(FloorDiv(step, kLetters), kLowestOctave, kHighestOctave);
    engraved.tie = (note.flags & noteflags::kTie) != 0;
    return engraved;
}

// The letter-name head of the note: its notehead modification, when one is
// in the font "Finale Cantilexia" and shows a letter-name glyph.
std::optional<LetterHead> ReadHead(const simhost::SimDocument& document, std::int32_t entryNumber,
                                   std::int16_t noteID) {
    const simhost::RecordStore& records = document.Records();
    // Walks the entry's notehead modifications by increasing inci until one is missing. The first
    // record for this note decides: one in another font means an ordinary head, even if a later
    // record for the note exists.
    for (std::int16_t inci = 0; inci < INT16_MAX; ++inci) {
        EDataID id{};
        id.entryDetail.entryNumber = entryNumber;
        id.entryDetail.inci = inci;
        const simhost::RecordBytes* record =
            records.Find(records.KeyOf(simhost::tags::kNoteheadMod, id));
        if (record == nullptr) break;
        if (record->size() < kNoteheadSize) continue;
        if (static_cast<std::int16_t>(Word(record->data(), 0)) != noteID) continue;
        const std::string* font =
            document.FontName(static_cast<std::int16_t>(Word(record->data(), kNoteheadFontOffset)));
        if (font == nullptr || *font != kLetterHeadFont) return std::nullopt;
        // The character byte is decoded, giving nothing when it is not a letter-name glyph.
        return DecodeLetterHead(record->data()[kNoteheadCharacterOffset]);
    }
    return std::nullopt;
}

EngravedEntry ReadEntry(const simhost::SimDocument& document, std::uint16_t key,
                        const EXENTRY& entry) {
    EngravedEntry engraved;
    engraved.position = entry.position;
    engraved.duration = entry.duration;
    engraved.clef = entry.clef;
    // An entry without the note flag becomes a rest, keeping its position, duration and clef.
    if ((entry.flags & entryflags::kNote) == 0) return engraved;
    // The count is clamped so that notes[k] stays within the entry's array; a negative count gives
    // no notes.
    const int count = std::clamp<int>(entry.noteCount, 0, kMaxNotesPerEntry);
    for (int k = 0; k < count; ++k) {
        EngravedNote note = ReadPitch(key, entry.notes[k]);
        note.head = ReadHead(document, entry.entryNumber, entry.notes[k].noteID);
        engraved.notes.push_back(note);
    }
    return engraved;
}

// Numbers the notes with a letter-name head in reading order: measure by
// measure, staff by staff, layer by layer, entry by entry, note by note.
void NumberHeads(EngravedScore& score) {
    // Serials count from 1 across the whole score, in the nesting order of the loops below.
    int serial = 0;
    for (std::size_t m = 0; m < score.measures.size(); ++m) {
        for (EngravedStaff& staff : score.staves) {
            for (EngravedLayer& layer : staff.layers) {
                // layer.measures[m] holds one list per score measure, because ReadEngravedScore
                // resizes every layer to the measure count.
                for (EngravedEntry& entry : layer.measures[m]) {
                    for (EngravedNote& note : entry.notes) {
                        if (note.head) note.serial = ++serial;
                    }
                }
            }
        }
    }
}

}  // namespace

EngravedScore ReadEngravedScore(const simhost::SimDocument& document, const EREGION& region,
                                const std::set<std::int16_t>& hiddenLayers) {
    EngravedScore score;
    // Measures are clamped to the range 1 to the document's count; an empty or inverted range
    // returns a score without measures or staves.
    const std::int16_t firstMeasure = std::max<std::int16_t>(region.startMeasure, 1);
    const std::int16_t lastMeasure = std::min(region.endMeasure, document.MeasureCount());
    // The m > 0 test also ends the loop if the counter passes the largest int16 value.
    for (std::int16_t m = firstMeasure; m <= lastMeasure && m > 0; ++m) {
        score.measures.push_back(ReadMeasure(document, m));
    }
    if (score.measures.empty()) return score;

    for (std::int16_t slot = std::max<std::int16_t>(region.startSlot, 1);
         slot <= region.endSlot && slot > 0; ++slot) {
        const std::int16_t staffNumber = document.StaffAtSlot(slot, region.startInstrumentList);
        // A slot with no staff at the region's instrument list gives staff 0 and is left out.
        if (staffNumber == 0) continue;
        EngravedStaff staff;
        staff.staff = staffNumber;
        // Keyed by layer number, so a staff's layers come out in ascending layer order.
        std::map<std::int16_t, EngravedLayer> layers;
        for (const auto& [where, entries] : document.AllEntries()) {
            if (where.staff != staffNumber || where.measure < firstMeasure ||
                where.measure > lastMeasure || hiddenLayers.count(where.layer) != 0 ||
                entries.empty()) {
                continue;
            }
            EngravedLayer& layer = layers[where.layer];
            layer.layer = where.layer;
            // Resizing on each visit is harmless and leaves an empty list for every measure in
            // which the layer has no entries.
            layer.measures.resize(score.measures.size());
            const EngravedMeasure& measure =
                score.measures[static_cast<std::size_t>(where.measure - firstMeasure)];
            std::vector<EngravedEntry>& target =
                layer.measures[static_cast<std::size_t>(where.measure - firstMeasure)];
            for (const EXENTRY& entry : entries) {
                // Each entry is spelled in the key of its own measure.
                target.push_back(ReadEntry(document, measure.key, entry));
            }
            // Stable, so entries at the same position keep their stored order.
            std::stable_sort(target.begin(), target.end(),
                             [](const EngravedEntry& a, const EngravedEntry& b) {
                                 return a.position < b.position;
                             });
        }
        for (auto& [number, layer] : layers) staff.layers.push_back(std::move(layer));
        // A staff is added even when every one of its layers is hidden or empty, and it then has
        // no layers.
        score.staves.push_back(std::move(staff));
    }
    // Numbering needs every staff and layer in place, so it runs last.
    NumberHeads(score);
    return score;
}

}  // namespace engraving
