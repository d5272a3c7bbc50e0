// The staff settings in force at one entry, keyed by staff, measure and
// duration position.
#include <cstring>

#include "tessellane_core.h"
#include "tessellane_noteentries.h"
#include "tessellane_scorerecords.h"
#include "tessellane_staves.h"

namespace {

// The place of an entry in the data ID.
constexpr std::size_t kStaffOffset = 0;
constexpr std::size_t kMeasureOffset = 2;
constexpr std::size_t kPositionOffset = 4;

template <typename T>
void PutField(EDataID& id, std::size_t offset, T value) {
    std::memcpy(id.bytes + offset, &value, sizeof value);
}

}  // namespace

__FCBaseData* FCCurrentStaffSpec::CreateObject(std::uint32_t version) {
    return new FCCurrentStaffSpec(version);
}

bool FCCurrentStaffSpec::Load(FCNoteEntry* entry) {
    if (entry == nullptr || entry->_GetEntryRecord() == nullptr) return false;
    PutField(_dataid, kStaffOffset, static_cast<std::uint16_t>(entry->GetStaff()));
    PutField(_dataid, kMeasureOffset, static_cast<std::uint16_t>(entry->GetMeasure()));
    PutField(_dataid, kPositionOffset, entry->GetDurationPos());
    return LoadDataBlock();
}
