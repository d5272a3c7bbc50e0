// Expressions of a measure: on which staves each one shows, and the text
// definition it leads to.
#include "hostbind.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_expressions.h"

void FCExpression::CloneMemoryFrom(__FCBaseData* source) {
    auto* expression = dynamic_cast<FCExpression*>(source);
    // An unloaded source holds no record: its copy must not count as loaded.
    if (expression == nullptr || expression == this || expression->GetLoadedSize() <= 0) return;
    _record = expression->_record;
    _dataBlock = &_record;
    _loadedSize = static_cast<std::int32_t>(DataSize());
}

void FCExpression::SetShape(bool shape) {
    std::uint16_t flags = _record.flags;
    Set16BitFlag(&flags, expressionflags::kShape, shape);
    _record.flags = flags;
}

bool FCExpression::IsVisibleOnStaff(std::int16_t staff, FCStaffListElement::STAFFLIST_MODES mode) {
    // Bytes left from an earlier record name no staff of this one.
    if (_loadedSize <= 0) return false;
    if (staff == _record.staff) return true;
    const std::uint16_t staffList = _record.staffList;
    if (staffList == 0) return false;

    FCStaffListElements staves;
    staves.SetElementTag(FCStaffListElement::_TagOfMode(mode));
    staves.LoadAllForItem(staffList, kTessellaneVersion);
    for (std::int32_t index = 0; index < staves.GetCount(); ++index) {
        const FCStaffListElement* element = staves.GetElementAt(index);
        if (element != nullptr && element->GetStaff() == staff) return true;
    }
    return false;
}

FCTextExpressionDef* FCExpression::CreateTextExpressionDef() {
    // Without a record there is no definition number to follow.
    if (_loadedSize <= 0 || IsShape()) return nullptr;
    auto* definition = new FCTextExpressionDef(kTessellaneVersion);
    definition->Load(_record.definition);
    return definition;
}

void FCExpressions::LoadAllInCell(FCCell* cell, FCStaffListElement::STAFFLIST_MODES mode,
                                  std::uint32_t version) {
    _ClearElements();
    if (cell == nullptr) return;
    const auto working = _TakeWorkingElement(CreateElement(version));
    if (working == nullptr) return;
    const auto measure = static_cast<std::uint16_t>(cell->GetMeasure());
    const auto staff = static_cast<std::int16_t>(cell->GetStaff());
    // The increments are counted up from 0 and never wrap into the negative
    // ones, so even a measure with every increment stored ends the walk.
    constexpr std::int32_t kLastIncrement = INT16_MAX;
    for (std::int32_t inci = 0; inci <= kLastIncrement; ++inci) {
        if (!working->Load(measure, static_cast<std::int16_t>(inci))) break;
        if (working->IsVisibleOnStaff(staff, mode)) _AddCloneOf(*working);
    }
}
