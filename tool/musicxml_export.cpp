/*
 * Builds the exported MusicXML by collecting Edits against the score's kept text and applying them
 * in one forward pass. NoteEdits turns each changed NoteResult into erasures of the note's own
 * notehead texts and at most one inserted text or mark. SerializeForPicture also erases the parts
 * that have no staff in the region. EditedText sorts the edits by place, counts the output size,
 * and then copies the kept text through one Reader, skipping erased stretches and writing texts
 * from the results.
 */
#include "musicxml_export.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "stored_records.h"

namespace cantilexia {
namespace {

// One change to the score's text: text left out from `at` to `eraseTo`, or a
// notehead text written at `at`.
struct Edit {
    enum class Kind : std::uint8_t {
        kErase,
        kText,        // a lettered note's <notehead-text>
        kMarkedText,  // the same, with the picture's marks
        kMarkedHead,  // the picture's mark of a head without a letter
    };
    std::size_t at = 0;
    std::size_t eraseTo = 0;
    // For text edits, the note's index, which also indexes the results because ApplyNoteheads
    // gives one result per note in note order; 0 for erasures.
    std::size_t result = 0;
    Kind kind = Kind::kErase;
};

// The changes to a note that got a letter-name notehead (or the plug-in's
// head without a letter): its own notehead texts give way, and a lettered
// note gets the new text where the import placed it.
class NoteEdits {
  public:
    // ownText_ only moves forward through score.ownTexts, so Add must be called in ascending note
    // order, as both serializers do by walking the results in order.
    NoteEdits(const ImportedScore& score, std::vector<Edit>& edits)
        : score_(score), edits_(edits), ownText_(score.ownTexts.begin()) {}

    void Add(const NoteResult& result, bool marked) {
        const ImportedNote& note = score_.notes[result.note];
        if (note.ownText) EraseOwnTexts(result.note);
        // A lettered note that has no place for a text (textAt is kNoOffset) falls through to the
        // else branch, so it gets only a marked head, and only when marked. A fallback note gets
        // nothing but the erasures when unmarked.
        if (result.outcome == NoteOutcome::kLettered && note.textAt != kNoOffset) {
            edits_.push_back({note.textAt, note.textAt, result.note,
                              marked ? Edit::Kind::kMarkedText : Edit::Kind::kText});
        } else if (marked && note.endTagAt != kNoOffset) {
            edits_.push_back({note.endTagAt, note.endTagAt, result.note, Edit::Kind::kMarkedHead});
        }
    }

  private:
    void EraseOwnTexts(std::size_t note) {
        const auto& own = score_.ownTexts;
        // ownTexts is sorted by note, so lower_bound skips the own texts of notes that were never
        // passed to Add.
        ownText_ =
            std::lower_bound(ownText_, own.end(), note,
                             [](const OwnNoteheadText& a, std::size_t n) { return a.note < n; });
        for (; ownText_ != own.end() && ownText_->note == note; ++ownText_) {
            const TextSpan& span = ownText_->span;
            // A span that the import could not place is left in the text rather than erased.
            if (span.begin == kNoOffset || span.end == kNoOffset) continue;
            edits_.push_back({span.begin, span.end, 0, Edit::Kind::kErase});
        }
    }

    const ImportedScore& score_;
    std::vector<Edit>& edits_;
    std::vector<OwnNoteheadText>::const_iterator ownText_;
};

constexpr std::string_view kShapeAttribute = "cantilexia-shape";
constexpr std::string_view kNoteAttribute = "cantilexia-note";

// Writes the score's text with the edits made, reading the kept text from
// start to end.
class EditedText {
  public:
    EditedText(const ImportedScore& score, const std::vector<NoteResult>& results)
        : score_(score), results_(results) {}

    std::string Write(std::vector<Edit>& edits) const {
        // Part erasures are pushed after all note edits, so the list can be out of order;
        // stable_sort keeps edits at the same place in the order they were pushed.
        const auto byPlace = [](const Edit& a, const Edit& b) { return a.at < b.at; };
        if (!std::is_sorted(edits.begin(), edits.end(), byPlace)) {
            std::stable_sort(edits.begin(), edits.end(), byPlace);
        }
        std::string out;
        // The first pass has no reader and only adds up sizes, so out is reserved once at its
        // final size without restoring the text twice.
        out.reserve(Apply(edits, nullptr));
        Apply(edits, &out);
        return out;
    }

