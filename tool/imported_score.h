// A MusicXML score as the tool holds it: its text as written, kept so that
// it can be written back with notehead texts spliced in, the places in that
// text where they go, and every note with the place the import gave it in the
// simulated host's document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kept_text.h"
#include "pitch_encoding.h"

namespace cantilexia {

// What became of a <note> in the host's document.
enum class NoteKind {
    kPitched,     // a note of an entry
    kRest,        // an entry without notes
    kUnpitched,   // percussion: left out of the document
    kMicrotonal,  // an alteration between semitones: left out of the document
};

// An offset into the score's text as written that is not there.
constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

struct ImportedNote {
    // Where a notehead text goes, where MusicXML orders it (kNoOffset: the
    // note has no place for one), and the white space written before it, as
    // an index into the score's indents: in an indented file the text gets a
    // line of its own.
    std::size_t textAt = kNoOffset;
    std::uint32_t textIndent = 0;
    // The start of the note's end tag (kNoOffset: the note has none).
    std::size_t endTagAt = kNoOffset;
    NoteKind kind = NoteKind::kPitched;
    bool grace = false;
    bool ownText = false;      // has a <notehead-text> of its own (see ownTexts)
    WrittenPitch pitch;        // pitched notes only
    std::string voice;         // as the score names it
    std::int16_t staff = 0;    // staff number, equal to its slot in score order
    std::int16_t measure = 0;  // from 1, in score order
    std::int16_t layer = 0;
    std::int32_t position = 0;     // host units from the start of the measure
    std::int16_t duration = 0;     // the written duration in host units
    std::int32_t entryNumber = 0;  // 0: not in the document
    std::int16_t noteID = 0;       // pitched notes only
};

// A stretch of the score's text, from `begin` up to `end`.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// A <notehead-text> the score gave a note itself, with the indentation
// before it.
struct OwnNoteheadText {
    std::size_t note = 0;  // index into the score's notes
    TextSpan span;
};

// A part's <score-part> in the part list or the <part> itself.
struct PartElement {
    std::string id;
    TextSpan span;
};

struct ImportedStaff {
    std::string partID;
    std::string partName;
    int staffInPart = 1;  // from 1
    int stavesInPart = 1;
};

struct ImportedScore {
    std::string name;  // for messages
    // The score's text in UTF-8 as written (a declared encoding renamed
    // UTF-8).
    KeptText text;
    std::string encoding = "UTF-8";     // the file's own encoding, before conversion
    std::vector<ImportedStaff> staves;  // slot 1 first
    std::int16_t measureCount = 0;
    // Per measure, measure 1 first: the key the host holds (that of the top
    // staff), whether it stands in for a key the host cannot hold (more than
    // seven sharps or flats, or a key of its own steps), the measure's number
    // as the score gives it, its length in host units (the furthest any part
    // reaches) and the beat's note value in the time signature (4: quarter).
    std::vector<std::uint16_t> measureKeys;
    std::vector<bool> measureKeyStandsIn;
    std::vector<std::string> measureNumbers;
    std::vector<std::int32_t> measureLengths;
    std::vector<int> measureBeatTypes;
    std::vector<ImportedNote> notes;        // in score order
    std::vector<OwnNoteheadText> ownTexts;  // in score order
    std::vector<std::string> indents{""};   // the notes' text indents, none first
    std::vector<PartElement> partElements;  // in score order

    // "FILE:LINE" of an offset into the text.
    std::string Where(std::size_t offset) const;
    // "Flute" or "Piano, staff 2".
    std::string StaffLabel(std::int16_t staff) const;
};

}  // namespace cantilexia
