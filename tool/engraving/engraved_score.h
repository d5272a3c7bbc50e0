// A region of a processed document as it is to be engraved: its measures
// with their keys and time signatures, and per staff and layer the entries
// with their notes, each note with the letter-name head that its notehead
// modification asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engraving {

// The shape of a letter-name head, after the duration class of its glyph.
enum class HeadShape { kFilled, kHalf, kWhole };

// What a notehead modification in the font "Finale Cantilexia" shows.
struct LetterHead {
    HeadShape shape = HeadShape::kFilled;
    bool fallback = false;  // the class's glyph without a letter
    char letter = 0;        // 'A' to 'G', or 'H'; 0 for the fallback
    int accidental = 0;     // +1 sharp, -1 flat
};

struct EngravedNote {
    char step = 'C';  // written pitch: letter, alteration, octave (4 from middle C)
    int alter = 0;
    int octave = 4;
    bool tie = false;  // tied to the next note of the same pitch
    // The head the document asks for; none: an ordinary head.
    std::optional<LetterHead> head;
    int serial = 0;  // place of the note in reading order, from 1, among notes with a head
};

struct EngravedEntry {
    std::int32_t position = 0;
    std::int32_t duration = 0;        // host units, 1024 to a quarter
    std::int16_t clef = 0;            // the clef number in force at the entry
    std::vector<EngravedNote> notes;  // none: a rest
};

struct EngravedMeasure {
    std::int16_t number = 0;
    std::uint16_t key = 0;  // the host's key value
    int beats = 4;
    std::int32_t beatDuration = 1024;
    std::int32_t Length() const { return beats * beatDuration; }
};

struct EngravedLayer {
    std::int16_t layer = 0;
    std::vector<std::vector<EngravedEntry>> measures;  // one list per measure of the score
};

struct EngravedStaff {
    std::int16_t staff = 0;
    std::string name;                   // may be empty
    std::vector<EngravedLayer> layers;  // only layers with entries
};

struct EngravedScore {
    std::vector<EngravedMeasure> measures;
    std::vector<EngravedStaff> staves;  // top staff first
};

}  // namespace engraving
