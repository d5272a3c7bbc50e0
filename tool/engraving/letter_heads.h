// Reading back a character of the notehead font "Finale Cantilexia": its
// duration class gives the head's shape, its place in the class the letter
// and its sharp or flat, the H glyphs and the glyphs without a letter.
#pragma once

#include <cstdint>
#include <optional>

#include "engraved_score.h"

namespace engraving {

// The head a character draws; none for a character that is no letter-name glyph.
std::optional<LetterHead> DecodeLetterHead(std::uint8_t character);

}  // namespace engraving
