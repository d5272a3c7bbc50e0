#include "pitch_encoding.h"

namespace cantilexia {
namespace {

constexpr int kLetters = 7;

int FloorMod(int value, int divisor) {
    const int remainder = value % divisor;
    return remainder < 0 ? remainder + divisor : remainder;
}

int Fifths(std::uint16_t keyValue) {
    return static_cast<std::int8_t>(keyValue & 0xFF);
}
bool IsMinor(std::uint16_t keyValue) {
    return (keyValue >> 8) != 0;
}

// Letters counted from A (A 0 ... G 6), and from C within an octave (C 0 ... B 6).
int LetterIndex(char step) {
    return step - 'A';
}
int StepAboveC(int letterIndex) {
    return FloorMod(letterIndex - 2, kLetters);
}

// The tonic's letter: each fifth moves it four letters up; a minor key's tonic
// lies two letters below its relative major's (A minor beside C major).
int TonicLetter(std::uint16_t keyValue) {
    return FloorMod((IsMinor(keyValue) ? 0 : 2) + 4 * Fifths(keyValue), kLetters);
}

}  // namespace

std::uint16_t KeyValue(int fifths, bool minor) {
    return static_cast<std::uint16_t>((minor ? 0x0100 : 0) | (fifths & 0xFF));
}

int KeyAccidental(std::uint16_t keyValue, char step) {
    const int letter = LetterIndex(step);
    const int fifths = Fifths(keyValue);
    int accidental = 0;
    // Sharps fall on F C G D A E B, flats on B E A D G C F, cycling past seven.
    for (int k = 0; k < fifths; ++k) accidental += (5 + 4 * k) % kLetters == letter ? 1 : 0;
    for (int k = 0; k < -fifths; ++k) accidental -= (1 + 3 * k) % kLetters == letter ? 1 : 0;
    return accidental;
}

HostPitch EncodePitch(std::uint16_t keyValue, const WrittenPitch& pitch) {
    const int diatonic = kLetters * pitch.octave + StepAboveC(LetterIndex(pitch.step));
    const int tonic = kLetters * 4 + StepAboveC(TonicLetter(keyValue));
    return {static_cast<std::int16_t>(diatonic - tonic),
            static_cast<std::int16_t>(pitch.alter - KeyAccidental(keyValue, pitch.step))};
}

}  // namespace cantilexia
