// The choice of the letter-name glyph of the "Finale Cantilexia" font.
#include <array>

#include "zvcantilexia.h"

namespace {

// One duration class: its letter glyphs start at base, three to a letter
// (natural, sharp, flat) from A to G.
struct DurationClass {
    std::int16_t longestDuration;  // durations up to this belong to the class
    std::int16_t base;
    std::int16_t fallback;   // no letter glyph applies
    std::int16_t northernH;  // the Northern European H (English B natural)
};

constexpr std::array<DurationClass, 3> kDurationClasses{{
    {2047, 97, 207, 90},       // short: up to a dotted quarter and beyond, never a half
    {4095, 69, 250, 91},       // half
    {INT16_MAX, 48, 119, 92},  // whole
}};

const DurationClass& ClassOf(std::int16_t duration) {
    for (const DurationClass& c : kDurationClasses) {
        if (duration <= c.longestDuration) return c;
    }
    return kDurationClasses.back();
}

constexpr std::int16_t kNaturalIndex = 0;
constexpr std::int16_t kSharpIndex = 1;
constexpr std::int16_t kFlatIndex = 2;

std::int16_t AlterationIndex(std::int16_t alteration) {
    if (alteration > 0) return kSharpIndex;
    if (alteration < 0) return kFlatIndex;
    return kNaturalIndex;
}

std::int16_t LetterGlyph(const DurationClass& c, char letter, std::int16_t alteration) {
    return static_cast<std::int16_t>(c.base + 3 * (letter - 'A') + AlterationIndex(alteration));
}

}  // namespace

std::int16_t MapCantilexiaGlyph(std::int16_t duration, char letter, std::int16_t alteration,
                                bool northernEuropean) {
    const DurationClass& c = ClassOf(duration);
    if (letter < 'A' || letter > 'G') return c.fallback;  // 0: the letter is not known
    if (alteration < -1 || alteration > 1) return c.fallback;
    if (northernEuropean && letter == 'B') {
        if (alteration < 0) return LetterGlyph(c, 'B', 0);  // called B: the English B glyph
        if (alteration == 0) return c.northernH;            // called H
        return c.fallback;                                  // B sharp has no glyph
    }
    return LetterGlyph(c, letter, alteration);
}
