// The staff record: its transposition word and its full name.
#include <cstddef>

#include "hostbind.h"
#include "tessellane_core.h"
#include "tessellane_scorerecords.h"
#include "tessellane_staves.h"
#include "tessellane_text.h"

namespace {

constexpr std::uint16_t kSetToClefBit = 0x8000;
constexpr std::uint16_t kKeepKeyBit = 0x4000;  // clear: the key is simplified
constexpr std::uint16_t kChromaticBit = 0x2000;

// Where one signed field lies in the transposition word.
struct SignedField {
    int shift;
    int bits;
};

// The two readings of bits 0 to 11, chosen by the chromatic bit.
struct TranspositionFields {
    SignedField interval;
    SignedField alteration;
};
constexpr TranspositionFields kChromaticFields{{0, 8}, {8, 4}};
constexpr TranspositionFields kKeyFields{{6, 6}, {0, 6}};

std::int16_t ReadSigned(std::uint16_t word, SignedField field) {
    const int value = (word >> field.shift) & ((1 << field.bits) - 1);
    const int signBit = 1 << (field.bits - 1);
    return static_cast<std::int16_t>((value & signBit) != 0 ? value - (1 << field.bits) : value);
}

const TranspositionFields& FieldsOf(std::uint16_t word) {
    return (word & kChromaticBit) != 0 ? kChromaticFields : kKeyFields;
}

// The loaded bytes must reach past the full-name field for its number to be
// the host's and not left over from an earlier record.
constexpr std::int32_t kFullNameFieldEnd =
    offsetof(EDTStaff, fullNameBlock) + sizeof(std::uint16_t);

}  // namespace

__FCBaseData* FCStaff::CreateObject(std::uint32_t version) {
    return new FCStaff(version);
}

void FCStaff::CloneMemoryFrom(__FCBaseData* source) {
    auto* staff = dynamic_cast<FCStaff*>(source);
    // An unloaded source holds no record: its copy must not become a staff
    // that can be saved over a real one.
    if (staff == nullptr || staff == this || staff->GetLoadedSize() <= 0) return;
    _record = staff->_record;
    _dataBlock = &_record;
    _loadedSize = static_cast<std::int32_t>(DataSize());
}

std::int16_t FCStaff::GetTransposeInterval() const {
    const std::uint16_t word = _record.transposition;
    return word == 0 ? 0 : ReadSigned(word, FieldsOf(word).interval);
}

std::int16_t FCStaff::GetTransposeAlteration() const {
    const std::uint16_t word = _record.transposition;
    return word == 0 ? 0 : ReadSigned(word, FieldsOf(word).alteration);
}

FCString* FCStaff::CreateFullNameString() {
    if (_loadedSize < kFullNameFieldEnd) {
        auto* empty = new FCString;
        empty->SetCString("");
        return empty;
    }
    FCTextBlock block(kTessellaneVersion);
    block.Load(_record.fullNameBlock);
    // An unloaded block answers an empty string without following its number.
    return block.CreateRawTextString();
}

void FCStaff::DebugDump() {
    __FCNoInciOther::DebugDump();
    const std::uint16_t word = _record.transposition;
    DebugOutBool("Transposition:", word != 0);
    DebugOutBool("Chromatic Transposition:", (word & kChromaticBit) != 0);
    DebugOutBool("Transposition - Set to clef:", (word & kSetToClefBit) != 0);
    DebugOutBool("Transposition - Simplify key:", (word & kKeepKeyBit) == 0);
    DebugOutDigit("Transposition - Alteration:", GetTransposeAlteration());
    DebugOutDigit("Transposition - Interval:", GetTransposeInterval());
}
