#include "letter_heads.h"

namespace engraving {
namespace {

// Each class draws three glyphs per letter from A to G (natural, sharp, flat)
// from its first character on, one glyph for H and one without a letter.
struct GlyphRange {
    HeadShape shape;
    std::uint8_t first;
    std::uint8_t letterH;
    std::uint8_t fallback;
};
constexpr GlyphRange kRanges[] = {
    {HeadShape::kFilled, 97, 90, 207},
    {HeadShape::kHalf, 69, 91, 250},
    {HeadShape::kWhole, 48, 92, 119},
};
constexpr int kLetterCount = 7;
constexpr int kAccidentalOfIndex[] = {0, 1, -1};  // natural, sharp, flat

}  // namespace

std::optional<LetterHead> DecodeLetterHead(std::uint8_t character) {
    for (const GlyphRange& range : kRanges) {
        LetterHead head;
        head.shape = range.shape;
        if (character == range.fallback) {
            head.fallback = true;
            return head;
        }
        if (character == range.letterH) {
            head.letter = 'H';
            return head;
        }
        const int offset = character - range.first;
        if (offset >= 0 && offset < 3 * kLetterCount) {
            head.letter = static_cast<char>('A' + offset / 3);
            head.accidental = kAccidentalOfIndex[offset % 3];
            return head;
        }
    }
    return std::nullopt;
}

}  // namespace engraving
