// Records attached to a cell, numbered by increment within it.
#include "tessellane_collections.h"
#include "tessellane_core.h"

void __FCCellDetail::DebugDump() {
    __FCBaseData::DebugDump();
    DebugOutDigit("_dataid.detail.cmper1", _dataid.detail.cmper1);
    DebugOutDigit("_dataid.detail.cmper2", _dataid.detail.cmper2);
    DebugOutDigit("_dataid.detail.inci", _dataid.detail.inci);
    // Without a connected cell there is no cell to describe.
    if (_connectCell == nullptr) return;
    DebugOutDigit("Cell measure: ", _connectCell->GetMeasure());
    DebugOutDigit("Cell staff: ", _connectCell->GetStaff());
}

bool __FCCellDetail::LoadFirst() {
    if (_connectCell == nullptr) return false;
    _dataid.detail.cmper1 = static_cast<std::uint16_t>(_connectCell->GetStaff());
    _dataid.detail.cmper2 = static_cast<std::uint16_t>(_connectCell->GetMeasure());
    _dataid.detail.inci = 0;
    return LoadDataBlock();
}

bool __FCCellDetail::LoadNext() {
    return _LoadNextInci(_dataid.detail.inci);
}
