// Making the note entries of a loaded frame, for cells and layers alike.
#include <memory>

#include "tessellane_noteentries.h"

FCNoteEntry* __FCNoteEntryCollection::_AddFrameEntries(EXTGF2005a* frame, FCNoteEntry* previous) {
    if (frame == nullptr || frame->entries == nullptr) return previous;
    for (std::int32_t j = 0; j < frame->entryCount; ++j) {
        // The entry builds its notes as it is made.
        auto entry = std::make_unique<FCNoteEntry>(&frame->entries[j], frame, previous);
        Add(entry.get());
        // Linked only once the collection holds it, so that an entry freed
        // on the way out is never left as a neighbour's next.
        FCNoteEntry* added = entry.release();
        if (previous != nullptr) previous->_SetNext(added);
        previous = added;
    }
    return previous;
}
