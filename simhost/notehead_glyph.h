// Reading back what a letter-name notehead shows: the character of the
// "Finale Cantilexia" font stored in a notehead modification names its
// duration class and either a letter with its sharp or flat, or the class's
// fallback glyph that shows no letter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace simhost {

// The letter-name font, as the plug-in names it to the host.
inline constexpr const char* kLetterNameFont = "Finale Cantilexia";

enum class GlyphClass { kShort, kHalf, kWhole };
inline constexpr int kGlyphClassCount = 3;
const char* GlyphClassName(GlyphClass glyphClass);
// "filled", "half" or "whole": the head the class's glyphs draw.
const char* GlyphShapeName(GlyphClass glyphClass);

struct NoteheadGlyph {
    GlyphClass glyphClass = GlyphClass::kShort;
    bool fallback = false;
    std::string letter;  // "A" to "G", or "H"; empty for the fallback
    int accidental = 0;  // +1 sharp, -1 flat
};

// The glyph of a character of the font; nothing for a character that is no
// letter-name glyph.
std::optional<NoteheadGlyph> DecodeNoteheadGlyph(std::uint8_t character);

}  // namespace simhost
