// The data records of one simulated document, keyed by tag and data ID. The
// data ID's 8 bytes are read in the layout the tag uses, so that records of
// one tag lie in the order the host steps through them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "records.h"

namespace simhost {

// How a tag's data ID is read.
enum class KeyLayout {
    kOther,          // item number (unsigned 16-bit), increment (signed 16-bit)
    kDetail,         // staff, measure (unsigned 16-bit each), increment
    kEntryDetail,    // entry number (signed 32-bit), increment
    kGlobal,         // record number (signed 16-bit)
    kStaffPosition,  // staff, measure (unsigned 16-bit each), duration position (signed 32-bit)
};

// Whether the layout's increments form a sequence 0, 1, 2 ... per owner (the
// cell or entry): such increments never have a gap.
bool HasSequencedIncrements(KeyLayout layout);

// A record's place in the store: the tag, then the data ID's fields in layout
// order. The increment, where the layout has one, is the last field used.
struct RecordKey {
    std::uint32_t tag = 0;
    std::array<std::int64_t, 3> fields{};
    auto operator<=>(const RecordKey&) const = default;
};

struct RecordKeyHash {
    std::size_t operator()(const RecordKey& key) const noexcept;
};

using RecordBytes = std::vector<std::uint8_t>;

// Records are kept in key order (for stepping and counting) and found by a
// hash index, so that a load costs the same in a document of a million records.
class RecordStore {
  public:
    RecordStore() = default;
    RecordStore(const RecordStore& other);
    RecordStore& operator=(const RecordStore& other);
    RecordStore(RecordStore&&) noexcept = default;
    RecordStore& operator=(RecordStore&&) noexcept = default;

    KeyLayout LayoutOf(std::uint32_t tag) const;
    // Every tag known or declared to have this layout.
    std::vector<std::uint32_t> TagsWithLayout(KeyLayout layout) const;
    // Declares the key layout of a tag; stored records of the tag are re-keyed.
    void SetKeyLayout(std::uint32_t tag, KeyLayout layout);

    RecordKey KeyOf(std::uint32_t tag, const EDataID& id) const;
    // Writes the key's fields into the data ID; bytes the layout does not
    // name are left as they are.
    void WriteKey(const RecordKey& key, EDataID& id) const;

    const RecordBytes* Find(const RecordKey& key) const;
    // Stores or replaces the record under the key.
    void Put(const RecordKey& key, RecordBytes bytes);
    // Removes the record. For sequenced increments the later increments of the
    // same owner move down by one, so that no gap opens. False when absent.
    bool Erase(const RecordKey& key);
    // Removes every record of the tag that belongs to the key's owner (all
    // increments of one entry or cell).
    void EraseOwner(const RecordKey& ownerKey);

    // The stored record of the same tag that follows (precedes) the key in key
    // order, whether or not the key itself is stored.
    std::optional<RecordKey> After(const RecordKey& key) const;
    std::optional<RecordKey> Before(const RecordKey& key) const;

    // The number of stored increments of the key's owner (for sequenced
    // layouts: the next free increment).
    std::int64_t IncrementCount(const RecordKey& key) const;
    // For the other layout: one more than the largest item number in use
    // below 0xFFFE (1 when none); 0 when no number is left.
    std::uint16_t NewItemNumber(std::uint32_t tag) const;

    // The index of the increment field in the key, or -1 for layouts without one.
    int IncrementField(std::uint32_t tag) const;

    const std::map<RecordKey, RecordBytes>& All() const { return records_; }
    std::size_t Count(std::uint32_t tag) const;

  private:
    // Keys of the same tag and owner as `key`, with the increment at its minimum.
    RecordKey OwnerStart(const RecordKey& key) const;
    bool SameOwner(const RecordKey& a, const RecordKey& b) const;
    std::map<RecordKey, RecordBytes>::const_iterator TagBegin(std::uint32_t tag) const;

    void RebuildIndex();

    std::map<RecordKey, RecordBytes> records_;
    // Every stored record by key, pointing into the nodes of `records_`.
    std::unordered_map<RecordKey, RecordBytes*, RecordKeyHash> index_;
    std::map<std::uint32_t, KeyLayout> layouts_;
};

}  // namespace simhost
