#include "notehead_glyph.h"

namespace simhost {
namespace {

// Each class draws three glyphs per letter from A to G (natural, sharp,
// flat) from its first character on, has one glyph for H, and one that
// shows no letter.
struct GlyphRange {
    GlyphClass glyphClass;
    std::uint8_t first;
    std::uint8_t letterH;
    std::uint8_t fallback;
};
constexpr GlyphRange kRanges[] = {
    {GlyphClass::kShort, 97, 90, 207},
    {GlyphClass::kHalf, 69, 91, 250},
    {GlyphClass::kWhole, 48, 92, 119},
};
constexpr int kLetterCount = 7;
constexpr int kAccidentalOfIndex[] = {0, 1, -1};  // natural, sharp, flat

// Each class's name, and the shape of the head its glyphs draw.
struct ClassNames {
    const char* name;
    const char* shape;
};
constexpr ClassNames kClassNames[kGlyphClassCount] = {
    {"short", "filled"}, {"half", "half"}, {"whole", "whole"}};

}  // namespace

const char* GlyphClassName(GlyphClass glyphClass) {
    return kClassNames[static_cast<int>(glyphClass)].name;
}

const char* GlyphShapeName(GlyphClass glyphClass) {
    return kClassNames[static_cast<int>(glyphClass)].shape;
}

std::optional<NoteheadGlyph> DecodeNoteheadGlyph(std::uint8_t character) {
    for (const GlyphRange& range : kRanges) {
        NoteheadGlyph glyph;
        glyph.glyphClass = range.glyphClass;
        if (character == range.fallback) {
            glyph.fallback = true;
            return glyph;
        }
        if (character == range.letterH) {
            glyph.letter = "H";
            return glyph;
        }
        const int offset = character - range.first;
        if (offset >= 0 && offset < 3 * kLetterCount) {
            glyph.letter = std::string(1, static_cast<char>('A' + offset / 3));
            glyph.accidental = kAccidentalOfIndex[offset % 3];
            return glyph;
        }
    }
    return std::nullopt;
}

}  // namespace simhost
