// The data records of one simulated document, keyed by tag and data ID. The
// data ID's 8 bytes are read in the layout the tag uses, so that records of
// one tag lie in the order the host steps through them.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "flat_hash_map.h"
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
// Every field a layout reads fits in 32 bits.
struct RecordKey {
    std::uint32_t tag = 0;
    std::array<std::int32_t, 3> fields{};
    auto operator<=>(const RecordKey&) const = default;
    // Field by field: the array's own comparison calls memcmp, which no
    // compiler inlines, on every probe of the index.
    bool operator==(const RecordKey& other) const {
        return tag == other.tag && fields[0] == other.fields[0] && fields[1] == other.fields[1] &&
               fields[2] == other.fields[2];
    }
};

struct RecordKeyHash {
    std::size_t operator()(const RecordKey& key) const noexcept;
};

using RecordBytes = std::vector<std::uint8_t>;

// One stored record, as the store hands it out in key order.
struct StoredRecordView {
    const RecordKey& key;
    const RecordBytes& bytes;
};

// Records are kept in one array in no order and found by a flat hash index,
// so that a load or a new record costs the same in a document of a million
// records and allocates nothing but the record's bytes. The keys of each tag
// are also kept in a list that is sorted when a step, a count or a search by
// order needs it: records mostly come in key order, so the list seldom needs
// sorting. The number of increments of every owner is counted as records
// come and go, so that the next free increment is one lookup.
class RecordStore {
  public:
    KeyLayout LayoutOf(std::uint32_t tag) const;
    // Every tag known or declared to have this layout.
    std::vector<std::uint32_t> TagsWithLayout(KeyLayout layout) const;
    // Declares the key layout of a tag; stored records of the tag are re-keyed.
    void SetKeyLayout(std::uint32_t tag, KeyLayout layout);

    RecordKey KeyOf(std::uint32_t tag, const EDataID& id) const;
    // Writes the key's fields into the data ID; bytes the layout does not
    // name are left as they are.
    void WriteKey(const RecordKey& key, EDataID& id) const;

    // The stored bytes, valid until the store next changes.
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
    std::int32_t IncrementCount(const RecordKey& key) const;
    // For the other layout: one more than the largest item number in use
    // below 0xFFFE (1 when none); 0 when no number is left.
    std::uint16_t NewItemNumber(std::uint32_t tag) const;

    // The index of the increment field in the key, or -1 for layouts without one.
    int IncrementField(std::uint32_t tag) const;

    // Every stored record in key order, valid until the store next changes.
    std::vector<StoredRecordView> All() const;
    // Calls `visit(key, bytes)` for every record of the tag, in the order the
    // records lie in memory: a read of a whole tag without a lookup a record.
    template <typename Visit>
    void ForEachOf(std::uint32_t tag, Visit visit) const {
        for (const StoredRecord& stored : records_) {
            if (stored.key.tag == tag) visit(stored.key, stored.bytes);
        }
    }
    std::size_t Count(std::uint32_t tag) const;

  private:
    struct StoredRecord {
        RecordKey key;
        RecordBytes bytes;
    };
    // The keys of one tag; sorted only when `sorted` says so.
    struct TagKeys {
        std::uint32_t tag = 0;
        std::vector<RecordKey> keys;
        bool sorted = true;
    };
    struct DeclaredLayout {
        std::uint32_t tag;
        KeyLayout layout;
    };

    // Keys of the same tag and owner as `key`, with the increment at its minimum.
    RecordKey OwnerStart(const RecordKey& key) const;
    bool SameOwner(const RecordKey& a, const RecordKey& b) const;
    bool CountsIncrement(const RecordKey& key) const;

    TagKeys* KeysOf(std::uint32_t tag) const;
    // The tag's keys in order, sorted first if they need it.
    const std::vector<RecordKey>& SortedKeys(std::uint32_t tag) const;
    void Add(const RecordKey& key, RecordBytes bytes);
    // Removes a stored record from the array, the index, the keys and the counts.
    void Remove(const RecordKey& key);
    // Gives a stored record another key of the same tag that keeps its place
    // among the tag's keys.
    void Rename(const RecordKey& from, const RecordKey& to);
    void ChangeIncrementCount(const RecordKey& key, std::int32_t change);
    // Whether the owner's increments are counted by entry number: entry
    // details of entry numbers below kDenseEntries, the host's own numbers,
    // counted up from 1, which a walk visits in order.
    bool CountedByEntry(const RecordKey& key) const;
    // The count of a key counted by entry number.
    std::int32_t EntryCount(const RecordKey& key) const;
    // Whether the record's place is kept by entry number rather than in the
    // hash index: the first increment of an owner counted by entry number,
    // which a walk over the entries finds in order.
    bool PlacedByEntry(const RecordKey& key) const;

    // The record's place in `records_`, kNoPlace when it is not stored.
    static constexpr std::uint32_t kNoPlace = static_cast<std::uint32_t>(-1);
    std::uint32_t PlaceOf(const RecordKey& key) const;
    void SetPlace(const RecordKey& key, std::uint32_t place);
    void ClearPlace(const RecordKey& key);

    // A deque, so that a growing store never copies the records it holds.
    std::deque<StoredRecord> records_;
    // The place in `records_` of every record not placed by entry number.
    FlatHashMap<RecordKey, std::uint32_t, RecordKeyHash> index_;
    // The increments of 0 and up of every owner (key: OwnerStart) not
    // counted by entry number.
    FlatHashMap<RecordKey, std::int32_t, RecordKeyHash> incrementCounts_;
    // A tag's owners counted by entry number: their counts of increments and
    // the places of their first increments (one up; 0: none).
    struct ByEntry {
        std::uint32_t tag = 0;
        std::vector<std::int32_t> counts;
        std::vector<std::uint32_t> firstPlaces;
    };
    const ByEntry* ByEntryOf(std::uint32_t tag) const;
    ByEntry& MakeByEntry(std::uint32_t tag);
    std::vector<ByEntry> byEntry_;
    mutable std::vector<TagKeys> tagKeys_;
    mutable std::size_t lastTagKeys_ = 0;  // the tag most recently asked for
    std::vector<DeclaredLayout> layouts_;
    // The tag most recently asked about and its layout: calls come in runs of one tag.
    mutable DeclaredLayout lastLayout_{0, KeyLayout::kOther};
    mutable bool lastLayoutKnown_ = false;
};

}  // namespace simhost
