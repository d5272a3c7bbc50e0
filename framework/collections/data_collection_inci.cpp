// Data-record collections of one item's increments.
#include <limits>

#include "tessellane_collections.h"

void __FCCollectionInciOther::LoadAllForItem(std::uint16_t cmper, std::uint32_t version) {
    _ClearElements();
    const auto working = _TakeWorkingElement(CreateElement(version));
    if (working == nullptr) return;
    // The increments are counted up from 0 and never wrap into the negative
    // ones, so even an item with every increment stored ends the walk.
    constexpr std::int32_t kLastIncrement = std::numeric_limits<std::int16_t>::max();
    for (std::int32_t inci = 0; inci <= kLastIncrement; ++inci) {
        if (!working->Load(cmper, static_cast<std::int16_t>(inci))) break;
        _AddCloneOf(*working);
    }
}