  private:
    // Writes the edited text into `out`, or only counts it when `out` is null.
    std::size_t Apply(const std::vector<Edit>& edits, std::string* out) const {
        std::optional<KeptText::Reader> reader;
        if (out) reader.emplace(score_.text);
        std::size_t size = 0;
        const auto put = [&](std::string_view part) {
            size += part.size();
            if (out) out->append(part);
        };
        std::size_t cursor = 0;
        const auto copyTo = [&](std::size_t end) {
            size += end - cursor;
            if (reader) reader->CopyTo(end, *out);
            cursor = end;
        };
        const std::size_t textSize = score_.text.Size();
        for (const Edit& edit : edits) {
            // An edit inside text already left out goes with it.
            if (edit.at < cursor || edit.at > textSize) continue;
            copyTo(edit.at);
            if (edit.kind == Edit::Kind::kErase) {
                // The clamp keeps the cursor from moving back or past the text. For example, if a
                // part is erased from 100 to 500, a note text at 300 inside it is then skipped
                // because 300 < 500, while an edit at exactly 500 is still applied.
                cursor = std::clamp(edit.eraseTo, cursor, textSize);
                if (reader) reader->SkipTo(cursor);
                continue;
            }
            PutText(edit, put);
        }
        // Copies the rest after the last edit; with no edits the output is the kept text
        // unchanged.
        copyTo(textSize);
        return size;
    }

    template <typename Put>
    void PutText(const Edit& edit, const Put& put) const {
        const NoteResult& result = results_[edit.result];
        const ImportedNote& note = score_.notes[result.note];
        const bool marked = edit.kind != Edit::Kind::kText;
        // A text gets the note's recorded indent so it sits on a line of its own; a marked head
        // goes right before the end tag with no indent.
        if (edit.kind != Edit::Kind::kMarkedHead) put(score_.indents[note.textIndent]);
        put("<notehead-text");
        if (marked) {
            put(" ");
            put(kShapeAttribute);
            put("=\"");
            // glyph is set here because only results that pass Changed ever produce an edit.
            put(simhost::GlyphShapeName(result.glyph->glyphClass));
            put("\" ");
            put(kNoteAttribute);
            put("=\"");
            put(std::to_string(result.note));
            put("\"");
        }
        if (edit.kind == Edit::Kind::kMarkedHead) {
            put("/>");
            return;
        }
        put("><display-text>");
        put(result.glyph->letter);
        put("</display-text>");
        // The sign of accidental picks sharp or flat; 0 writes no accidental-text.
        if (result.glyph->accidental != 0) {
            put(result.glyph->accidental > 0 ? "<accidental-text>sharp</accidental-text>"
                                             : "<accidental-text>flat</accidental-text>");
        }
        put("</notehead-text>");
    }

