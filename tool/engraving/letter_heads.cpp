/*
 * Converts a notehead font character into the engraving's LetterHead. The glyph class picks the
 * head's shape, and the fallback flag and accidental are copied across from the decoded glyph.
 */
#include "letter_heads.h"

#include "notehead_glyph.h"

namespace engraving {

std::optional<LetterHead> DecodeLetterHead(std::uint8_t character) {
    const std::optional<harness::NoteheadGlyph> glyph = harness::DecodeNoteheadGlyph(character);
    if (!glyph) return std::nullopt;
    LetterHead head;
    switch (glyph->glyphClass) {
        case harness::GlyphClass::kShort:
            head.shape = HeadShape::kFilled;
            break;
        case harness::GlyphClass::kHalf:
            head.shape = HeadShape::kHalf;
            break;
        case harness::GlyphClass::kWhole:
            head.shape = HeadShape::kWhole;
            break;
    }
    head.fallback = glyph->fallback;
    // The glyph's letter text is reduced to its first character, or to '\0' when the glyph has no
    // letter.
    head.letter = glyph->letter.empty() ? '\0' : glyph->letter.front();
    head.accidental = glyph->accidental;
    return head;
}

}  // namespace engraving
