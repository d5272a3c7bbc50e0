// Data-record collections of one note entry's details, and their removal.
#include <limits>

#include "tessellane_collections.h"
#include "tessellane_entrydetail.h"
#include "tessellane_noteentries.h"

namespace {

constexpr std::int16_t kLastIncrement = std::numeric_limits<std::int16_t>::max();

// Moves a detail one increment down in memory, as the host moved its record.
// A detail's data ID is otherwise set only by loading and saving, so this one
// step reaches it through the entry-detail kind itself.
class IncrementLowering : public __FCEntryDetail {
  public:
    static void LowerIncrement(__FCEntryDetail& detail) {
        EDataID& id = detail.*(&IncrementLowering::_dataid);
        --id.entryDetail.inci;
    }
};

bool SameEntryAndTag(__FCEntryDetail& detail, __FCEntryDetail& other) {
    return detail._GetDataID().entryDetail.entryNumber ==
               other._GetDataID().entryDetail.entryNumber &&
           detail.Tag() == other.Tag();
}

}  // namespace

void __FCCollectionEntryDetail::LoadAll(std::uint32_t version) {
    if (_noteEntry == nullptr) return;
    _ClearElements();
    // An entry the host has not numbered has no details yet: number 0 keys
    // no entry, and records stored under it belong to none.
    if (_noteEntry->GetEntryNumber() == 0) return;
    const auto working = _TakeWorkingElement(CreateElement(version));
    if (working == nullptr) return;
    working->SetConnectNoteEntry(_noteEntry);
    for (bool loaded = working->LoadFirst(); loaded; loaded = working->LoadNext()) {
        _AddCloneOf(*working);
        // The increment step must not wrap into the negative increments.
        if (working->_GetDataID().entryDetail.inci == kLastIncrement) break;
    }
}

bool __FCCollectionEntryDetail::DestroyItemAt(std::int32_t index) {
    auto* doomed = dynamic_cast<__FCEntryDetail*>(GetItemAt(index));
    if (doomed == nullptr) return false;
    // A record the host keeps keeps its increment, and so do the later ones:
    // lowering them would key each element to its predecessor's record.
    if (!doomed->DeleteData()) return false;
    const std::int16_t removedInci = doomed->_GetDataID().entryDetail.inci;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        auto* detail = dynamic_cast<__FCEntryDetail*>(GetItemAt(i));
        if (detail == nullptr || detail == doomed || !SameEntryAndTag(*detail, *doomed)) continue;
        if (detail->_GetDataID().entryDetail.inci > removedInci) {
            IncrementLowering::LowerIncrement(*detail);
        }
    }
    DeleteItemAt(index);
    // An element added twice is destroyed with its last slot.
    if (!ElementExists(doomed)) delete doomed;
    return GetCount() > 0;
}
