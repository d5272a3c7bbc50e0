// Pitch spelling: the letter and alteration of a note, from its displacement
// and raise/lower and the key of its entry's measure.
#include "hostbind.h"
#include "tessellane_noteentries.h"
#include "tessellane_scorerecords.h"

namespace {

constexpr int kLetterCount = 7;
// The k-th sharp of a key falls on letter index (5 + 4k) mod 7 (F C G D A E
// B), the k-th flat on (1 + 3k) mod 7 (B E A D G C F).
constexpr int kFirstSharpLetter = 5;
constexpr int kSharpLetterStep = 4;
constexpr int kFirstFlatLetter = 1;
constexpr int kFlatLetterStep = 3;

// Letter index (A 0 ... G 6) of any number of steps from A.
int ReduceToLetter(int steps) {
    const int letter = steps % kLetterCount;
    return letter < 0 ? letter + kLetterCount : letter;
}

// The number that multiplied by `step` gives 1 modulo 7 (7 is prime).
constexpr int InverseModSeven(int step) {
    for (int inverse = 1; inverse < kLetterCount; ++inverse) {
        if (step * inverse % kLetterCount == 1) return inverse;
    }
    return 0;
}

// How often the key's first `count` accidentals fall on the letter: the k-th
// falls on (first + step k) mod 7, so the letter is hit by every seventh k
// from the first one, k0, that reaches it.
template <int kFirst, int kStep>
int AccidentalsOnLetter(int count, int letter) {
    constexpr int kInverse = InverseModSeven(kStep);
    static_assert(kStep * kInverse % kLetterCount == 1);
    const int k0 = ReduceToLetter((letter - kFirst) * kInverse);
    return count > k0 ? (count - 1 - k0) / kLetterCount + 1 : 0;
}

// The key signature of the entry's measure, loaded afresh; null for a rest,
// for a note without an entry or when the measure cannot be loaded. The key
// signature belongs to `measure`.
FCKeySignature* LoadKeyOfMeasure(FCNote& note, FCMeasure& measure) {
    const FCNoteEntry* entry = note.GetEntry();
    if (entry == nullptr || entry->IsRest()) return nullptr;
    if (!measure.Load(static_cast<std::uint16_t>(entry->GetMeasure()))) return nullptr;
    return measure.GetKeySignature();
}

// The letter of the note in the key of its measure, loaded afresh into
// `measure`; 0 when it cannot be named.
char PitchCharWith(FCNote& note, FCMeasure& measure) {
    const FCKeySignature* key = LoadKeyOfMeasure(note, measure);
    if (key == nullptr) return 0;
    // A key the framework does not interpret has no tonic: rather than name
    // a letter from a made-up one, the letter is not determinable.
    const std::int16_t root = key->CalcScaleRootIndex();
    if (root < 0) return 0;
    return static_cast<char>('A' + ReduceToLetter(root + note.GetDisplacement()));
}

}  // namespace

char FCNote::CalcPitchChar() {
    FCMeasure measure(kTessellaneVersion);
    return PitchCharWith(*this, measure);
}

std::int16_t FCNote::CalcPitchRaiseLower() {
    FCMeasure measure(kTessellaneVersion);
    const FCKeySignature* key = LoadKeyOfMeasure(*this, measure);
    if (key == nullptr || !key->IsStandard()) return 0;
    const int sharps = key->CalcSharps();
    const int flats = key->CalcFlats();
    // The letter asks for the measure again, as CalcPitchChar does; the
    // measure object is reloaded in place.
    const char letter = PitchCharWith(*this, measure);
    if (letter == 0) return 0;
    const int letterIndex = letter - 'A';
    const int keyAccidental =
        sharps > 0 ? AccidentalsOnLetter<kFirstSharpLetter, kSharpLetterStep>(sharps, letterIndex)
                   : -AccidentalsOnLetter<kFirstFlatLetter, kFlatLetterStep>(flats, letterIndex);
    return static_cast<std::int16_t>(GetRaiseLower() + keyAccidental);
}
