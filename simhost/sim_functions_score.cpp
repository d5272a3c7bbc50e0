// The host's answers about the score: staff lists, shown layers, fonts,
// regions, documents and layout updates.
#include <cstring>

#include "sim_functions.h"
#include "sim_tags.h"
#include "simhost.h"

namespace simhost {

// Both directions pass the list number through to the document unchanged.
std::int16_t SimFunctions::FX_SlotToInst(std::int16_t slot, std::uint16_t list, std::uint32_t) {
    return Host().Document().StaffAtSlot(slot, list);
}

std::int16_t SimFunctions::FX_InstToSlot(std::int16_t staff, std::uint16_t list, std::uint32_t) {
    return Host().Document().SlotOfStaff(staff, list);
}

// A layer out of range reads as not shown (0); a layer in range is shown unless it is in the
// host's hiddenLayers.
std::int16_t SimFunctions::FX_GetShowLayer(std::int16_t layer, std::uint32_t) {
    const SimHost& host = Host();
    if (layer < 0 || layer >= host.maxLayers) return 0;
    return host.hiddenLayers.count(layer) == 0 ? 1 : 0;
}

std::int16_t SimFunctions::FX_FontNameToNum(const char* name, std::uint32_t) {
    if (name == nullptr) return 0;
    return Host().Document().FontNumber(name);
}

// The name is copied with its terminator, so the buffer must hold the name's size plus one byte;
// an unknown number or a null buffer answers 0.
std::int16_t SimFunctions::FX_FontNumToName(std::int16_t number, char* name, std::uint32_t) {
    const std::string* found = Host().Document().FontName(number);
    if (found == nullptr || name == nullptr) return 0;
    std::memcpy(name, found->c_str(), found->size() + 1);
    return 1;
}

// Outputs: the number of regions (32-bit), the selection, the whole document.
std::int16_t SimFunctions::FX_GetCurERegions(void* count, void* selection, void* whole,
                                             std::uint32_t) {
    const SimDocument& document = Host().Document();
    const EREGION all = document.WholeDocument();
    if (count != nullptr) {
        const std::int32_t one = 1;
        std::memcpy(count, &one, sizeof one);
    }
    if (selection != nullptr) {
        // With no selection set, the whole document is reported as the selection.
        const EREGION chosen = document.selection.value_or(all);
        std::memcpy(selection, &chosen, sizeof chosen);
    }
    if (whole != nullptr) std::memcpy(whole, &all, sizeof all);
    return 1;
}

std::uint32_t SimFunctions::FX_UpdateLayout(std::int16_t first, std::int16_t last, std::uint32_t) {
    SimDocument& document = Host().Document();
    // Counts the call and keeps the requested range before any page record is touched.
    ++document.layoutUpdates;
    document.lastLayoutUpdate = {first, last};
    RecordStore& records = document.Records();
    // Writes each laid-out first system into its page record; pages before first are skipped, and
    // last does not bound the loop.
    for (const auto& [page, system] : document.laidOutFirstSystems) {
        if (page < first) continue;
        EDataID id = ItemDataID(static_cast<std::uint16_t>(page));
        const RecordKey key = records.KeyOf(tags::kPage, id);
        const RecordBytes* stored = records.Find(key);
        // A page with no stored record starts from a zeroed record of kPageRecordSize bytes.
        RecordBytes bytes = stored != nullptr ? *stored : RecordBytes(tags::kPageRecordSize, 0);
        // A stored record too short to hold the system at its offset is skipped, not grown.
        if (bytes.size() < tags::kPageFirstSystemOffset + sizeof system) continue;
        std::memcpy(bytes.data() + tags::kPageFirstSystemOffset, &system, sizeof system);
        records.Put(key, std::move(bytes));
    }
    return 1;
}

std::int16_t SimFunctions::FX_SetCurrentEnigmaDocument(std::int16_t number, std::uint32_t) {
    SimHost& host = Host();
    if (host.Documents().count(number) == 0) return 0;
    host.currentDocument = number;
    return 1;
}

// Documents are kept in key order, so upper_bound yields the smallest number above after; with
// documents 1 and 3, after 1 gives 3 and after 3 gives 0.
std::int16_t SimFunctions::FX_GetNextEnigmaDocument(std::int16_t after, std::uint32_t) {
    const auto& documents = Host().Documents();
    const auto next = documents.upper_bound(after);
    return next == documents.end() ? std::int16_t{0} : next->first;
}

}  // namespace simhost
