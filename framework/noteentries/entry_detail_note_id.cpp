// Entry details that belong to one note: finding, storing and erasing the
// record of a note among its entry's increments.
#include <algorithm>
#include <array>
#include <memory>

#include "hostbind.h"
#include "tessellane_notedetails.h"
#include "tessellane_noteentries.h"

namespace {
// The increment that asks the host for the next free one on the entry.
constexpr std::int16_t kNewIncrement = -1;
constexpr std::int16_t kHighestIncrement = 0x7FFF;
// Bytes of the scan's record buffer held on the stack.
constexpr std::size_t kScanBufferSize = 64;
}  // namespace

void __FCEntryDetailNoteID::_SetEntryFlagN(FCNote* note, bool state) {
    if (note != nullptr) note->_SetNoteDetailEntryFlag(state);
}

std::int16_t __FCEntryDetailNoteID::_ScanForNoteID(FCNote* note) {
    if (note == nullptr) return kNewIncrement;
    const std::int16_t noteID = note->GetNoteID();
    const std::int32_t entryNumber = note->_GetEntryNumber();
    // The records of the usual kinds fit a buffer on the stack; a larger kind
    // gets one block on the heap for the whole scan.
    const std::uint32_t dataSize = DataSize();
    std::array<std::uint8_t, kScanBufferSize> inlineWork;
    std::unique_ptr<std::uint8_t[]> heapWork;
    std::uint8_t* work = inlineWork.data();
    if (dataSize > inlineWork.size()) {
        heapWork = std::make_unique<std::uint8_t[]>(dataSize);
        work = heapWork.get();
    }
    const auto size = static_cast<std::int32_t>(dataSize);
    // The tag is asked once for the whole scan.
    const std::uint32_t tag = Tag();
    // The host numbers an entry's records 0, 1, 2 ... without gaps, so the
    // first increment it cannot load ends the search. The bound keeps a host
    // that answers every increment from running the count over.
    for (std::int16_t inci = 0;; ++inci) {
        // Every load starts from a cleared buffer; the stack buffer is
        // cleared whole, beyond the record too, as that takes no call.
        if (heapWork) {
            std::fill_n(work, dataSize, std::uint8_t{0});
        } else {
            inlineWork.fill(0);
        }
        if (!_LoadInto(tag, entryNumber, inci, work, size)) return kNewIncrement;
        if (_IsNoteIDMatch(work, noteID)) return inci;
        if (inci == kHighestIncrement) return kNewIncrement;
    }
}

bool __FCEntryDetailNoteID::SaveAt(FCNote* note) {
    if (note == nullptr || note->GetEntry() == nullptr || _dataBlock == nullptr) return false;
    EDataID id = _dataid;
    id.entryDetail = {note->_GetEntryNumber(), _ScanForNoteID(note)};
    SetNoteID(note->GetNoteID());
    const std::int32_t size = static_cast<std::int32_t>(DataSize());
    const std::uint32_t tag = Tag();
    const bool stored = id.entryDetail.inci == kNewIncrement
                            ? FX_CreateEData(tag, &id, _dataBlock, size, kTessellaneVersion) != 0
                            : FX_SaveEData(tag, &id, _dataBlock, size, kTessellaneVersion) != 0;
    if (!stored) return false;
    _dataid.entryDetail = id.entryDetail;
    // The object now mirrors the stored record, so a later Save writes it again.
    _loadedSize = size;
    _SetEntryFlagN(note, true);
    return true;
}

bool __FCEntryDetailNoteID::EraseAt(FCNote* note) {
    if (note == nullptr || note->GetEntry() == nullptr) return false;
    const std::int32_t entryNumber = note->_GetEntryNumber();
    const std::int16_t inci = _ScanForNoteID(note);
    // Without a record of the note there is nothing to delete; the host is not
    // asked to delete an increment that names no record.
    if (inci == kNewIncrement) return false;
    EDataID id = _dataid;
    id.entryDetail = {entryNumber, inci};
    if (FX_DeleteEData(Tag(), &id, kTessellaneVersion) == 0) return false;
    if (!_HasAnyMod(note)) _SetEntryFlagN(note, false);
    _dataid.entryDetail = {entryNumber, kNewIncrement};
    return true;
}
