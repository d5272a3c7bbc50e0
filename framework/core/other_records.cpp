// The identity kinds keyed by one item number (with or without an increment)
// and by one global record number.
#include "hostbind.h"
#include "tessellane_core.h"

namespace {
// The item number that asks the host to create a new item.
constexpr std::uint16_t kNewItemNo = 0xFFFF;
}  // namespace

void __FCNoInciOther::DebugDump() {
    __FCBaseData::DebugDump();
    DebugOutDigit("dataid.other.cmper: ", _dataid.other.cmper);
}

bool __FCNoInciOther::LoadFirst() {
    return Load(1);
}

bool __FCNoInciOther::Load(std::uint16_t itemNo) {
    _dataid.other.cmper = itemNo;
    _dataid.other.inci = 0;
    return LoadDataBlock();
}

bool __FCNoInciOther::SaveAs(std::uint16_t itemNo) {
    _dataid.other.cmper = itemNo;
    _dataid.other.inci = 0;
    return Save();
}

bool __FCNoInciOther::SaveNew() {
    if (_loadedSize <= 0) return false;
    const std::uint16_t previousItemNo = _dataid.other.cmper;
    _dataid.other.cmper = kNewItemNo;
    // A record of dynamic size is created at the length it holds: DataSize
    // would ask the host about the new-item number, where nothing is stored.
    const auto size = IsDynamicSize() ? _loadedSize : static_cast<std::int32_t>(DataSize());
    if (FX_CreateEData(Tag(), &_dataid, _dataBlock, size, _version) != 0) return true;
    // A refused creation must not leave the object keyed to "new item", where
    // a later Save would write it.
    _dataid.other.cmper = previousItemNo;
    return false;
}

std::uint16_t __FCNoInciOther::GetItemNo() {
    return _dataid.other.cmper;
}

bool __FCInciOther::LoadFirst() {
    return false;
}

bool __FCInciOther::Load(std::uint16_t itemNo, std::int16_t inci) {
    _dataid.other.cmper = itemNo;
    _dataid.other.inci = inci;
    return LoadDataBlock();
}

bool __FCInci::Load(std::uint16_t itemNo, std::int16_t inci) {
    _dataid.other.cmper = itemNo;
    _dataid.other.inci = inci;
    return LoadDataBlock();
}

bool __FCGlobals::LoadFirst() {
    return Load(0);
}

bool __FCGlobals::Load(std::int16_t number) {
    _dataid.global.number = number;
    return LoadDataBlock();
}
