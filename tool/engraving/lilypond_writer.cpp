/*
 * Turns an EngravedScore into LilyPond source text. ScoreWriter first writes a preamble holding
 * the Scheme head definitions. It then writes a cantilexiaGlobal variable of keys, time signatures
 * and spacers that every staff includes, and one Staff per EngravedStaff with one Voice per layer.
 * Every voice and the global line are padded to the length of the printed time signature, so they
 * stay aligned bar by bar. Notes with a letter-name head get stencil tweaks that call the Scheme
 * functions, and output attributes that carry their serial and head name.
 */
#include "lilypond_writer.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <sstream>

#include "records.h"
#include "spelled_pitch.h"

namespace engraving {
namespace {

// Host units per whole note, at 1024 to the quarter; kShortestNote, 32, is a 128th, the shortest
// value that a duration or time signature denominator may reach here.
constexpr std::int32_t kWholeNote = 4096;
constexpr std::int32_t kShortestNote = kWholeNote / 128;
// The most dots LilyPondDuration tries on a plain value before it falls back to a scaled one.
constexpr int kMostDots = 3;

// The heads: an oval of the glyph class's shape (filled for short notes,
// open for halves, wider and heavier for wholes) with the letter and its
// sharp or flat inside, white on the filled oval; a glyph without a letter
// is the plain oval in red, marked "?". Ties and stems attach to the oval as
// to an ordinary head.
constexpr const char* kHeadDefinitions = R"(#(define (cantilexia-oval shape)
  (let ((width (if (eq? shape 'whole) 1.02 0.86)))
    (if (eq? shape 'filled)
        (make-ellipse-stencil width 0.66 0.1 #t)
        (ly:stencil-add
          (stencil-with-color (make-ellipse-stencil width 0.66 0.1 #t) white)
          (make-ellipse-stencil width 0.66 (if (eq? shape 'whole) 0.26 0.14) #f)))))

#(define (cantilexia-centred-on-oval grob shape text)
  (let* ((oval (cantilexia-oval shape))
         (label (grob-interpret-markup grob text))
         (label (if (eq? shape 'filled) (stencil-with-color label white) label))
         (label (ly:stencil-aligned-to (ly:stencil-aligned-to label X CENTER) Y CENTER)))
    (ly:stencil-translate-axis (ly:stencil-add oval label)
                               (- (interval-start (ly:stencil-extent oval X)))
                               X)))

#(define (cantilexia-head letter accidental shape)
  (lambda (grob)
    (cantilexia-centred-on-oval grob shape
      (make-fontsize-markup -6
        (make-concat-markup
          (list (make-bold-markup letter)
                (cond ((> accidental 0) (make-fontsize-markup -3 (make-raise-markup 0.7 (make-sharp-markup))))
                      ((< accidental 0) (make-fontsize-markup -3 (make-raise-markup 0.5 (make-flat-markup))))
                      (else (make-null-markup)))))))))

#(define (cantilexia-no-letter shape)
  (lambda (grob)
    (stencil-with-color
      (cantilexia-centred-on-oval grob shape (make-fontsize-markup -6 (make-bold-markup "?")))
      red)))
)";

std::int32_t Gcd(std::int32_t a, std::int32_t b) {
    return std::gcd(a, b);
}

// Zero and negative values are excluded; for a positive value, clearing the lowest set bit leaves
// 0 only when a single bit is set, e.g. 1024 & 1023 is 0 but 1536 & 1535 is 1024.
bool IsPowerOfTwo(std::int32_t value) {
    return value > 0 && (value & (value - 1)) == 0;
}

// Quoted Scheme symbols for cantilexia-oval, which tests only for 'filled and 'whole and draws
// anything else, here 'half, as the open oval.
std::string ShapeSymbol(HeadShape shape) {
    switch (shape) {
        case HeadShape::kFilled:
            return "'filled";
        case HeadShape::kHalf:
            return "'half";
        case HeadShape::kWhole:
            return "'whole";
    }
    return "'filled";
}

// Names the key's tonic by spelling a default EXNOTE in that key, and reads a nonzero high byte of
// the key value as minor; the pitch is built at octave 3, for which LilyPondPitch adds no octave
// marks.
std::string KeyCommand(std::uint16_t key) {
    EXNOTE tonicNote{};
    harness::SpelledPitch tonic = harness::SpellPitch(key, tonicNote);
    bool minor = (key >> 8) != 0;
    if (tonic.letter == 0) {  // a key the host cannot name: drawn as C major
        tonic = {'C', 0};
        minor = false;
    }
    EngravedNote note;
    note.step = tonic.letter;
    note.alter = tonic.alteration;
    note.octave = 3;  // no octave marks
    return "\\key " + LilyPondPitch(note) + (minor ? " \\minor" : " \\major");
}

// The time signature as numerator and power-of-two denominator.
std::pair<std::int32_t, std::int32_t> TimeSignature(const EngravedMeasure& measure) {
    // A power-of-two beat between a whole and a 128th is printed as it stands: 3 beats of 1024
    // give 3/4, and 6 beats of 512 give 6/8.
    if (IsPowerOfTwo(measure.beatDuration) && measure.beatDuration <= kWholeNote &&
        measure.beatDuration >= kShortestNote) {
        return {measure.beats, kWholeNote / measure.beatDuration};
    }
    // Otherwise the measure's length is written over the smallest power-of-two denominator that
    // makes the numerator whole: 2 beats of 1536 give 3072, which fails at denominators 1 and 2
    // and gives 3/4 at 4.
    const std::int32_t length = std::max(measure.Length(), kShortestNote);
    for (std::int32_t denominator = 1; denominator <= kWholeNote / kShortestNote;
         denominator *= 2) {
        if (length * denominator % kWholeNote == 0) {
            return {length * denominator / kWholeNote, denominator};
        }
    }
    // No denominator up to 128 worked, so the length is rounded up to a whole number of 128ths.
    return {(length + kShortestNote - 1) / kShortestNote, kWholeNote / kShortestNote};
}

std::string ClefName(std::int16_t clef) {
    // The host's clef numbers of its standard clef list.
    static constexpr const char* kClefs[] = {"treble",     "alto",     "tenor", "bass",
                                             "percussion", "treble_8", "bass_8"};
    // Clef numbers outside the list, negative ones included, are engraved as treble.
    if (clef < 0 || clef >= static_cast<std::int16_t>(std::size(kClefs))) return "treble";
    return kClefs[clef];
}

// A spacer of any length: a whole-note spacer scaled by length / whole.
std::string Spacer(std::int32_t length) {
    // Reduces length/whole to lowest terms so the multiplier stays small: 3072 has gcd 1024 with
    // 4096 and gives s1*3/4, while 4096 gives a plain s1.
    const std::int32_t divisor = Gcd(length, kWholeNote);
    const std::int32_t num = length / divisor;
    const std::int32_t den = kWholeNote / divisor;
    std::string text = "s1";
    if (num != 1 || den != 1) text += "*" + std::to_string(num) + "/" + std::to_string(den);
    return text;
}

std::string NoteText(const EngravedNote& note) {
    std::string text;
    if (note.head) {
        const LetterHead& head = *note.head;
        // Both tweaks go before the pitch, so inside the chord they apply to this note's head
        // alone; the serial is the one NumberHeads assigned.
        text += "\\tweak output-attributes #'((id . \"cantilexia-note-" +
                std::to_string(note.serial) + "\") (data-head . \"" + HeadName(head) + "\")) ";
        // A fallback head draws the red "?" oval; otherwise the letter, the accidental (+1, -1 or
        // 0) and the shape become the arguments of cantilexia-head, e.g. (cantilexia-head "B" -1
        // 'half).
        if (head.fallback) {
            text += "\\tweak stencil #(cantilexia-no-letter " + ShapeSymbol(head.shape) + ") ";
        } else {
            text += "\\tweak stencil #(cantilexia-head \"" + std::string(1, head.letter) + "\" " +
                    std::to_string(head.accidental) + " " + ShapeSymbol(head.shape) + ") ";
        }
    }
    text += LilyPondPitch(note);
    // The tie mark follows this note's pitch inside the chord, so only this note is tied.
    if (note.tie) text += "~";
    return text;
}

std::string EntryText(const EngravedEntry& entry) {
    // Every sounding entry, even a single note, is written as a chord <...> so that the duration
    // follows the closing bracket once; an entry without notes becomes a rest of the same
    // duration.
    const std::string duration = LilyPondDuration(entry.duration);
    if (entry.notes.empty()) return "r" + duration;
    std::string text = "<";
    for (const EngravedNote& note : entry.notes) text += " " + NoteText(note);
    return text + " >" + duration;
}

// Builds the whole file in out_ during a single Write call. It keeps a reference to the score,
// which must outlive the writer; WriteLilyPond's temporary meets this.
class ScoreWriter {
  public:
    explicit ScoreWriter(const EngravedScore& score) : score_(score) {}

    std::string Write() {
        // The preamble comes first because the Scheme functions must be defined before the stencil
        // tweaks that call them.
        out_ << "\\version \"2.24.0\"\n"
             << "\\header { tagline = ##f }\n"
             << "#(set-global-staff-size 24)\n"
             << "\\paper { indent = 0 }\n"
             << kHeadDefinitions << "\n";
        WriteGlobal();
        out_ << "\\score {\n  <<\n";
        for (const EngravedStaff& staff : score_.staves) WriteStaff(staff);
        out_ << "  >>\n  \\layout { }\n}\n";
        return out_.str();
    }

  private:
    // Keys, time signatures and bar numbers, shared by every staff.
    void WriteGlobal() {
        out_ << "cantilexiaGlobal = {\n";
        // Bar numbering starts from the first shown measure's own number, so a region beginning at
        // measure 12 counts from 12; numbers are shown on every bar except at line ends.
        if (!score_.measures.empty()) {
            out_ << "  \\set Score.currentBarNumber = #" << score_.measures.front().number << "\n"
                 << "  \\set Score.barNumberVisibility = #all-bar-numbers-visible\n"
                 << "  \\override Score.BarNumber.break-visibility = #end-of-line-invisible\n";
        }
        // Keys and time signatures are written only where they differ from the previous measure;
        // the first measure always writes both.
        const EngravedMeasure* previous = nullptr;
        for (const EngravedMeasure& measure : score_.measures) {
            out_ << " ";
            if (previous == nullptr || previous->key != measure.key) {
                out_ << " " << KeyCommand(measure.key);
            }
            const auto time = TimeSignature(measure);
            // Compares the printed signatures rather than raw beats, so 2 beats of 1536 followed
            // by 3 beats of 1024 write 3/4 only once.
            if (previous == nullptr || TimeSignature(*previous) != time) {
                out_ << " \\time " << time.first << "/" << time.second;
            }
            // The spacer gives the global line each measure's length, and the bar check after it
            // lets LilyPond flag a voice whose measure ends elsewhere.
            out_ << " " << Spacer(MeasureLength(measure)) << " |\n";
            previous = &measure;
        }
        out_ << "}\n";
    }

    // Uses the printed time signature rather than Length(), so a length rounded up to 128ths pads
    // the global line and every voice to the same rounded length.
    static std::int32_t MeasureLength(const EngravedMeasure& measure) {
        const auto time = TimeSignature(measure);
        return time.first * kWholeNote / time.second;
    }

    void WriteStaff(const EngravedStaff& staff) {
        out_ << "    \\new Staff";
        if (!staff.name.empty()) {
            out_ << " \\with { instrumentName = " << QuotedString(staff.name) << " }";
        }
        out_ << " << \\cantilexiaGlobal\n";
        static constexpr const char* kVoices[] = {"\\voiceOne", "\\voiceTwo", "\\voiceThree",
                                                  "\\voiceFour"};
        for (std::size_t v = 0; v < staff.layers.size(); ++v) {
            out_ << "      \\new Voice {";
            // Voice directions are set only when a staff has several layers; the fifth and later
            // layers all reuse \voiceFour.
            if (staff.layers.size() > 1) out_ << " " << kVoices[std::min<std::size_t>(v, 3)];
            WriteLayer(staff.layers[v], v == 0);
            out_ << " }\n";
        }
        // A staff without layers still gets a voice holding only a treble clef, so it is drawn,
        // and its measures come from the global line.
        if (staff.layers.empty()) out_ << "      \\new Voice { \\clef treble }\n";
        out_ << "    >>\n";
    }

    // One layer, measure by measure; gaps between entries and at the end of
    // a measure are filled with spacers so that every measure keeps its
    // length. The first layer carries the staff's clef.
    void WriteLayer(const EngravedLayer& layer, bool carriesClef) {
        // The clef last written, kept across measures so that a \clef is written only when an
        // entry's clef differs; it stays empty until the first one.
        std::optional<std::int16_t> clef;
        for (std::size_t m = 0; m < score_.measures.size(); ++m) {
            out_ << "\n       ";
            std::int32_t cursor = 0;
            // layer.measures must hold one list per score measure; ReadEngravedScore resizes each
            // layer to that count.
            for (const EngravedEntry& entry : layer.measures[m]) {
                // Entries that overlap an earlier one cannot share its voice.
                if (entry.position < cursor || entry.duration <= 0) continue;
                if (carriesClef && clef != entry.clef) {
                    out_ << " \\clef " << ClefName(entry.clef);
                    clef = entry.clef;
                }
                // A gap before an entry becomes a spacer: an entry at 2048 after a cursor of 1024
                // is preceded by s1*1/4.
                if (entry.position > cursor) out_ << " " << Spacer(entry.position - cursor);
                out_ << " " << EntryText(entry);
                // The cursor moves to the end of the entry just written, and later entries that
                // start before this point are skipped.
                cursor = entry.position + entry.duration;
            }
            // If the first layer has written no clef by the end of a measure, treble is written
            // and recorded as clef 0, the first name in ClefName's list.
            if (carriesClef && !clef) {
                out_ << " \\clef treble";
                clef = 0;
            }
            const std::int32_t length = MeasureLength(score_.measures[m]);
            // A measure that ends early is padded to the printed length, so every voice reaches
            // the bar line together.
            if (cursor < length) out_ << " " << Spacer(length - cursor);
            out_ << " |";
        }
    }

    // Escapes quotes and backslashes for a LilyPond string and turns line breaks into spaces, so a
    // staff name cannot end the string or the line early.
    static std::string QuotedString(const std::string& text) {
        std::string quoted = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') quoted += '\\';
            if (c == '\n' || c == '\r') c = ' ';
            quoted += c;
        }
        return quoted + "\"";
    }

    const EngravedScore& score_;
    std::ostringstream out_;
};

}  // namespace

std::string LilyPondPitch(const EngravedNote& note) {
    // Lowercases the letter, adds "is" per sharp and "es" per flat, then one apostrophe per octave
    // above 3 or one comma per octave below: step B, alter -1 and octave 4 give bes'.
    std::string text(1, static_cast<char>(note.step - 'A' + 'a'));
    for (int k = 0; k < note.alter; ++k) text += "is";
    for (int k = 0; k > note.alter; --k) text += "es";
    for (int k = 3; k < note.octave; ++k) text += '\'';
    for (int k = 3; k > note.octave; --k) text += ',';
    return text;
}

std::string LilyPondDuration(std::int32_t units) {
    // A plain or dotted value from the breve down to the 128th.
    for (std::int32_t base = 2 * kWholeNote; base >= kShortestNote; base /= 2) {
        std::int32_t value = base;
        std::int32_t dotValue = base / 2;
        for (int dots = 0; dots <= kMostDots; ++dots) {
            if (value == units) {
                std::string text =
                    base > kWholeNote ? "\\breve" : std::to_string(kWholeNote / base);
                return text + std::string(static_cast<std::size_t>(dots), '.');
            }
            value += dotValue;
            dotValue /= 2;
        }
    }
    // Anything else (a tuplet's share): the next shorter plain value, scaled.
    std::int32_t base = 2 * kWholeNote;
    while (base > kShortestNote && base > units) base /= 2;
    const std::int32_t divisor = Gcd(units, base);
    const std::string text = base > kWholeNote ? "\\breve" : std::to_string(kWholeNote / base);
    return text + "*" + std::to_string(units / divisor) + "/" + std::to_string(base / divisor);
}

std::string HeadName(const LetterHead& head) {
    // Fallback heads are named none; otherwise the name is the letter followed by -sharp or -flat
    // when there is one, e.g. B-flat.
    if (head.fallback) return "none";
    std::string name(1, head.letter);
    if (head.accidental > 0) name += "-sharp";
    if (head.accidental < 0) name += "-flat";
    return name;
}

std::string WriteLilyPond(const EngravedScore& score) {
    return ScoreWriter(score).Write();
}

}  // namespace engraving
