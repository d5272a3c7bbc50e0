/*
 * Fills a simulated host document through DocumentBuilder. It first declares fifteen staves, then
 * adds one measure at a time, each with a key word from a cycle that changes every eight measures.
 * The Generator then writes that measure's layers for every staff. Generator keeps a single
 * builder and a fixed-seed Mersenne Twister across all measures, so a given target yields the same
 * document each time, and it tallies notes, entries, cells and modified notes into the result. A
 * few notes get a notehead-modification record built by ForeignNotehead.
 */
#include "generated_score.h"

#include <random>
#include <stdexcept>
#include <vector>

#include "document_builder.h"
#include "records.h"
#include "sim_tags.h"

namespace bench {
namespace {

constexpr std::int16_t kQuarter = kQuarterNoteUnits;
// Keys in the host's measure key word: sharps as 1..7, flats as 0xFF, 0xFE...
constexpr std::int16_t kKeyCycle[] = {0, 2, 0x00FE, 4, 0x00FF, 1, 0x00FD, 3};
constexpr int kMeasuresPerKey = 8;

// One entry of a pattern: its duration and how many notes (0: a rest).
struct Slot {
    std::int16_t duration;
    int notes;
};
using Pattern = std::vector<Slot>;

// Layer 0 of a cell, each a whole 4/4 measure.
const std::vector<Pattern>& MainPatterns() {
    static const std::vector<Pattern> patterns = {
        {{kQuarter, 1}, {kQuarter, 1}, {kQuarter, 1}, {kQuarter, 1}},
        {{2 * kQuarter, 3}, {kQuarter, 1}, {kQuarter, 0}},
        {{512, 1}, {512, 1}, {512, 1}, {512, 1}, {512, 1}, {512, 1}, {512, 1}, {512, 1}},
        {{4 * kQuarter, 4}},
        {{kQuarter, 1}, {kQuarter, 2}, {kQuarter, 0}, {kQuarter, 3}},
        {{2 * kQuarter, 2}, {2 * kQuarter, 2}},
    };
    return patterns;
}
const Pattern kSecondLayer = {{2 * kQuarter, 1}, {kQuarter, 0}, {kQuarter, 1}};
const Pattern kThirdLayer = {{4 * kQuarter, 2}};

std::vector<std::uint8_t> Bytes20() {
    return std::vector<std::uint8_t>(20, 0);
}

// Little-endian: the low byte first.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

class Generator {
  public:
    Generator(simhost::SimDocument& document, GeneratedScore& score)
        : builder_(document), score_(score), random_(20261213) {}

    void Measure(std::int16_t measure) {
        for (std::int16_t staff = 1; staff <= kStaves; ++staff) {
            const auto& main = MainPatterns();
            // Patterns are picked by (5 * staff + 3 * measure) mod 6, so every pattern appears
            // among the fifteen staves of each measure.
            Layer(staff, measure, 0,
                  main[static_cast<std::size_t>(staff * 5 + measure * 3) % main.size()]);
            // Layer 1 goes on staves 3, 6, 9, 12 and 15; layer 2 goes on staves 5, 10 and 15, in
            // even measures only.
            if (staff % 3 == 0) Layer(staff, measure, 1, kSecondLayer);
            if (staff % 5 == 0 && measure % 2 == 0) Layer(staff, measure, 2, kThirdLayer);
            ++score_.cells;
        }
    }

  private:
    void Layer(std::int16_t staff, std::int16_t measure, std::int16_t layer,
               const Pattern& pattern) {
        builder_.At(staff, measure, layer);
        for (const Slot& slot : pattern) {
            ++score_.entries;
            if (slot.notes == 0) {
                builder_.Rest(slot.duration);
                continue;
            }
            // A chord of distinct steps above a random bass; now and then a
            // sharp or flat, rarely a double one.
            const int bass = static_cast<int>(random_() % 15) - 7 - 2 * layer;
            std::vector<simhost::NoteSpec> notes;
            std::vector<std::int16_t> modified;
            static constexpr int kSteps[] = {0, 2, 4, 7};
            for (int k = 0; k < slot.notes; ++k) {
                const std::uint32_t draw = random_() % 100;
                // Draws 0..4 give a sharp, 5..9 a flat, 10 an alteration of 2, the rest none; the
                // second draw per note picks about one note in twenty for an existing
                // modification, and changing the order of draws changes every later note.
                const std::int16_t alteration = draw < 5 ? 1 : draw < 10 ? -1 : draw == 10 ? 2 : 0;
                // Note IDs run 1, 2, ... within each entry.
                const auto id = static_cast<std::int16_t>(k + 1);
                notes.emplace_back(static_cast<std::int16_t>(bass + kSteps[k]), alteration, id);
                if (random_() % 100 < 5) modified.push_back(id);
            }
            score_.notes += slot.notes;
            score_.modifiedNotes += static_cast<std::int64_t>(modified.size());
            builder_.Entry(simhost::EntrySpec(slot.duration)
                               .Notes(std::move(notes))
                               .Flags(modified.empty() ? 0u : entryflags::kNoteDetail));
            // The k-th modified note's record goes at increment k of the entry just written and
            // carries that note's ID.
            for (std::size_t k = 0; k < modified.size(); ++k) {
                EDataID id =
                    EntryDetailDataID(builder_.LastEntryNumber(), static_cast<std::int16_t>(k));
                builder_.Record(simhost::tags::kNoteheadMod, id, ForeignNotehead(modified[k]));
            }
        }
    }

    simhost::DocumentBuilder builder_;
    GeneratedScore& score_;
    std::mt19937 random_;
};

}  // namespace

// Each byte first takes the filler 0xA0 plus its offset; the words at offsets 0, 2 and 10 are then
// overwritten, low byte first.
std::vector<std::uint8_t> ForeignNotehead(std::int16_t noteID) {
    std::vector<std::uint8_t> bytes = Bytes20();
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    PutWord(bytes, 0, static_cast<std::uint16_t>(noteID));
    PutWord(bytes, 2, 150);  // percent
    PutWord(bytes, 10, 2);   // the font "Maestro"
    return bytes;
}

GeneratedScore GenerateScore(simhost::SimDocument& document, std::int64_t notes) {
    GeneratedScore score;
    score.staves = kStaves;
    std::vector<std::int16_t> staves;
    for (std::int16_t staff = 1; staff <= kStaves; ++staff) staves.push_back(staff);
    simhost::DocumentBuilder(document).Staves(staves);
    Generator generator(document, score);
    while (score.notes < notes) {
        // Measure numbers are 16-bit: once 0x7FFF exist, another cannot be numbered, so generation
        // throws.
        if (score.measures == 0x7FFF)
            throw std::length_error("more measures than the host numbers");
        const auto measure = static_cast<std::int16_t>(score.measures + 1);
        // Each measure is added with its own key word; the key changes at measures 1, 9, 17 and so
        // on, and the eight keys repeat every 64 measures.
        simhost::DocumentBuilder(document).Measures(
            {kKeyCycle[(measure - 1) / kMeasuresPerKey % std::size(kKeyCycle)]});
        generator.Measure(measure);
        score.measures = measure;
    }
    return score;
}

}  // namespace bench
