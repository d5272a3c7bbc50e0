// The region walk: cell by cell, measure-major, by staff number.
#include "tessellane_collections.h"

std::int32_t __FCBrowserRegionBase::ForEach(FCIteratorHandler* handler) {
    FCMusicRegion wholeDocument(nullptr);
    wholeDocument.SetFullDocument();
    return ForEachInRegion(handler, &wholeDocument);
}

std::int32_t __FCBrowserRegionBase::ForEachInRegion(FCIteratorHandler* handler,
                                                    FCMusicRegion* region) {
    if (handler == nullptr || region == nullptr) return 0;
    // The objects each cell makes reuse the blocks of the cells before.
    const __FCRecyclingScope recycling;
    std::int32_t goOns = 0;
    // Counted wider than the host's 16-bit numbers, so that a range ending at
    // the largest number still ends. The end measure and the bottom staff are
    // read again at every step; the top staff once per measure.
    for (std::int32_t measure = region->GetStartMeasure(); measure <= region->GetEndMeasure();
         ++measure) {
        const std::int32_t topStaff = region->CalcStartStaff();
        for (std::int32_t staff = topStaff; staff <= region->CalcEndStaff(); ++staff) {
            FCCell cell(measure, staff);
            if (!RegionIterateCellHandler(&cell, handler, region)) return goOns;
            ++goOns;
        }
    }
    return goOns;
}
