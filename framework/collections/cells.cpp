// The cells of a region and the walks restricted to one measure or staff.
#include <memory>

#include "hostbind.h"
#include "tessellane_collections.h"

namespace {

// ForEach over the cells that pass the filter: other cells and null slots are
// passed over without a call; the count is read again after each true answer.
template <typename Filter>
std::int32_t ForEachCellWhere(FCCells& cells, FCIteratorHandler* handler, Filter passes) {
    if (handler == nullptr) return 0;
    std::int32_t answeredTrue = 0;
    std::int32_t count = cells.GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
        FCCell* cell = cells.GetCellAt(i);
        if (cell == nullptr || !passes(*cell)) continue;
        if (!handler->Iterate(cell)) break;
        ++answeredTrue;
        count = cells.GetCount();
    }
    return answeredTrue;
}

}  // namespace

void FCCells::ApplyRegion(FCMusicRegion* region) {
    _ClearElements();
    if (region == nullptr) return;
    // 32-bit counters: a range ending at the largest 16-bit number still ends.
    for (std::int32_t measure = region->GetStartMeasure(); measure <= region->GetEndMeasure();
         ++measure) {
        for (std::int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
            const std::int16_t staff = FX_SlotToInst(
                static_cast<std::int16_t>(slot), region->GetInstrumentList(), kTessellaneVersion);
            auto cell = std::make_unique<FCCell>(measure, staff);
            Add(cell.get());
            cell.release();
        }
    }
}

std::int32_t FCCells::ForEachAtMeasure(std::int32_t measure, FCIteratorHandler* handler) {
    return ForEachCellWhere(*this, handler,
                            [measure](FCCell& cell) { return cell.GetMeasure() == measure; });
}

std::int32_t FCCells::ForEachAtStaff(std::int32_t staff, FCIteratorHandler* handler) {
    return ForEachCellWhere(*this, handler,
                            [staff](FCCell& cell) { return cell.GetStaff() == staff; });
}
