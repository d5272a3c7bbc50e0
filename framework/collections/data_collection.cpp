// Data-record collections: every stored record of a kind, cloned into the
// collection from one working element.
#include "tessellane_collections.h"
#include "tessellane_core.h"

void __FCCollectionData::_AddCloneOf(__FCBaseData& working) {
    // A class that cannot clone itself adds nothing rather than a null element.
    if (__FCBaseData* clone = working.CreateClone(); clone != nullptr) Add(clone);
}

void __FCCollectionData::LoadAll(std::uint32_t version) {
    _ClearElements();
    const auto working = _TakeWorkingElement(CreateElement(version));
    if (working == nullptr) return;
    for (bool loaded = working->LoadFirst(); loaded; loaded = working->LoadNext()) {
        _AddCloneOf(*working);
    }
}
