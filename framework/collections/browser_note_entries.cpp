// The note-entry browser: one entry cell per cell of the region, its entries
// inside the region handed to the handler, the cell saved on request.
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_noteentries.h"

__FCBase* FCBrowserNoteEntries::FindFirst(FCIteratorHandler* /*handler*/) {
    return nullptr;
}

bool FCBrowserNoteEntries::RegionIterateCellHandler(FCCell* cell, FCIteratorHandler* handler,
                                                    FCMusicRegion* region) {
    if (cell == nullptr || handler == nullptr || region == nullptr) return false;
    bool goOn = true;
    FCNoteEntryCell entries(cell->GetMeasure(), cell->GetStaff());
    // A cell that cannot be loaded is simply empty; the walk goes on.
    entries.Load();
    for (std::int32_t i = 0; i < entries.GetCount(); ++i) {
        FCNoteEntry* entry = entries.GetRegionItemAt(i, region);
        if (entry == nullptr) continue;
        goOn = handler->Iterate(entry);
        // Whatever the handler answered, its changes to the notes reach the
        // entry record.
        entry->_PackEXENTRYNotes();
        if (!goOn) break;
    }
    // Also the cell where the handler stopped keeps its changes.
    if (handler->GetSaveFlag()) entries.Save();
    return goOn;
}
