#include "spelled_pitch.h"

namespace simhost {
namespace {

constexpr int kLetters = 7;
constexpr std::uint16_t kFirstNonStandardKey = 0x0200;

// Division and remainder rounding towards minus infinity.
int FloorDiv(int a, int b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}
int FloorMod(int a, int b) {
    return a - b * FloorDiv(a, b);
}

// Letter indexes (A 0 ... G 6) in the order of the circle of fifths.
constexpr int kFifthsOrder[kLetters] = {5, 2, 6, 3, 0, 4, 1};  // F C G D A E B

int PlaceOnCircle(int letter) {
    for (int place = 0; place < kLetters; ++place) {
        if (kFifthsOrder[place] == letter) return place;
    }
    return 0;
}

}  // namespace

SpelledPitch SpellPitch(std::uint16_t keyValue, const EXNOTE& note) {
    if (keyValue >= kFirstNonStandardKey) return {};
    // Fifths above C major (below, for flats); a minor key's tonic lies two
    // letters below its relative major's.
    const int fifths = static_cast<std::int8_t>(keyValue & 0xFF);
    const bool minor = (keyValue >> 8) != 0;
    const int tonic = FloorMod((minor ? 0 : 2) + 4 * fifths, kLetters);
    const int letter = FloorMod(tonic + note.displacement, kLetters);
    // With n fifths, the letter at place p of F C G D A E B carries
    // floor((n + 6 - p) / 7) sharps (negative: flats).
    const int fromKey = FloorDiv(fifths + 6 - PlaceOnCircle(letter), kLetters);
    return {static_cast<char>('A' + letter), static_cast<std::int16_t>(note.raiseLower + fromKey)};
}

std::string PitchName(const SpelledPitch& pitch) {
    if (pitch.letter == 0) return "?";
    std::string name(1, pitch.letter);
    for (int k = 0; k < pitch.alteration; ++k) name += '#';
    for (int k = 0; k > pitch.alteration; --k) name += 'b';
    return name;
}

}  // namespace simhost
