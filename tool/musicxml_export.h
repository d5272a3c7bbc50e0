// Export: the imported score with a <notehead-text> on each note that got a
// letter-name notehead, read from the notehead modifications in the host's
// document; everything else of the score stays as it was.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "imported_score.h"
#include "notehead_glyph.h"
#include "records.h"
#include "sim_document.h"

namespace cantilexia {

using simhost::DecodeNoteheadGlyph;
using simhost::GlyphClass;
using simhost::GlyphClassName;
using simhost::kGlyphClassCount;
using simhost::NoteheadGlyph;

enum class NoteOutcome {
    kLettered,   // a letter-name glyph: written as <notehead-text>
    kFallback,   // the glyph without a letter: no text
    kRest,       // rests are left alone
    kOutside,    // outside the region: left alone
    kLeftAlone,  // unpitched or between semitones: never in the document
    kUnchanged,  // inside the region but no letter-name notehead was found
};

struct NoteResult {
    std::size_t note = 0;  // index into the score's notes
    NoteOutcome outcome = NoteOutcome::kUnchanged;
    std::uint16_t character = 0;  // as stored in the notehead modification
    std::optional<NoteheadGlyph> glyph;
    bool replacedText = false;  // the note had a <notehead-text> of its own
    bool inRegion = false;      // its staff, measure and position lie in the region
};

// Whether a note's staff, measure and position lie inside the region.
bool InRegion(const EREGION& region, const ImportedNote& note);

// What became of each note, one result per note, read from the host's
// document; the letters are written by SerializeScore.
std::vector<NoteResult> ApplyNoteheads(const ImportedScore& score,
                                       const simhost::SimDocument& document, const EREGION& region);

// The score's text as UTF-8 bytes, whatever encoding it was read in, with a
// <notehead-text> on each lettered note of the results in place of any the
// note had; every other byte stays as written.
std::string SerializeScore(const ImportedScore& score, const std::vector<NoteResult>& results);

// The processed score as the picture's converter reads it (UTF-8): every note
// that got a letter-name notehead carries a <notehead-text> whose
// `cantilexia-shape` attribute names the head's shape (filled, half, whole),
// with no letter for a fallback glyph, and whose `cantilexia-note` attribute
// is the note's index among the score's notes; parts without a staff in the region are
// left out.
std::string SerializeForPicture(const ImportedScore& score, const std::vector<NoteResult>& results,
                                const EREGION& region);

}  // namespace cantilexia
