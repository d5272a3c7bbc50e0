// The entry cell: one frame per shown layer of a measure on a staff, loaded,
// saved and freed as a whole, and the note entries made for their records.
#include <algorithm>
#include <memory>

#include "hostbind.h"
#include "tessellane_noteentries.h"

FCNoteEntryCell::FCNoteEntryCell(std::int32_t measure, std::int32_t staff)
    : _measure(measure), _staff(staff) {}

FCNoteEntryCell::~FCNoteEntryCell() {
    FreeEntriesAndFrames();
}

std::int32_t FCNoteEntryCell::LayerCount() {
    return std::clamp<std::int32_t>(FX_GetMaxLayers(kTessellaneVersion), 0, kMaxLayers);
}

EXTGF2005a* FCNoteEntryCell::_GetLayerFrame(std::int32_t layer) const {
    if (layer < 0 || layer >= kMaxLayers) return nullptr;
    return _frames[layer];
}

void FCNoteEntryCell::FreeEntriesAndFrames() {
    // The entries point into the frames, so they go first. Every slot is
    // looked at, not only those below the host's layer count now: a count
    // that shrank since the load must not leave frames behind.
    _ClearElements();
    for (std::int32_t layer = 0; layer < _frameSlots; ++layer) {
        EXTGF2005a*& frame = _frames[layer];
        if (frame != nullptr) FX_FreeTGF(frame, kTessellaneVersion);
        frame = nullptr;
    }
    _frameSlots = 0;
}

bool FCNoteEntryCell::Load() {
    FreeEntriesAndFrames();
    // The host's layer count is asked again at every step.
    for (std::int32_t layer = 0; layer < LayerCount(); ++layer) {
        const auto layerIndex = static_cast<std::int16_t>(layer);
        if (FX_GetShowLayer(layerIndex, kTessellaneVersion) == 0) continue;
        const std::int16_t slot =
            FX_InstToSlot(static_cast<std::int16_t>(_staff), 0, kTessellaneVersion);
        _frames[layer] = FX_LoadTGF(0, slot, static_cast<std::int16_t>(_measure), layerIndex, 1,
                                    kTessellaneVersion);
        _frameSlots = layer + 1;
        if (_frames[layer] == nullptr) {
            // No partial cell: what was loaded so far goes back to the host.
            FreeEntriesAndFrames();
            return false;
        }
    }
    _SetupEntries();
    return true;
}

void FCNoteEntryCell::_SetupEntries() {
    for (std::int32_t layer = 0; layer < _frameSlots; ++layer) {
        EXTGF2005a* frame = _frames[layer];
        // Links never cross layers: each layer's first entry has no previous.
        _AddFrameEntries(frame, nullptr);
    }
}

bool FCNoteEntryCell::Save() {
    bool allSaved = true;
    for (std::int32_t layer = 0; layer < _frameSlots; ++layer) {
        EXTGF2005a* frame = _frames[layer];
        if (frame == nullptr) continue;
        // A failed save does not stop the others.
        if (FX_SaveTGF(frame, kTessellaneVersion) == 0) allSaved = false;
    }
    return allSaved;
}
