// A host region record for tests: measures and positions, top and bottom slot.
#pragma once

#include <cstdint>

#include "records.h"

inline EREGION MakeRegion(std::int16_t startMeasure, std::int32_t startPosition,
                          std::int16_t endMeasure, std::int32_t endPosition, std::int16_t startSlot,
                          std::int16_t endSlot) {
    EREGION region{};
    region.startSlot = startSlot;
    region.startMeasure = startMeasure;
    region.startPosition = startPosition;
    region.endSlot = endSlot;
    region.endMeasure = endMeasure;
    region.endPosition = endPosition;
    return region;
}
