// The MIDI-expression browser: the expressions of each cell of a region, those
// inside the region handed to the handler.
#include "hostbind.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_midi.h"

__FCBase* FCBrowserMidiExpressions::FindFirst(FCIteratorHandler* /*handler*/) {
    return nullptr;
}

bool FCBrowserMidiExpressions::RegionIterateCellHandler(FCCell* cell, FCIteratorHandler* handler,
                                                        FCMusicRegion* region) {
    if (cell == nullptr || handler == nullptr || region == nullptr) return false;
    bool goOn = true;
    FCMidiExpression expression(kTessellaneVersion);
    expression.SetConnectCell(cell);
    // Increments run 0, 1, 2 ... within the cell; the first one not stored
    // ends the cell.
    if (!expression.LoadFirst()) return goOn;
    do {
        if (region->IsCellPosWithin(cell, expression.GetPosition())) {
            goOn = handler->Iterate(&expression);
        }
    } while (goOn && expression.LoadNext());
    return goOn;
}
