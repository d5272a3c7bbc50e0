// Pages and the staff systems' layout: the host lays the score out again on
// request.
#include <cstring>

#include "hostbind.h"
#include "tessellane_core.h"
#include "tessellane_measurelayout.h"
#include "tessellane_scorerecords.h"

namespace {
// The page the host's full layout starts from.
constexpr std::int16_t kFirstPage = 1;
}  // namespace

__FCBaseData* FCPage::CreateObject(std::uint32_t version) {
    return new FCPage(version);
}

void FCPage::CloneMemoryFrom(__FCBaseData* source) {
    auto* page = dynamic_cast<FCPage*>(source);
    if (page == nullptr || page == this || page->GetLoadedSize() <= 0) return;
    std::memcpy(_record, page->_record, kRecordSize);
    _dataBlock = _record;
    _loadedSize = page->GetLoadedSize();
}

std::int16_t FCPage::GetFirstSystem() const {
    std::int16_t system = 0;
    std::memcpy(&system, _record + kFirstSystemOffset, sizeof system);
    return system;
}

bool FCPage::UpdateLayout(bool state) {
    const std::uint16_t page = GetItemNo();
    FX_UpdateLayout(static_cast<std::int16_t>(page), state ? 1 : 0, kTessellaneVersion);
    return Load(page);
}

std::uint32_t FCStaffSystems::UpdateFullLayout() {
    return FX_UpdateLayout(kFirstPage, 0, kTessellaneVersion);
}
