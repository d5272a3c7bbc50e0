// Records as the simulated host stores them: the bytes of a checked record
// type (host order is little-endian, as on the plug-in's own platform), and
// one word put into a record that has no type of its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "sim_record_store.h"

namespace simhost {

template <typename Record>
RecordBytes BytesOf(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    RecordBytes bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// The bytes `first`, `first` + 1, ... in every place a record carries
// unchanged, so that a plug-in that overwrites them shows.
template <typename Record>
Record CarriedPattern(std::uint8_t first) {
    static_assert(std::is_trivially_copyable_v<Record>);
    Record record;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&record);
    for (std::size_t k = 0; k < sizeof record; ++k) {
        bytes[k] = static_cast<std::uint8_t>(first + k);
    }
    return record;
}

inline void PutWord(RecordBytes& record, std::size_t offset, std::uint16_t word) {
    std::memcpy(record.data() + offset, &word, sizeof word);
}

}  // namespace simhost
