// A MusicXML score as the tool holds it: the parsed document, kept whole so
// that it can be written back, and every note of it with the place the
// import gave it in the simulated host's document.
#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "pitch_encoding.h"

namespace cantilexia {

// What became of a <note> in the host's document.
enum class NoteKind {
    kPitched,     // a note of an entry
    kRest,        // an entry without notes
    kUnpitched,   // percussion: left out of the document
    kMicrotonal,  // an alteration between semitones: left out of the document
};

struct ImportedNote {
    pugi::xml_node element;  // the <note> in the score
    NoteKind kind = NoteKind::kPitched;
    bool grace = false;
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

struct ImportedStaff {
    std::string partID;
    std::string partName;
    int staffInPart = 1;  // from 1
    int stavesInPart = 1;
};

struct ImportedScore {
    std::string name;  // for messages
    // The score's text in UTF-8 as the parser holds it: the document's names
    // and values point into it, and the parser has written the ends of them
    // into it, so it is no longer the text as written. A vector, whose bytes
    // stay where they are when the score is moved.
    std::vector<char> parsed;
    // Offsets in `parsed` where the parser wrote over a line break (after a
    // name, or in an attribute value): counted back in for line numbers.
    std::vector<std::size_t> overwrittenLineBreaks;
    // The text before the root element and the white space that ends the
    // file, as written, and whether its lines end with CR LF.
    std::string head;
    std::string tail;
    bool crlf = false;
    std::unique_ptr<pugi::xml_document> document;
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
    std::vector<ImportedNote> notes;  // in score order

    // "FILE:LINE" of a node, or "FILE" when its line is not known.
    std::string Where(const pugi::xml_node& node) const;
    // "Flute" or "Piano, staff 2".
    std::string StaffLabel(std::int16_t staff) const;
};

}  // namespace cantilexia
