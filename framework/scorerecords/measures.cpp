// The measures of a region in one collection, and the browser over every
// stored measure.
#include "hostbind.h"
#include "tessellane_collections.h"
#include "tessellane_measurelayout.h"
#include "tessellane_scorerecords.h"

FCMeasure* FCMeasures::CreateElement(std::uint32_t version) {
    return new FCMeasure(version);
}

FCMeasure* FCMeasures::GetMeasureAt(std::int32_t index) const {
    return static_cast<FCMeasure*>(GetItemAt(index));
}

void FCMeasures::LoadRegion(FCMusicRegion* region, std::uint32_t version) {
    _ClearElements();
    if (region == nullptr) return;
    const auto working = _TakeWorkingElement(CreateElement(version));
    // Counted in 32 bits, so that a region ending at the highest measure
    // number still ends.
    const std::int32_t last = region->GetEndMeasure();
    for (std::int32_t measure = region->GetStartMeasure(); measure <= last; ++measure) {
        if (working->Load(static_cast<std::uint16_t>(measure))) _AddCloneOf(*working);
    }
}

FCMeasure* FCBrowserMeasures::CreateAnObject() {
    return new FCMeasure(kTessellaneVersion);
}
