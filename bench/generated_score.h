// Generated scores for the benchmarks: many staves and measures, up to three
// layers, chords, rests, a key change every eight measures, and some notes
// that already carry a notehead modification in another font. Cell contents
// come from a short fixed cycle of patterns, so that every shape of cell
// appears within the first measures whatever the size; pitches and the
// existing modifications are drawn from a seeded generator.
#pragma once

#include <cstdint>

#include "sim_document.h"

namespace bench {

struct GeneratedScore {
    std::int64_t notes = 0;
    std::int64_t entries = 0;  // notes, chords and rests
    std::int64_t cells = 0;    // staff-measure cells
    std::int64_t modifiedNotes = 0;
    std::int16_t staves = 0;
    std::int16_t measures = 0;
};

inline constexpr std::int16_t kStaves = 15;
inline constexpr std::int16_t kLayers = 3;

// Fills the (empty) document with whole measures until it holds at least
// `notes` notes.
GeneratedScore GenerateScore(simhost::SimDocument& document, std::int64_t notes);

// The notehead modification someone else left on a note: another font.
std::vector<std::uint8_t> ForeignNotehead(std::int16_t noteID);

}  // namespace bench
