// The host's own naming of a note's pitch, as its reports show it: the
// letter and its sharps or flats from the note record and the key value of
// its measure. Worked out on the circle of fifths, independently of the
// plug-in's spelling.
#pragma once

#include <cstdint>
#include <string>

#include "records.h"

namespace simhost {

struct SpelledPitch {
    char letter = 0;              // 'A' to 'G'; 0 under a key the host cannot name
    std::int16_t alteration = 0;  // +1 per sharp, -1 per flat
};

SpelledPitch SpellPitch(std::uint16_t keyValue, const EXNOTE& note);

// "C", "F#", "Bb", "D##"; "?" without a letter.
std::string PitchName(const SpelledPitch& pitch);

}  // namespace simhost
