// Finding entries of a cell by duration position, and within a region.
#include <cstdlib>

#include "tessellane_collections.h"
#include "tessellane_noteentries.h"

namespace {
// No entry farther than this from the position sought is taken as closest.
constexpr std::int64_t kFarthestDistance = 20000;
}  // namespace

FCNoteEntry* FCNoteEntryCell::FindClosestPos(std::int32_t position) {
    FCNoteEntry* closest = nullptr;
    std::int64_t best = kFarthestDistance;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        FCNoteEntry* entry = GetEntryAt(i);
        if (entry == nullptr) continue;
        // Widened, so that far-apart positions cannot overflow the difference.
        const std::int64_t distance =
            std::abs(std::int64_t{entry->GetDurationPos()} - std::int64_t{position});
        // Strictly smaller: on a tie the earlier entry stays.
        if (distance < best) {
            best = distance;
            closest = entry;
        }
    }
    return closest;
}

FCNoteEntry* FCNoteEntryCell::GetRegionItemAt(std::int32_t index, FCMusicRegion* region) {
    FCNoteEntry* entry = GetEntryAt(index);
    if (entry == nullptr || region == nullptr) return nullptr;
    // Both bounds are inclusive; the staff is the browser's business.
    const std::int32_t position = entry->GetDurationPos();
    if (_measure == region->GetStartMeasure() && region->GetStartMeasurePos() > position) {
        return nullptr;
    }
    if (_measure == region->GetEndMeasure() && region->GetEndMeasurePos() < position) {
        return nullptr;
    }
    return entry;
}
