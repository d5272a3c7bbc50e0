// A music region: the host's region record, its document and its membership
// tests.
#include <cstring>

#include "hostbind.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"

namespace {

// IsPartial treats a region as whole only when its end position equals this value and its start
// position is 0; any other end position counts as partial.
constexpr std::int32_t kEndOfMeasure = 0x7FFFFFFF;

// Room for a region record as the host writes it: the host's record may be
// longer than the 20 bytes the framework reads.
constexpr std::size_t kHostRegionArea = 256;

}  // namespace

// A null record is ignored: nothing is copied and no document is recorded.
FCMusicRegion::FCMusicRegion(const EREGION* region) {
    if (region != nullptr) SetEnigmaRegion(region);
}

void FCMusicRegion::SetEnigmaRegion(const EREGION* region) {
    if (region == nullptr) return;
    // Only sizeof(EREGION) bytes are copied. The document is recorded at the same moment, so
    // IsCurrentDocument later tells whether the current document is still the one this region came
    // from.
    std::memcpy(&_region, region, sizeof(EREGION));
    _document = FX_GetCurrentEnigmaDocument(kTessellaneVersion);
}

void FCMusicRegion::SetFullDocument() {
    // Only the third output is read: the region covering the whole document.
    alignas(std::uint32_t) std::uint8_t first[kHostRegionArea] = {};
    // Each buffer is zeroed and aligned for 32-bit fields, so the copied record is well-formed
    // even where the host writes fewer bytes than the framework reads.
    alignas(std::uint32_t) std::uint8_t second[kHostRegionArea] = {};
    alignas(std::uint32_t) std::uint8_t whole[kHostRegionArea] = {};
    FX_GetCurERegions(first, second, whole, kTessellaneVersion);
    std::memcpy(&_region, whole, sizeof(EREGION));
    _document = FX_GetCurrentEnigmaDocument(kTessellaneVersion);
}

// Recomputed on every call, so the answer follows the host's current slot-to-staff mapping; the
// end staff uses the end instrument list.
std::int16_t FCMusicRegion::CalcStartStaff() {
    return FX_SlotToInst(_region.startSlot, _region.startInstrumentList, kTessellaneVersion);
}

std::int16_t FCMusicRegion::CalcEndStaff() {
    return FX_SlotToInst(_region.endSlot, _region.endInstrumentList, kTessellaneVersion);
}

bool FCMusicRegion::IsMeasureIncluded(std::int16_t measure) {
    return _region.startMeasure <= measure && measure <= _region.endMeasure;
}

// Staff numbers are compared, not slots: if the mapping gives a start staff above the end staff,
// no staff is included.
bool FCMusicRegion::IsStaffIncluded(std::int16_t staff) {
    if (staff < CalcStartStaff()) return false;
    return staff <= CalcEndStaff();
}

// Position limits apply only in the boundary measures. With measures 3 to 5 and start position
// 512, a cell in measure 3 at position 256 fails, while the same position in measure 4 passes.
bool FCMusicRegion::IsCellPosWithin(FCCell* cell, std::int32_t position) {
    if (cell == nullptr) return false;
    const auto measure = static_cast<std::int16_t>(cell->GetMeasure());
    if (!IsMeasureIncluded(measure)) return false;
    if (!IsStaffIncluded(static_cast<std::int16_t>(cell->GetStaff()))) return false;
    if (measure == _region.startMeasure && position < _region.startPosition) return false;
    if (measure == _region.endMeasure && position > _region.endPosition) return false;
    return true;
}

bool FCMusicRegion::IsPartial() {
    return _region.startPosition != 0 || _region.endPosition != kEndOfMeasure;
}

bool FCMusicRegion::IsCurrentDocument() {
    return _document == FX_GetCurrentEnigmaDocument(kTessellaneVersion);
}

// Only the start instrument list is printed, though the end staff is computed from the end list.
void FCMusicRegion::DebugDump() {
    __FCBase::DebugDump();
    DebugOutDigit("Start measure: ", _region.startMeasure);
    DebugOutDigit("Start measure pos: ", _region.startPosition);
    DebugOutDigit("End measure: ", _region.endMeasure);
    DebugOutDigit("End measure pos: ", _region.endPosition);
    DebugOutDigit("Instrument list: ", _region.startInstrumentList);
    DebugOutDigit("Start slot: ", _region.startSlot);
    DebugOutDigit("End slot: ", _region.endSlot);
    DebugOutDigit("Start staff: ", CalcStartStaff());
    DebugOutDigit("End staff: ", CalcEndStaff());
}
