// The measure record: flag words, display states, barlines, note positioning,
// full staff names and the measure's key signature.
#include <array>

#include "hostbind.h"
#include "tessellane_core.h"
#include "tessellane_scorerecords.h"

namespace {

// Aux flags word.
constexpr std::uint16_t kPositioningCodeBits = 0x0007;
// Each signature has one aux bit and one me bit, and _SetSignatureDisplay leaves at most one of
// the pair set.
constexpr std::uint16_t kTimeSignatureAuxBit = 0x0010;
constexpr std::uint16_t kKeySignatureAuxBit = 0x0020;
constexpr std::uint16_t kShowFullNamesBit = 0x0800;
// Me flags word (right barline) and new flags word (left barline).
constexpr std::uint16_t kBarlineBits = 0x00F0;
// The barline style sits in bits 4 to 7. Example: a flags word of 0x0035 gives (0x0030) >> 4 = 3.
constexpr int kBarlineShift = 4;
constexpr std::uint16_t kTimeSignatureMeBit = 0x0400;
constexpr std::uint16_t kKeySignatureMeBit = 0x0800;

// Host versions before this one have no full staff names in the measure.
constexpr std::uint32_t kFirstVersionWithFullNames = 0x10000000;

// Styles 0 to 6 are valid. Stored field values from 7 to 15 read back as style 0.
constexpr std::int32_t kBarlineStyleCount = 7;

// Positioning code stored for each positioning mode, by mode.
constexpr std::array<std::uint16_t, 3> kPositioningCodes{4, 0, 6};

// On older hosts the full-names flag is inert: the setter writes nothing and the getter returns
// false.
bool HostHasFullNames() {
    return RunningFinaleVersion >= kFirstVersionWithFullNames;
}

FCMeasure::BARLINE_STYLES BarlineFromField(std::uint16_t flags) {
    const int style = (flags & kBarlineBits) >> kBarlineShift;
    return static_cast<FCMeasure::BARLINE_STYLES>(style < kBarlineStyleCount ? style : 0);
}

}  // namespace

// The key signature member is always built with the framework version, not with the version passed
// in.
FCMeasure::FCMeasure(std::uint32_t version)
    : __FCNoInciOther(version), _keySignature(kTessellaneVersion) {}

__FCBaseData* FCMeasure::CreateObject(std::uint32_t version) {
    return new FCMeasure(version);
}

void FCMeasure::CloneMemoryFrom(__FCBaseData* source) {
    auto* measure = dynamic_cast<FCMeasure*>(source);
    // An unloaded source holds no record: a copy of it must not become a
    // measure that can be saved over a real one.
    if (measure == nullptr || measure->GetLoadedSize() <= 0) return;
    _record = measure->_record;
    // The block is pointed back at this measure's own copy, so later saves do not write through to
    // the source.
    _dataBlock = &_record;
    _loadedSize = static_cast<std::int32_t>(DataSize());
}

// The setters write through _dataBlock and skip the write when it is null, while the getters read
// _record directly.
FCMeasure::Record* FCMeasure::_RecordThroughDataBlock() {
    return static_cast<Record*>(_dataBlock);
}

void FCMeasure::_SetAuxFlag(std::uint16_t mask, bool state) {
    if (Record* record = _RecordThroughDataBlock()) Set16BitFlag(&record->auxFlags, mask, state);
}

void FCMeasure::_SetMeFlag(std::uint16_t mask, bool state) {
    if (Record* record = _RecordThroughDataBlock()) Set16BitFlag(&record->meFlags, mask, state);
}

void FCMeasure::_SetNewFlag(std::uint16_t mask, bool state) {
    if (Record* record = _RecordThroughDataBlock()) Set16BitFlag(&record->newFlags, mask, state);
}

void FCMeasure::_SetSignatureDisplay(DISPLAY_STATES state, std::uint16_t auxBit,
                                     std::uint16_t meBit) {
    // Each state sets at most one of the two bits and clears the other: AUX_BIT sets the aux bit
    // and clears the me bit, ME_BIT does the reverse, and BITS_CLEAR clears both. Any other value
    // changes nothing.
    switch (state) {
        case DISPLAYSTATE_BITS_CLEAR:
        case DISPLAYSTATE_ME_BIT:
        case DISPLAYSTATE_AUX_BIT:
            _SetAuxFlag(auxBit, state == DISPLAYSTATE_AUX_BIT);
            _SetMeFlag(meBit, state == DISPLAYSTATE_ME_BIT);
            break;
    }
}

