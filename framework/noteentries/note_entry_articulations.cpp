// A note entry's own articulations: the cache of them, and copying another
// entry's articulations onto this one.
#include <limits>
#include <memory>

#include "hostbind.h"
#include "tessellane_articulations.h"
#include "tessellane_core.h"
#include "tessellane_noteentries.h"

void FCNoteEntry::CacheArticulations() {
    auto loaded = std::make_unique<FCArticulations>(this);
    loaded->LoadAll(kTessellaneVersion);
    // An entry without articulations keeps the ones it cached before.
    if (loaded->GetCount() > 0) _SetArticulationCache(loaded.release());
}

std::int32_t FCNoteEntry::AddArticulations(FCNoteEntry* source, bool skipDuplicates) {
    // Without records on both sides there is no entry number to copy from or
    // to; and an entry the host has not numbered has nothing to hang them on.
    if (source == nullptr || _record == nullptr || source->_GetEntryRecord() == nullptr ||
        GetEntryNumber() == 0) {
        return 0;
    }
    FCArticulations own(this);
    own.LoadAll(kTessellaneVersion);

    auto* sourceArticulations = dynamic_cast<FCArticulations*>(source->_GetArticulationCache());
    std::unique_ptr<FCArticulations> loadedFromSource;
    if (sourceArticulations == nullptr) {
        loadedFromSource = std::make_unique<FCArticulations>(source);
        loadedFromSource->LoadAll(kTessellaneVersion);
        sourceArticulations = loadedFromSource.get();
    }

    const std::int32_t entryNumber = GetEntryNumber();
    // The copies follow this entry's own articulations without a gap: each
    // takes the next increment, and one the host refuses takes none.
    std::int32_t nextInci = own.GetCount();
    std::int32_t copied = 0;
    for (std::int32_t i = 0; i < sourceArticulations->GetCount(); ++i) {
        FCArticulation* articulation = sourceArticulations->GetArticulationAt(i);
        if (articulation == nullptr) continue;
        if (skipDuplicates && own.ContainsID(articulation->GetID())) continue;
        if (nextInci > std::numeric_limits<std::int16_t>::max()) break;
        // A copy is written, so the source's cached articulations stay keyed
        // to the source's records.
        std::unique_ptr<__FCBaseData> clone(articulation->CreateClone());
        auto* copy = dynamic_cast<FCArticulation*>(clone.get());
        if (copy == nullptr) continue;
        copy->SetConnectNoteEntry(this);
        if (!copy->SaveAs(entryNumber, static_cast<std::int16_t>(nextInci))) continue;
        ++nextInci;
        ++copied;
    }
    if (copied > 0) _SetEntryFlagBits(entryflags::kArticulation, true);
    return copied;
}
