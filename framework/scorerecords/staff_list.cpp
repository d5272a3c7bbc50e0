// Staff lists: the further staves an expression shows on, in four kinds, each
// stored under its own tag.
#include <array>

#include "tessellane_core.h"
#include "tessellane_expressions.h"

namespace {

// The tag of each kind of staff list, by mode.
constexpr std::array<std::uint32_t, 4> kStaffListTags{
    0x6F744443,  // 'otDC'
    0x6F746463,  // 'otdc'
    0x6F74494F,  // 'otIO'
    0x6F74696F,  // 'otio'
};

}  // namespace

std::uint32_t FCStaffListElement::_TagOfMode(STAFFLIST_MODES mode) {
    if (mode < 0 || mode >= static_cast<std::int32_t>(kStaffListTags.size())) return 0;
    return kStaffListTags[static_cast<std::size_t>(mode)];
}

void FCStaffListElement::CloneMemoryFrom(__FCBaseData* source) {
    auto* element = dynamic_cast<FCStaffListElement*>(source);
    // An unloaded source holds no staff: its copy must not count as loaded.
    if (element == nullptr || element == this || element->GetLoadedSize() <= 0) return;
    _staff = element->_staff;
    _dataBlock = &_staff;
    _loadedSize = static_cast<std::int32_t>(DataSize());
}

void FCStaffListIncis::LoadAllSystems() {
    DebugMsg("Implement LoadAllSystems!");
}
