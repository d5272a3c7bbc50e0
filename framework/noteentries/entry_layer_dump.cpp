// The debug dump of an entry layer: its entries, its place and its frames.
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_entrylayers.h"
#include "tessellane_noteentries.h"

// Writes the layer's debug text: the collection's and base object's dumps, then its layer, staff
// and measure range, then the fields of each frame it holds.
void FCNoteEntryLayer::DebugDump() {
    __FCCollection::DebugDump();
    __FCBase::DebugDump();
    DebugOutDigit("Layer: ", _layer);
    DebugOutDigit("Staff: ", _staff);
    DebugOutDigit("Start measure: ", _startMeasure);
    DebugOutDigit("End measure: ", _endMeasure);
    DebugOutDigit("TGF Frame counter: ", _GetFrameCount());
    for (std::int32_t k = 0; k < _GetFrameCount(); ++k) {
        const EXTGF2005a* frame = _GetFrame(k);
        // Slots left empty, such as measures skipped for a hidden layer, print nothing, so the
        // listed frame numbers can have gaps.
        if (frame == nullptr) continue;
        DebugOutDigit("=> TGF No", k);
        DebugOutDigit("===> .frame ", frame->frame);
        DebugOutDigit("===> .inst ", frame->inst);
        DebugOutDigit("===> .staffSlot ", frame->staffSlot);
        DebugOutDigit("===> .meas ", frame->meas);
    }
}
