// The key signature: sharps, flats and the tonic's letter of a key value.
#include <array>

#include "tessellane_core.h"
#include "tessellane_scorerecords.h"

namespace {

// Key values from here on are not standard major or minor keys.
constexpr std::uint16_t kFirstNonStandardKey = 512;
constexpr std::uint16_t kMinorMode = 1;

// The tonic's letter index (A 0 ... G 6) by position in the circle of
// fifths: position 0 has no accidentals, 1 to 7 count sharps up and flats
// down (7 - flats), so that both ends meet on the same letter.
constexpr std::array<std::int16_t, 8> kMajorTonics{2, 6, 3, 0, 4, 1, 5, 2};  // C G D A E B F C
constexpr std::array<std::int16_t, 8> kMinorTonics{0, 4, 1, 5, 2, 6, 3, 0};  // A E B F C G D A
static_assert(kMajorTonics[0] == kMajorTonics[7] && kMinorTonics[0] == kMinorTonics[7]);
// A multiple of 7 above the largest number of flats a key value can hold (128).
constexpr int kPositiveShift = 19 * 7;

}  // namespace

__FCBaseData* FCKeySignature::CreateObject(std::uint32_t version) {
    return new FCKeySignature(version);
}

void FCKeySignature::CloneMemoryFrom(__FCBaseData* source) {
    auto* keySignature = dynamic_cast<FCKeySignature*>(source);
    if (keySignature == nullptr) return;
    _keyValue = keySignature->_keyValue;
    _dataBlock = &_keyValue;
    _loadedSize = static_cast<std::int32_t>(DataSize());
}

static_assert(kFirstNonStandardKey == 512, "IsStandard in the header tests the same bound");

std::int16_t FCKeySignature::CalcScaleRootIndex() const {
    if (!IsStandard()) return kNotDeterminable;
    // Sharps count up from position 0, flats down from 7; both ends name the
    // same letter, so the position is the count modulo 7, taken of the count
    // shifted by a multiple of 7 that makes every signed 8-bit count positive.
    const unsigned shifted = static_cast<unsigned>(SignedAccidentals() + kPositiveShift);
    const auto& tonics = (_keyValue >> 8) == kMinorMode ? kMinorTonics : kMajorTonics;
    return tonics[shifted % 7];
}
