// Saving an entry layer, and moving the entries of a saved frame onto a fresh
// copy once the host has numbered them.
#include <algorithm>

#include "hostbind.h"
#include "tessellane_entrylayers.h"
#include "tessellane_noteentries.h"

namespace {

// Whether the frame holds an entry record the host has not numbered yet:
// saving gives it a number in the document, not in the frame.
bool HoldsUnnumberedEntry(const EXTGF2005a* frame) {
    if (frame->entries == nullptr) return false;
    for (std::int32_t j = 0; j < frame->entryCount; ++j) {
        if (frame->entries[j].entryNumber == 0) return true;
    }
    return false;
}

}  // namespace

bool FCNoteEntryLayer::Save() {
    bool allDone = true;
    for (std::size_t k = 0; k < _frames.size(); ++k) {
        EXTGF2005a* frame = _frames[k];
        if (frame == nullptr) continue;
        const bool unnumbered = HoldsUnnumberedEntry(frame);
        // A failed save leaves the frame as it was; the others go on.
        if (FX_SaveTGF(frame, kTessellaneVersion) == 0) {
            allDone = false;
            continue;
        }
        // Without the numbers the host gave, the entries could not carry
        // details and a later save would number them anew.
        if (unnumbered && _SilentTGFUpdate(frame) == frame) allDone = false;
    }
    return allDone;
}

EXTGF2005a* FCNoteEntryLayer::_SilentTGFUpdate(EXTGF2005a* frame) {
    // Only a frame the layer holds is replaced: any other is not the layer's
    // to free.
    const auto slot = std::find(_frames.begin(), _frames.end(), frame);
    if (frame == nullptr || slot == _frames.end()) return frame;
    EXTGF2005a* fresh = FX_LoadTGF(frame->loadSelector, frame->inst, frame->meas, frame->layer, 0,
                                   kTessellaneVersion);
    // Without a fresh copy the entries stay on the frame they view.
    if (fresh == nullptr) return frame;
    *slot = fresh;
    try {
        for (std::int32_t i = 0; i < GetCount();) {
            FCNoteEntry* entry = GetEntryAt(i);
            if (entry == nullptr || entry->_GetFrame() != frame) {
                ++i;
                continue;
            }
            const std::int32_t index = entry->_CalcTGFIndex();
            if (index < 0 || fresh->entries == nullptr || index >= fresh->entryCount) {
                // The fresh copy has no such record: the entry has nothing
                // left to view.
                DropEntry(i);
                continue;
            }
            entry->_SetEntryRecord(&fresh->entries[index], fresh);
            // The notes viewed the old frame's records.
            entry->_UpdateNoteCollection();
            ++i;
        }
    } catch (...) {
        FX_FreeTGF(frame, kTessellaneVersion);
        throw;
    }
    FX_FreeTGF(frame, kTessellaneVersion);
    return fresh;
}