    const ImportedScore& score_;
    const std::vector<NoteResult>& results_;
};

}  // namespace

// Positions are checked only in the region's first and last measures. For example, a region from
// measure 3 at 512 to measure 5 at 0 takes any note in measure 4, notes in measure 3 only from
// 512, and notes in measure 5 only at 0.
bool InRegion(const EREGION& region, const ImportedNote& note) {
    return note.staff >= region.startSlot && note.staff <= region.endSlot &&
           note.measure >= region.startMeasure && note.measure <= region.endMeasure &&
           !(note.measure == region.startMeasure && note.position < region.startPosition) &&
           !(note.measure == region.endMeasure && note.position > region.endPosition);
}

std::vector<NoteResult> ApplyNoteheads(const ImportedScore& score,
                                       const simhost::SimDocument& document,
                                       const EREGION& region) {
    std::vector<NoteResult> results;
    results.reserve(score.notes.size());
    const simhost::LetterNameHeads heads(document);
    for (std::size_t index = 0; index < score.notes.size(); ++index) {
        const ImportedNote& note = score.notes[index];
        NoteResult result;
        result.note = index;
        result.inRegion = InRegion(region, note);
        // Unpitched, microtonal and rest notes are classed before the region test, so they are
        // never kOutside. A pitched note in the region with no record, or with a character the
        // decoder rejects, stays kUnchanged.
        if (note.kind == NoteKind::kUnpitched || note.kind == NoteKind::kMicrotonal) {
            result.outcome = NoteOutcome::kLeftAlone;
        } else if (note.kind == NoteKind::kRest) {
            result.outcome = NoteOutcome::kRest;
        } else if (!result.inRegion) {
            result.outcome = NoteOutcome::kOutside;
        } else if (const auto record = heads.Of(note.entryNumber, note.noteID)) {
            result.character = record->customChar;
            // Only the low byte of customChar is decoded, while character keeps the full stored
            // value.
            result.glyph = DecodeNoteheadGlyph(static_cast<std::uint8_t>(record->customChar));
            if (result.glyph) {
                // The note's own notehead text gives way when the score is
                // written out.
                result.replacedText = note.ownText;
                result.outcome =
                    result.glyph->fallback ? NoteOutcome::kFallback : NoteOutcome::kLettered;
            }
        }
        results.push_back(result);
    }
    return results;
}

namespace {

// The parts none of whose staves lie in the region.
std::vector<std::string> PartsOutside(const ImportedScore& score, const EREGION& region) {
    // A part with staves both inside and outside the region lands in both lists and is then
    // dropped from outside; for example, a piano on slots 2 and 3 stays when the region covers
    // slots 1 to 2.
    std::vector<std::string> inside;
    std::vector<std::string> outside;
    for (std::size_t slot = 1; slot <= score.staves.size(); ++slot) {
        const std::string& part = score.staves[slot - 1].partID;
        const bool in = static_cast<std::int16_t>(slot) >= region.startSlot &&
                        static_cast<std::int16_t>(slot) <= region.endSlot;
        std::vector<std::string>& list = in ? inside : outside;
        if (std::find(list.begin(), list.end(), part) == list.end()) list.push_back(part);
    }
    std::erase_if(outside, [&](const std::string& part) {
        return std::find(inside.begin(), inside.end(), part) != inside.end();
    });
    return outside;
}

// Only kLettered and kFallback results are given a glyph, and the glyph test guards the
// dereferences in PutText.
bool Changed(const NoteResult& result) {
    return result.glyph &&
           (result.outcome == NoteOutcome::kLettered || result.outcome == NoteOutcome::kFallback);
}

}  // namespace

std::string SerializeForPicture(const ImportedScore& score, const std::vector<NoteResult>& results,
                                const EREGION& region) {
    std::vector<Edit> edits;
    NoteEdits noteEdits(score, edits);
    for (const NoteResult& result : results) {
        // Marked, so a fallback head also gets a shape mark, placed before the note's end tag.
        if (Changed(result)) noteEdits.Add(result, true);
    }
    // The parts without a staff in the region are left out, in the part list
    // and in the score; the white space around them stays.
    const std::vector<std::string> outside = PartsOutside(score, region);
    for (const PartElement& part : score.partElements) {
        if (std::find(outside.begin(), outside.end(), part.id) == outside.end()) continue;
        if (part.span.begin == kNoOffset || part.span.end == kNoOffset) continue;
        edits.push_back({part.span.begin, part.span.end, 0, Edit::Kind::kErase});
    }
    return EditedText(score, results).Write(edits);
}

std::string SerializeScore(const ImportedScore& score, const std::vector<NoteResult>& results) {
    std::vector<Edit> edits;
    // This is the most NoteEdits can push: one insertion per changed note, and each own text
    // erased once because the iterator never goes back.
    edits.reserve(static_cast<std::size_t>(std::count_if(results.begin(), results.end(), Changed)) +
                  score.ownTexts.size());
    NoteEdits noteEdits(score, edits);
    for (const NoteResult& result : results) {
        // Unmarked, so a fallback note only loses its own texts and a lettered note gets a plain
        // text.
        if (Changed(result)) noteEdits.Add(result, false);
    }
    return EditedText(score, results).Write(edits);
}

}  // namespace cantilexia
