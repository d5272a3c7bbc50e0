// The data-record calls of the host: load, save, create, delete, and stepping
// to the next or previous record of a tag, on the current document's records.
//
// Saving stores the record under the data ID whether or not a record is
// stored there already (a new record or a replacement), as the host's save
// does. Records whose increments count 0, 1, 2 ... per entry or cell never get
// a gap: a save or create that would leave one is refused and noted as misuse,
// and a delete moves the later increments down.
//
// A current staff specification (tag SOSC, keyed by staff, measure and
// position) loads as the staff settings in force at that place.
#include <algorithm>
#include <cstring>
#include <string>

#include "sim_functions.h"
#include "sim_tags.h"
#include "simhost.h"

namespace simhost {
namespace {

bool NoteNullID(const char* function, const EDataID* id) {
    if (id != nullptr) return false;
    Host().NoteMisuse(std::string(function) + ": null data ID");
    return true;
}

// Copies a stored record into the caller's buffer, never past the caller's
// size; the size is set to the bytes delivered. Without a buffer the size is
// set to the stored size.
std::int16_t Deliver(const char* function, const RecordBytes& stored, void* buffer,
                     std::int32_t* size) {
    if (buffer == nullptr) {
        if (size != nullptr) *size = static_cast<std::int32_t>(stored.size());
        return 1;
    }
    if (size == nullptr) {
        Host().NoteMisuse(std::string(function) + ": buffer without a size");
        return 0;
    }
    if (*size <= 0) return 0;
    const auto delivered = std::min<std::size_t>(static_cast<std::size_t>(*size), stored.size());
    // An empty record has no bytes to copy from (its data pointer may be null).
    if (delivered > 0) std::memcpy(buffer, stored.data(), delivered);
    *size = static_cast<std::int32_t>(delivered);
    return 1;
}

// Whether a record may be stored at a key that is not stored yet: a
// sequenced increment must be the next one of its owner.
bool IncrementFits(const char* function, const RecordStore& store, const RecordKey& key) {
    if (!HasSequencedIncrements(store.LayoutOf(key.tag))) return true;
    const std::int64_t increment = key.fields[store.IncrementField(key.tag)];
    if (increment < 0) return false;
    const std::int64_t next = store.IncrementCount(key);
    if (increment > next) {
        Host().NoteMisuse(std::string(function) + ": increment " + std::to_string(increment) +
                          " would leave a gap after " + std::to_string(next - 1));
        return false;
    }
    return true;
}

// The staff settings in force at a staff, measure and position: the latest
// change stored for that staff at or before the place, else the staff's own
// record.
const RecordBytes* StaffSpecInForce(const RecordStore& store, const RecordKey& place) {
    if (const RecordBytes* exact = store.Find(place)) return exact;
    if (const auto earlier = store.Before(place);
        earlier && earlier->fields[0] == place.fields[0]) {
        return store.Find(*earlier);
    }
    EDataID staff{};
    staff.other.cmper = static_cast<std::uint16_t>(place.fields[0]);
    return store.Find(store.KeyOf(tags::kStaff, staff));
}

std::int16_t Step(const char* function, RecordCall call, std::uint32_t tag, EDataID* id,
                  void* buffer, std::int32_t* size) {
    Host().NoteRecordCall(call, tag);
    if (NoteNullID(function, id)) return 0;
    SimHost& host = Host();
    RecordStore& store = host.Document().Records();
    if (host.Faults().RecordCallFails(call, tag, *id, store)) return 0;
    const RecordKey from = store.KeyOf(tag, *id);
    const auto to = call == RecordCall::kNext ? store.After(from) : store.Before(from);
    if (!to) return 0;
    const std::int16_t delivered = Deliver(function, *store.Find(*to), buffer, size);
    if (delivered != 0) store.WriteKey(*to, *id);
    return delivered;
}

}  // namespace

std::int16_t SimFunctions::FX_LoadEData(std::uint32_t tag, EDataID* id, void* buffer,
                                        std::int32_t* size, std::uint32_t) {
    Host().NoteRecordCall(RecordCall::kLoad, tag);
    if (NoteNullID("FX_LoadEData", id)) return 0;
    SimHost& host = Host();
    const RecordStore& store = host.Document().Records();
    if (host.Faults().RecordCallFails(RecordCall::kLoad, tag, *id, store)) return 0;
    const RecordKey key = store.KeyOf(tag, *id);
    const RecordBytes* stored =
        tag == tags::kCurrentStaffSpec ? StaffSpecInForce(store, key) : store.Find(key);
    return stored == nullptr ? std::int16_t{0} : Deliver("FX_LoadEData", *stored, buffer, size);
}

std::int16_t SimFunctions::FX_SaveEData(std::uint32_t tag, EDataID* id, const void* buffer,
                                        std::int32_t size, std::uint32_t) {
    Host().NoteRecordCall(RecordCall::kSave, tag);
    if (NoteNullID("FX_SaveEData", id)) return 0;
    if (buffer == nullptr || size <= 0) return 0;
    SimHost& host = Host();
    RecordStore& store = host.Document().Records();
    if (host.Faults().RecordCallFails(RecordCall::kSave, tag, *id, store)) return 0;
    const RecordKey key = store.KeyOf(tag, *id);
    if (store.Find(key) == nullptr && !IncrementFits("FX_SaveEData", store, key)) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    store.Put(key, RecordBytes(bytes, bytes + size));
    return 1;
}

std::int16_t SimFunctions::FX_CreateEData(std::uint32_t tag, EDataID* id, const void* buffer,
                                          std::int32_t size, std::uint32_t) {
    Host().NoteRecordCall(RecordCall::kCreate, tag);
    if (NoteNullID("FX_CreateEData", id)) return 0;
    if (buffer == nullptr || size <= 0) return 0;
    SimHost& host = Host();
    RecordStore& store = host.Document().Records();
    if (host.Faults().RecordCallFails(RecordCall::kCreate, tag, *id, store)) return 0;
    RecordKey key = store.KeyOf(tag, *id);
    const int incrementField = store.IncrementField(tag);
    if (store.LayoutOf(tag) == KeyLayout::kOther && key.fields[0] == 0xFFFF) {
        const std::uint16_t item = store.NewItemNumber(tag);
        if (item == 0) return 0;
        key.fields[0] = item;
    }
    // The next free increment fits by its making; only one the caller chose
    // must be checked.
    const bool nextFree = incrementField >= 0 && key.fields[incrementField] == -1;
    if (nextFree) key.fields[incrementField] = store.IncrementCount(key);
    if (store.Find(key) != nullptr) return 0;
    if (!nextFree && !IncrementFits("FX_CreateEData", store, key)) return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    store.Put(key, RecordBytes(bytes, bytes + size));
    store.WriteKey(key, *id);
    return 1;
}

std::int16_t SimFunctions::FX_DeleteEData(std::uint32_t tag, EDataID* id, std::uint32_t) {
    Host().NoteRecordCall(RecordCall::kDelete, tag);
    if (NoteNullID("FX_DeleteEData", id)) return 0;
    SimHost& host = Host();
    RecordStore& store = host.Document().Records();
    if (host.Faults().RecordCallFails(RecordCall::kDelete, tag, *id, store)) return 0;
    return store.Erase(store.KeyOf(tag, *id)) ? 1 : 0;
}

std::int16_t SimFunctions::FX_NextEData(std::uint32_t tag, EDataID* id, void* buffer,
                                        std::int32_t* size, std::uint32_t) {
    return Step("FX_NextEData", RecordCall::kNext, tag, id, buffer, size);
}

std::int16_t SimFunctions::FX_PreviousEData(std::uint32_t tag, EDataID* id, void* buffer,
                                            std::int32_t* size, std::uint32_t) {
    return Step("FX_PreviousEData", RecordCall::kPrevious, tag, id, buffer, size);
}

}  // namespace simhost
