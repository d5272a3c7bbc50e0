// Records attached to a note entry, numbered by increment within it.
#include <array>
#include <memory>

#include "hostbind.h"
#include "tessellane_core.h"
#include "tessellane_entrydetail.h"
#include "tessellane_noteentries.h"

namespace {
// The increment that asks the host for the next free one on the entry.
constexpr std::int16_t kNewIncrement = -1;
}  // namespace

void __FCEntryDetail::DebugDump() {
    __FCBaseData::DebugDump();
    DebugOutDigit("_dataid.entryDetail.entryNumber: ", _dataid.entryDetail.entryNumber);
    DebugOutDigit("_dataid.entryDetail.inci: ", _dataid.entryDetail.inci);
}

bool __FCEntryDetail::Load(std::int32_t entryNumber, std::int16_t inci) {
    _dataid.entryDetail = {entryNumber, inci};
    return LoadDataBlock();
}

bool __FCEntryDetail::LoadFirst() {
    if (_connectNoteEntry == nullptr) return false;
    return Load(_connectNoteEntry->GetEntryNumber(), 0);
}

bool __FCEntryDetail::LoadNext() {
    return _LoadNextInci(_dataid.entryDetail.inci);
}

bool __FCEntryDetail::SaveAs(std::int32_t entryNumber, std::int16_t inci) {
    _dataid.entryDetail = {entryNumber, inci};
    return Save();
}

bool __FCEntryDetail::SaveNew() {
    // A record created without an entry to announce it would stay unseen by
    // the host; and without a block there is nothing to store.
    if (_connectNoteEntry == nullptr || _dataBlock == nullptr) return false;
    EDataID id = _dataid;
    id.entryDetail.inci = kNewIncrement;
    const std::int32_t size = static_cast<std::int32_t>(DataSize());
    if (FX_CreateEData(Tag(), &id, _dataBlock, size, kTessellaneVersion) == 0) return false;
    _dataid.entryDetail = id.entryDetail;
    _SetEntryFlag(_connectNoteEntry, true);
    return true;
}

void __FCEntryDetail::_SetEntryFlag(FCNoteEntry* entry, bool state) {
    if (entry == nullptr) return;
    EXENTRY* record = entry->_GetEntryRecord();
    if (record == nullptr) return;
    std::uint32_t flags = record->flags;
    Set32BitFlag(&flags, entryflags::kNoteDetail, state);
    record->flags = flags;
}

bool __FCEntryDetail::_HasAnyMod(FCNote* note) {
    if (note == nullptr) return false;
    // A record of the usual kinds fits the stack; a larger one gets a block.
    const std::uint32_t dataSize = DataSize();
    std::array<std::uint8_t, 64> inlineScratch{};
    std::unique_ptr<std::uint8_t[]> heapScratch;
    std::uint8_t* scratch = inlineScratch.data();
    if (dataSize > inlineScratch.size()) {
        heapScratch = std::make_unique<std::uint8_t[]>(dataSize);
        scratch = heapScratch.get();
    }
    // Increments run 0, 1, 2 ... without gaps: increment 0 exists exactly
    // when the entry has any record of this tag.
    return _LoadInto(Tag(), note->_GetEntryNumber(), 0, scratch,
                     static_cast<std::int32_t>(dataSize));
}

bool __FCEntryDetail::_LoadInto(std::uint32_t tag, std::int32_t entryNumber, std::int16_t inci,
                                void* buffer, std::int32_t size) {
    EDataID id = EntryDetailDataID(entryNumber, inci);
    return FX_LoadEData(tag, &id, buffer, &size, kTessellaneVersion) != 0;
}
