// Reading back what a command left in the simulated host's document: the
// notehead modifications stored for a note and the measure settings, each
// through the host's checked record type. The tool's export, its pictures
// and the demo's checks all read the document through these, so they can
// never disagree about a note.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records.h"
#include "sim_document.h"

namespace simhost {

// Every notehead modification stored for the note `noteID` of the entry, in
// increment order (the walk ends at the first missing increment). Records of
// another size than the host's notehead modification are passed over.
std::vector<EDTNoteheadMod> NoteheadModsOf(const SimDocument& document, std::int32_t entryNumber,
                                           std::int16_t noteID);

// Whether the record draws a glyph of the letter-name font "Finale Cantilexia".
bool IsLetterNameHead(const SimDocument& document, const EDTNoteheadMod& record);

// The first of the note's notehead modifications, when it draws a glyph of
// the letter-name font.
std::optional<EDTNoteheadMod> LetterNameHeadOf(const SimDocument& document,
                                               std::int32_t entryNumber, std::int16_t noteID);

// The letter-name heads of a whole document, read in one pass over its
// notehead modifications: for a document read back note by note, where a
// lookup a note would touch memory all over the store. Answers as
// LetterNameHeadOf does.
class LetterNameHeads {
  public:
    explicit LetterNameHeads(const SimDocument& document);
    std::optional<EDTNoteheadMod> Of(std::int32_t entryNumber, std::int16_t noteID) const;

  private:
    struct Head {
        std::int32_t entryNumber;
        std::int16_t increment;
        bool sized;       // a record of the host's size
        bool letterName;  // drawn with the letter-name font
        EDTNoteheadMod record;
    };
    // Whether entry numbers from `lowest` to `highest` are close enough
    // together for `count` records to be found by number.
    static bool DenseSpan(std::int64_t lowest, std::int64_t highest, std::size_t count);
    static void SortByEntry(std::vector<Head>& heads);

    // The records each note's walk reaches, by entry number, then increment.
    std::vector<Head> heads_;
    // Where each entry's records begin in `heads_`, by entry number from
    // `lowestEntry_` (entry numbers are mostly dense); empty when they are not.
    std::vector<std::uint32_t> firstHeads_;
    std::int32_t lowestEntry_ = 0;
};

// The measure's settings; none when the measure has no record of the
// host's size.
std::optional<EMeasureSpec> MeasureSpecOf(const SimDocument& document, std::int16_t measure);

}  // namespace simhost
