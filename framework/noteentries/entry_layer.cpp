// The entry layer: one frame per measure of the range, loaded, chained and
// freed as a whole.
#include <memory>

#include "hostbind.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_entrylayers.h"
#include "tessellane_measurelayout.h"
#include "tessellane_noteentries.h"
#include "tessellane_scorerecords.h"

namespace {

// Remembers the number of the last measure a walk hands out.
class LastMeasureFinder : public FCIteratorHandler {
  public:
    bool Iterate(__FCBase* element) override {
        if (auto* measure = dynamic_cast<FCMeasure*>(element)) last = measure->GetItemNo();
        return true;
    }
    std::uint16_t last = 0;
};

// The number of the document's last stored measure, walking the measures
// from measure 1 on (the host keeps no measure 0).
std::int16_t LastMeasureOfDocument() {
    FCBrowserMeasures browser;
    LastMeasureFinder finder;
    browser.ForEach(&finder);
    return static_cast<std::int16_t>(finder.last);
}

constexpr std::int16_t kToLastMeasure = -1;

}  // namespace

FCNoteEntryLayer::FCNoteEntryLayer(std::int16_t layer, std::int16_t staff,
                                   std::int16_t startMeasure, std::int16_t endMeasure)
    : _layer(layer),
      _staff(staff),
      _startMeasure(startMeasure),
      _endMeasure(endMeasure == kToLastMeasure ? LastMeasureOfDocument() : endMeasure) {}

FCNoteEntryLayer::~FCNoteEntryLayer() {
    Release();
}

EXTGF2005a* FCNoteEntryLayer::_GetFrame(std::int32_t slot) const {
    if (slot < 0 || slot >= _GetFrameCount()) return nullptr;
    return _frames[static_cast<std::size_t>(slot)];
}

void FCNoteEntryLayer::Release() {
    // The entries point into the frames, so they go first.
    _ClearElements();
    for (EXTGF2005a*& frame : _frames) {
        if (frame != nullptr) FX_FreeTGF(frame, kTessellaneVersion);
        frame = nullptr;
    }
    _frames.clear();
}

bool FCNoteEntryLayer::FailLoad() {
    Release();
    return false;
}

bool FCNoteEntryLayer::SkipsHiddenLayer() const {
    return _shownLayersOnly && FX_GetShowLayer(_layer, kTessellaneVersion) == 0;
}

bool FCNoteEntryLayer::Load() {
    Release();
    const std::int32_t count = std::int32_t{_endMeasure} - _startMeasure + 1;
    if (count <= 0) return false;
    _frames.assign(static_cast<std::size_t>(count), nullptr);
    for (std::int32_t k = 0; k < count; ++k) {
        // The host is asked about the layer again for every measure.
        if (SkipsHiddenLayer()) continue;
        const std::int16_t slot = FX_InstToSlot(_staff, 0, kTessellaneVersion);
        const auto measure = static_cast<std::int16_t>(_startMeasure + k);
        EXTGF2005a* frame = FX_LoadTGF(0, slot, measure, _layer, 1, kTessellaneVersion);
        if (frame == nullptr) return FailLoad();
        _frames[static_cast<std::size_t>(k)] = frame;
    }
    _SetupEntries();
    return true;
}

void FCNoteEntryLayer::_SetupEntries() {
    // The chain runs through the whole layer: a measure's first entry follows
    // the last entry of the measures before it.
    FCNoteEntry* previous = nullptr;
    for (EXTGF2005a* frame : _frames) previous = _AddFrameEntries(frame, previous);
}

void FCNoteEntryLayer::DropEntry(std::int32_t index) {
    FCNoteEntry* entry = GetEntryAt(index);
    if (entry == nullptr || !DeleteItemAt(index)) return;
    FCNoteEntry* previous = entry->GetPrevious();
    FCNoteEntry* next = entry->GetNext();
    if (previous != nullptr) previous->_SetNext(next);
    if (next != nullptr) next->_SetPrevious(previous);
    delete entry;
}

std::uint32_t FCNoteEntryLayer::CalcFrameDuration(std::int32_t measure) {
    if (measure < _startMeasure || measure > _endMeasure) return 0;
    // A measure where the layer holds no frame has no duration to ask for.
    EXTGF2005a* frame = _GetFrame(measure - _startMeasure);
    if (frame == nullptr) return 0;
    return FX_GetTGFDuration(frame, kTessellaneVersion);
}
