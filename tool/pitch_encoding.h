// The host's way of storing a written pitch: the key value of the measure,
// and per note a displacement (diatonic steps from the tonic of that key, the
// tonic in the octave of middle C being 0) and a raise/lower (the alteration
// relative to what the key signature gives the letter). Converting a written
// pitch into these is the exact inverse of naming a note from them.
#pragma once

#include <cstdint>
#include <optional>

namespace cantilexia {

// The host's key value: the number of fifths (negative: flats) in the low
// byte, 1 in the high byte for a minor key.
std::uint16_t KeyValue(int fifths, bool minor);

struct WrittenPitch {
    char step = 'C';  // 'A' to 'G'
    int alter = 0;    // +1 per sharp, -1 per flat
    int octave = 4;   // octave 4 begins at middle C
};

struct HostPitch {
    std::int16_t displacement = 0;
    std::int16_t raiseLower = 0;
};

// The note as the host stores it under a standard key value.
HostPitch EncodePitch(std::uint16_t keyValue, const WrittenPitch& pitch);

// The sharps (positive) or flats (negative) the key signature gives a letter.
int KeyAccidental(std::uint16_t keyValue, char step);

}  // namespace cantilexia
