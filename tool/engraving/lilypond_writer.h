// Writing an engraved region as a LilyPond file: staves with their clefs,
// keys and time signatures, measure by measure, one voice per layer, rests,
// chords, ties and durations as the document holds them. Every note with a
// letter-name head is drawn with that head (the letter with its sharp or
// flat inside a head of its class's shape, or a plain head marked "?" for a
// glyph without a letter) and carries the SVG id "cantilexia-note-N", N its
// place in reading order, and the attribute data-head ("B-flat", "H", "none").
#pragma once

#include <cstdint>
#include <string>

#include "engraved_score.h"

namespace engraving {

std::string WriteLilyPond(const EngravedScore& score);

// Parts of the file, for tests: "bes'" (octave 4 begins at middle C), the
// duration of host units ("4.", "2", "4*2/3"), and a head's data-head text.
std::string LilyPondPitch(const EngravedNote& note);
std::string LilyPondDuration(std::int32_t units);
std::string HeadName(const LetterHead& head);

}  // namespace engraving