FCMeasure::DISPLAY_STATES FCMeasure::_GetSignatureDisplay(std::uint16_t auxBit,
                                                          std::uint16_t meBit) const {
    // The aux bit is tested first, so a record with both bits set reads as AUX_BIT.
    if ((_record.auxFlags & auxBit) != 0) return DISPLAYSTATE_AUX_BIT;
    if ((_record.meFlags & meBit) != 0) return DISPLAYSTATE_ME_BIT;
    return DISPLAYSTATE_BITS_CLEAR;
}

void FCMeasure::SetKeySignatureDisplay(DISPLAY_STATES state) {
    _SetSignatureDisplay(state, kKeySignatureAuxBit, kKeySignatureMeBit);
}

FCMeasure::DISPLAY_STATES FCMeasure::GetKeySignatureDisplay() const {
    return _GetSignatureDisplay(kKeySignatureAuxBit, kKeySignatureMeBit);
}

void FCMeasure::SetTimeSignatureDisplay(DISPLAY_STATES state) {
    _SetSignatureDisplay(state, kTimeSignatureAuxBit, kTimeSignatureMeBit);
}

FCMeasure::DISPLAY_STATES FCMeasure::GetTimeSignatureDisplay() const {
    return _GetSignatureDisplay(kTimeSignatureAuxBit, kTimeSignatureMeBit);
}

bool FCMeasure::_GetBarlineMask(BARLINE_STYLES style, std::uint16_t& mask) const {
    const bool known = style >= 0 && style < kBarlineStyleCount;
    // The mask is the style number before shifting. An unknown style gives false and a mask of 0.
    mask = known ? static_cast<std::uint16_t>(style) : 0;
    return known;
}

void FCMeasure::SetBarline(BARLINE_STYLES style) {
    std::uint16_t field = 0;
    if (!_GetBarlineMask(style, field)) return;
    // The field has to be cleared first because setting only ORs bits in. Example: style 3 written
    // over style 5 without the clear leaves 0x50 | 0x30 = 0x70, which reads back as 7 and so as
    // style 0.
    _SetMeFlag(kBarlineBits, false);
    _SetMeFlag(static_cast<std::uint16_t>(field << kBarlineShift), true);
}

FCMeasure::BARLINE_STYLES FCMeasure::GetBarline() const {
    return BarlineFromField(_record.meFlags);
}

void FCMeasure::SetLeftBarline(BARLINE_STYLES style) {
    std::uint16_t field = 0;
    if (!_GetBarlineMask(style, field)) return;
    // The left barline uses the same bit layout, but in the new flags word.
    _SetNewFlag(kBarlineBits, false);
    _SetNewFlag(static_cast<std::uint16_t>(field << kBarlineShift), true);
}

FCMeasure::BARLINE_STYLES FCMeasure::GetLeftBarline() const {
    return BarlineFromField(_record.newFlags);
}

void FCMeasure::SetShowFullNames(bool show) {
    if (HostHasFullNames()) _SetAuxFlag(kShowFullNamesBit, show);
}

bool FCMeasure::GetShowFullNames() const {
    return HostHasFullNames() && (_record.auxFlags & kShowFullNamesBit) != 0;
}

// Modes 0, 1 and 2 are stored as codes 4, 0 and 6. Out-of-range modes are ignored, and all three
// code bits are cleared before the new code is set.
void FCMeasure::SetPositioningNotesMode(POSITIONING_MODES mode) {
    if (mode < 0 || mode >= static_cast<std::int32_t>(kPositioningCodes.size())) return;
    _SetAuxFlag(kPositioningCodeBits, false);
    _SetAuxFlag(kPositioningCodes[static_cast<std::size_t>(mode)], true);
}

FCMeasure::POSITIONING_MODES FCMeasure::GetPositioningNotesMode() const {
    const std::uint16_t code = _record.auxFlags & kPositioningCodeBits;
    if (code == kPositioningCodes[POSITIONING_MODE_0]) return POSITIONING_MODE_0;
    if (code == kPositioningCodes[POSITIONING_MODE_1]) return POSITIONING_MODE_1;
    // Any code other than 4 or 0 reads as mode 2, including the unmapped codes 1, 2, 3, 5 and 7.
    return POSITIONING_MODE_2;
}

__FCBaseData* FCMeasure::CreateBeatChart(bool) {
    // Returns null whatever the argument is.
    return nullptr;
}
