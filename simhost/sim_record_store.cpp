/*
 * Stores one simulated document's data records in an unordered deque. Each record is found through
 * a flat hash index, or, for increment 0 of a low entry number, through a per-tag array indexed by
 * entry. A tag's layout comes from its declaration or else a built-in table, and it decides how
 * the 8-byte data ID becomes a three-field key and which field, if any, is the increment. Add,
 * Remove and Rename each update the record array, the record's place, the tag's key list and the
 * per-owner increment counts together. Key lists are sorted only when SortedKeys is called, which
 * every ordered query does first.
 */
#include "sim_record_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "sim_tags.h"

namespace simhost {
namespace {

// The lowest signed 16-bit value. Increments are read as signed 16-bit fields, so a key with this
// increment sorts before every stored increment of its owner.
constexpr std::int32_t kLowestIncrement = std::numeric_limits<std::int16_t>::min();

// The tags the host knows to be keyed otherwise than by item and increment.
struct KnownLayout {
    std::uint32_t tag;
    KeyLayout layout;
};
// Built-in layouts. A layout declared through SetKeyLayout takes precedence over these in
// LayoutOf, and a tag in neither list is kOther.
constexpr KnownLayout kKnownLayouts[] = {
    {tags::kNoteheadMod, KeyLayout::kEntryDetail},
    {tags::kArticulation, KeyLayout::kEntryDetail},
    {tags::kTuplet, KeyLayout::kEntryDetail},
    {tags::kMidiExpression, KeyLayout::kDetail},
    {tags::kClefDef, KeyLayout::kGlobal},
    {tags::kCurrentStaffSpec, KeyLayout::kStaffPosition},
};

template <typename T>
T Read(const EDataID& id, std::size_t offset) {
    // The memcpy reads bytes at any alignment. The caller widens the result into an int32 field,
    // so a uint16 of 0xFFFF becomes 65535 while an int16 of 0xFFFF becomes -1.
    T value{};
    std::memcpy(&value, id.bytes + offset, sizeof value);
    return value;
}

template <typename T>
void Write(EDataID& id, std::size_t offset, std::int32_t value) {
    // The field is narrowed to the layout's width, so only sizeof(T) bytes at the offset change.
    const auto narrowed = static_cast<T>(value);
    std::memcpy(id.bytes + offset, &narrowed, sizeof narrowed);
}

}  // namespace

std::size_t RecordKeyHash::operator()(const RecordKey& key) const noexcept {
    // The tag and the three fields in two words, mixed as SplitMix64 finishes.
    const auto word = [](std::int32_t field) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(field));
    };
    // The tag fills the low 32 bits and field 0 the high 32 bits. The unsigned cast in `word`
    // keeps a negative field from sign-extending over the tag.
    std::uint64_t hash =
        (std::uint64_t{key.tag} | word(key.fields[0]) << 32) * 0x9E3779B97F4A7C15ull;
    // Fields 1 and 2 form a second word, folded in together with shifted bits of the first before
    // the final mixing.
    hash ^= (word(key.fields[1]) | word(key.fields[2]) << 32) + (hash >> 29);
    hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ull;
    hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(hash ^ (hash >> 31));
}

bool HasSequencedIncrements(KeyLayout layout) {
    return layout == KeyLayout::kDetail || layout == KeyLayout::kEntryDetail;
}

KeyLayout RecordStore::LayoutOf(std::uint32_t tag) const {
    // SetKeyLayout clears lastLayoutKnown_, so a changed declaration is not served from this
    // cache.
    if (lastLayoutKnown_ && lastLayout_.tag == tag) return lastLayout_.layout;
    KeyLayout layout = KeyLayout::kOther;
    const auto declared = std::find_if(layouts_.begin(), layouts_.end(),
                                       [tag](const DeclaredLayout& d) { return d.tag == tag; });
    if (declared != layouts_.end()) {
        layout = declared->layout;
    } else {
        // Reached only when the tag has no declaration.
        for (const auto& known : kKnownLayouts) {
            if (known.tag == tag) layout = known.layout;
        }
    }
    lastLayout_ = {tag, layout};
    lastLayoutKnown_ = true;
    return layout;
}

std::vector<std::uint32_t> RecordStore::TagsWithLayout(KeyLayout layout) const {
    std::vector<std::uint32_t> result;
    for (const auto& known : kKnownLayouts) {
        // This calls LayoutOf rather than reading known.layout, so a built-in tag redeclared with
        // another layout is listed only under its declared layout.
        if (LayoutOf(known.tag) == layout) result.push_back(known.tag);
    }
    for (const DeclaredLayout& declared : layouts_) {
        // The search skips a declared tag the first loop already added, such as a built-in tag
        // redeclared with its built-in layout.
        if (declared.layout == layout &&
            std::find(result.begin(), result.end(), declared.tag) == result.end()) {
            result.push_back(declared.tag);
        }
    }
    return result;
}

void RecordStore::SetKeyLayout(std::uint32_t tag, KeyLayout layout) {
    std::vector<std::pair<EDataID, RecordBytes>> moved;
    if (const TagKeys* keys = KeysOf(tag)) {
        // The keys are copied because Remove edits the tag's key list while the loop runs.
        const std::vector<RecordKey> stored = keys->keys;
        for (const RecordKey& key : stored) {
            EDataID id{};
            // This still uses the old layout, since the declaration and the cache change only
            // after the loop. Bytes the old layout does not name stay zero.
            WriteKey(key, id);
            // The bytes are moved out before the record goes. Remove is used rather than Erase, so
            // the owner's later increments are not renumbered while they are taken out.
            moved.emplace_back(id, std::move(records_[PlaceOf(key)].bytes));
            Remove(key);
        }
    }
    const auto declared = std::find_if(layouts_.begin(), layouts_.end(),
                                       [tag](const DeclaredLayout& d) { return d.tag == tag; });
    if (declared != layouts_.end()) {
        declared->layout = layout;
    } else {
        layouts_.push_back({tag, layout});
    }
    lastLayoutKnown_ = false;
    // Each record is keyed again from its rebuilt ID under the new layout. When two IDs now give
    // the same key, Put keeps the later record's bytes.
    for (auto& [id, bytes] : moved) Put(KeyOf(tag, id), std::move(bytes));
}

RecordKey RecordStore::KeyOf(std::uint32_t tag, const EDataID& id) const {
    RecordKey key{tag, {}};
    switch (LayoutOf(tag)) {
        case KeyLayout::kOther:
            // Fields a layout does not read stay 0, so two keys made from the same ID compare
            // equal.
            key.fields = {Read<std::uint16_t>(id, 0), Read<std::int16_t>(id, 2), 0};
            break;
        case KeyLayout::kDetail:
            key.fields = {Read<std::uint16_t>(id, 0), Read<std::uint16_t>(id, 2),
                          Read<std::int16_t>(id, 4)};
            break;
        case KeyLayout::kEntryDetail:
            key.fields = {Read<std::int32_t>(id, 0), Read<std::int16_t>(id, 4), 0};
            break;
        case KeyLayout::kGlobal:
            key.fields = {Read<std::int16_t>(id, 0), 0, 0};
            break;
        case KeyLayout::kStaffPosition:
            key.fields = {Read<std::uint16_t>(id, 0), Read<std::uint16_t>(id, 2),
                          Read<std::int32_t>(id, 4)};
            break;
    }
    return key;
}

void RecordStore::WriteKey(const RecordKey& key, EDataID& id) const {
    const auto& f = key.fields;
    switch (LayoutOf(key.tag)) {
        case KeyLayout::kOther:
            // Only the bytes KeyOf reads are written, so reading the ID back gives the same key as
            // long as each field fits its width.
            Write<std::uint16_t>(id, 0, f[0]);
            Write<std::int16_t>(id, 2, f[1]);
            break;
        case KeyLayout::kDetail:
            Write<std::uint16_t>(id, 0, f[0]);
            Write<std::uint16_t>(id, 2, f[1]);
            Write<std::int16_t>(id, 4, f[2]);
            break;
        case KeyLayout::kEntryDetail:
            Write<std::int32_t>(id, 0, f[0]);
            Write<std::int16_t>(id, 4, f[1]);
            break;
        case KeyLayout::kGlobal:
            Write<std::int16_t>(id, 0, f[0]);
            break;
        case KeyLayout::kStaffPosition:
            Write<std::uint16_t>(id, 0, f[0]);
            Write<std::uint16_t>(id, 2, f[1]);
            Write<std::int32_t>(id, 4, f[2]);
            break;
    }
}

// This must agree with KeyOf: the increment is the last field a layout reads.
int RecordStore::IncrementField(std::uint32_t tag) const {
    switch (LayoutOf(tag)) {
        case KeyLayout::kOther:
        case KeyLayout::kEntryDetail:
            return 1;
        case KeyLayout::kDetail:
            return 2;
        case KeyLayout::kGlobal:
        case KeyLayout::kStaffPosition:
            return -1;
    }
    // Reached only for a value outside the enumerators.
    return -1;
}

const RecordBytes* RecordStore::Find(const RecordKey& key) const {
    const std::uint32_t place = PlaceOf(key);
    return place == kNoPlace ? nullptr : &records_[place].bytes;
}

void RecordStore::Put(const RecordKey& key, RecordBytes bytes) {
    // Replacing keeps the record's place, its key-list entry and its counts unchanged. Only a new
    // key goes through Add.
    if (const std::uint32_t place = PlaceOf(key); place != kNoPlace) {
        records_[place].bytes = std::move(bytes);
        return;
    }
    Add(key, std::move(bytes));
}

std::uint32_t RecordStore::PlaceOf(const RecordKey& key) const {
    if (PlacedByEntry(key)) {
        const ByEntry* byEntry = ByEntryOf(key.tag);
        const auto entry = static_cast<std::size_t>(key.fields[0]);
        // Nothing is placed when the tag has no ByEntry or the entry is past the array. Otherwise
        // a stored 3 gives place 2, and a stored 0 wraps through unsigned subtraction to kNoPlace.
        if (byEntry == nullptr || entry >= byEntry->firstPlaces.size()) return kNoPlace;
        // Kept one up, so that 0 says none.
        return byEntry->firstPlaces[entry] - 1;
    }
    const std::uint32_t* place = index_.Find(key);
    return place == nullptr ? kNoPlace : *place;
}

void RecordStore::SetPlace(const RecordKey& key, std::uint32_t place) {
    if (PlacedByEntry(key)) {
        std::vector<std::uint32_t>& places = MakeByEntry(key.tag).firstPlaces;
        const auto entry = static_cast<std::size_t>(key.fields[0]);
        // The array grows to at least entry + 1 and at least double its size. For example, size 4
        // with entry 10 gives 11, and size 8 with entry 10 gives 16. New slots are 0, meaning
        // none.
        if (entry >= places.size()) places.resize(std::max(entry + 1, places.size() * 2), 0);
        places[entry] = place + 1;
        return;
    }
    if (std::uint32_t* known = index_.Find(key)) {
        *known = place;
    } else {
        index_.TryEmplace(key, place);
    }
}

void RecordStore::ClearPlace(const RecordKey& key) {
    if (PlacedByEntry(key)) {
        // The key must already be placed, so that the array reaches its entry.
        MakeByEntry(key.tag).firstPlaces[static_cast<std::size_t>(key.fields[0])] = 0;
        return;
    }
    index_.Erase(key);
}

RecordStore::TagKeys* RecordStore::KeysOf(std::uint32_t tag) const {
    // The returned pointer is into tagKeys_ and lasts only until that vector grows.
    if (lastTagKeys_ < tagKeys_.size() && tagKeys_[lastTagKeys_].tag == tag) {
        return &tagKeys_[lastTagKeys_];
    }
    for (std::size_t k = 0; k < tagKeys_.size(); ++k) {
        if (tagKeys_[k].tag == tag) {
            lastTagKeys_ = k;
            return &tagKeys_[k];
        }
    }
    return nullptr;
}

const std::vector<RecordKey>& RecordStore::SortedKeys(std::uint32_t tag) const {
    // A shared empty list for tags never stored, so that a reference can still be returned.
    static const std::vector<RecordKey> kNone;
    TagKeys* keys = KeysOf(tag);
    if (keys == nullptr) return kNone;
    if (!keys->sorted) {
        std::sort(keys->keys.begin(), keys->keys.end());
        keys->sorted = true;
    }
    return keys->keys;
}

void RecordStore::Add(const RecordKey& key, RecordBytes bytes) {
    // The size before push_back is the index the new record takes.
    SetPlace(key, static_cast<std::uint32_t>(records_.size()));
    records_.push_back({key, std::move(bytes)});
    TagKeys* keys = KeysOf(key.tag);
    if (keys == nullptr) {
        lastTagKeys_ = tagKeys_.size();
        keys = &tagKeys_.emplace_back();
        keys->tag = key.tag;
    }
    // Appending in order keeps the list sorted. For example, appending item 3 after item 5 clears
    // the flag until the next SortedKeys call.
    if (keys->sorted && !keys->keys.empty() && key < keys->keys.back()) keys->sorted = false;
    keys->keys.push_back(key);
    if (CountsIncrement(key)) ChangeIncrementCount(key, +1);
}

void RecordStore::Remove(const RecordKey& key) {
    // The key must be stored.
    const std::uint32_t place = PlaceOf(key);
    ClearPlace(key);
    // The last record fills the place this one leaves.
    if (place + 1 != records_.size()) {
        records_[place] = std::move(records_.back());
        SetPlace(records_[place].key, place);
    }
    records_.pop_back();
    TagKeys& keys = *KeysOf(key.tag);
    if (keys.sorted) {
        // Erasing in place keeps a sorted list sorted. An unsorted list drops the key by taking
        // the last key in its place instead.
        keys.keys.erase(std::lower_bound(keys.keys.begin(), keys.keys.end(), key));
    } else {
        auto found = std::find(keys.keys.begin(), keys.keys.end(), key);
        *found = keys.keys.back();
        keys.keys.pop_back();
    }
    if (CountsIncrement(key)) ChangeIncrementCount(key, -1);
}

void RecordStore::Rename(const RecordKey& from, const RecordKey& to) {
    // `from` must be stored and `to` must not be. `to` must also fall in the same position among
    // the tag's keys, so the sorted flag stays true; Erase meets this because the key just below
    // is already gone.
    const std::uint32_t place = PlaceOf(from);
    ClearPlace(from);
    SetPlace(to, place);
    records_[place].key = to;
    TagKeys& keys = *KeysOf(from.tag);
    auto found = keys.sorted ? std::lower_bound(keys.keys.begin(), keys.keys.end(), from)
                             : std::find(keys.keys.begin(), keys.keys.end(), from);
    *found = to;
    // Both counts are adjusted because `to` may count differently. In Erase the two keys share an
    // owner, so the total stays unchanged.
    if (CountsIncrement(from)) ChangeIncrementCount(from, -1);
    if (CountsIncrement(to)) ChangeIncrementCount(to, +1);
}

bool RecordStore::CountsIncrement(const RecordKey& key) const {
    const int field = IncrementField(key.tag);
    // A key is not counted when its layout has no increment or its increment is negative, as in an
    // OwnerStart key.
    return field >= 0 && key.fields[static_cast<std::size_t>(field)] >= 0;
}

namespace {
// Entry numbers whose counts are kept by number: up to 8 MiB a tag.
constexpr std::int32_t kDenseEntries = 1 << 21;
}  // namespace

bool RecordStore::CountedByEntry(const RecordKey& key) const {
    return LayoutOf(key.tag) == KeyLayout::kEntryDetail && key.fields[0] >= 0 &&
           key.fields[0] < kDenseEntries;
}

bool RecordStore::PlacedByEntry(const RecordKey& key) const {
    // Only increment 0 is placed by entry. Later increments of the same entry go through the hash
    // index.
    return key.fields[1] == 0 && CountedByEntry(key);
}

const RecordStore::ByEntry* RecordStore::ByEntryOf(std::uint32_t tag) const {
    for (const ByEntry& byEntry : byEntry_) {
        if (byEntry.tag == tag) return &byEntry;
    }
    return nullptr;
}

RecordStore::ByEntry& RecordStore::MakeByEntry(std::uint32_t tag) {
    for (ByEntry& byEntry : byEntry_) {
        if (byEntry.tag == tag) return byEntry;
    }
    // Adding a row may move the existing ByEntry rows, so references from earlier calls do not
    // survive it.
    return byEntry_.emplace_back(ByEntry{tag, {}, {}});
}

std::int32_t RecordStore::EntryCount(const RecordKey& key) const {
    const ByEntry* byEntry = ByEntryOf(key.tag);
    const auto entry = static_cast<std::size_t>(key.fields[0]);
    // A tag or entry that was never counted reads 0.
    return byEntry != nullptr && entry < byEntry->counts.size() ? byEntry->counts[entry] : 0;
}

void RecordStore::ChangeIncrementCount(const RecordKey& key, std::int32_t change) {
    if (CountedByEntry(key)) {
        std::vector<std::int32_t>& counts = MakeByEntry(key.tag).counts;
        const auto entry = static_cast<std::size_t>(key.fields[0]);
        if (entry >= counts.size()) counts.resize(std::max(entry + 1, counts.size() * 2), 0);
        counts[entry] += change;
        return;
    }
    const RecordKey owner = OwnerStart(key);
    // An absent owner starts at 0. Erasing it when it returns to 0 keeps the map limited to owners
    // with counted records.
    std::int32_t& count = *incrementCounts_.TryEmplace(owner, 0).first;
    count += change;
    if (count == 0) incrementCounts_.Erase(owner);
}

RecordKey RecordStore::OwnerStart(const RecordKey& key) const {
    RecordKey start = key;
    // For layouts without an increment, the key is returned unchanged.
    if (const int field = IncrementField(key.tag); field >= 0)
        start.fields[static_cast<std::size_t>(field)] = kLowestIncrement;
    return start;
}

bool RecordStore::SameOwner(const RecordKey& a, const RecordKey& b) const {
    if (a.tag != b.tag) return false;
    const int field = IncrementField(a.tag);
    // Only the fields before the increment are compared: the item for kOther, the entry for
    // kEntryDetail, and staff and measure for kDetail. Without an increment, all three fields must
    // match.
    for (int i = 0; i < (field < 0 ? 3 : field); ++i) {
        if (a.fields[static_cast<std::size_t>(i)] != b.fields[static_cast<std::size_t>(i)])
            return false;
    }
    return true;
}

bool RecordStore::Erase(const RecordKey& key) {
    if (PlaceOf(key) == kNoPlace) return false;
    if (!HasSequencedIncrements(LayoutOf(key.tag))) {
        Remove(key);
        return true;
    }
    // The later increments of the owner, in ascending order: each moves into
    // the place its predecessor left.
    const std::vector<RecordKey>& sorted = SortedKeys(key.tag);
    // The keys are copied because Remove and Rename edit the list that `sorted` refers to.
    std::vector<RecordKey> later;
    for (auto it = std::upper_bound(sorted.begin(), sorted.end(), key);
         it != sorted.end() && SameOwner(*it, key); ++it) {
        later.push_back(*it);
    }
    Remove(key);
    const auto field = static_cast<std::size_t>(IncrementField(key.tag));
    // Ascending order keeps each target free. With increments 0, 1, 2, 3 and 1 erased, 2 becomes 1
    // and then 3 becomes 2; renaming 3 first would land on the stored 2.
    for (const RecordKey& from : later) {
        RecordKey to = from;
        --to.fields[field];
        Rename(from, to);
    }
    return true;
}

void RecordStore::EraseOwner(const RecordKey& ownerKey) {
    const std::vector<RecordKey>& sorted = SortedKeys(ownerKey.tag);
    std::vector<RecordKey> owned;
    // The walk starts at the owner's lowest possible increment. Without an increment, the range
    // holds at most the key itself.
    for (auto it = std::lower_bound(sorted.begin(), sorted.end(), OwnerStart(ownerKey));
         it != sorted.end() && SameOwner(*it, ownerKey); ++it) {
        owned.push_back(*it);
    }
    // The keys are collected first because Remove edits the list being walked.
    for (const RecordKey& key : owned) Remove(key);
}

std::optional<RecordKey> RecordStore::After(const RecordKey& key) const {
    const std::vector<RecordKey>& sorted = SortedKeys(key.tag);
    // The first key strictly greater, so a stored key itself is skipped.
    const auto next = std::upper_bound(sorted.begin(), sorted.end(), key);
    if (next == sorted.end()) return std::nullopt;
    return *next;
}

std::optional<RecordKey> RecordStore::Before(const RecordKey& key) const {
    const std::vector<RecordKey>& sorted = SortedKeys(key.tag);
    // The key before the first one not below `key` is the last key strictly below it.
    const auto previous = std::lower_bound(sorted.begin(), sorted.end(), key);
    if (previous == sorted.begin()) return std::nullopt;
    return *std::prev(previous);
}

std::int32_t RecordStore::IncrementCount(const RecordKey& key) const {
    if (IncrementField(key.tag) < 0) return 0;
    if (CountedByEntry(key)) return EntryCount(key);
    // The lookup uses the same OwnerStart key that ChangeIncrementCount counts under.
    const std::int32_t* count = incrementCounts_.Find(OwnerStart(key));
    return count == nullptr ? 0 : *count;
}

std::uint16_t RecordStore::NewItemNumber(std::uint32_t tag) const {
    constexpr std::int32_t kReservedItems = 0xFFFE;
    const std::vector<RecordKey>& sorted = SortedKeys(tag);
    // This finds the first key with item 0xFFFE or above, so the key before it has the largest
    // lower item. Items 1, 2, 7 give 8, and an empty tag gives 1. A largest item of 0xFFFD gives
    // 0xFFFE, which is not below the limit, so the result is 0.
    const auto above = std::lower_bound(sorted.begin(), sorted.end(),
                                        RecordKey{tag, {kReservedItems, kLowestIncrement, 0}});
    if (above == sorted.begin()) return 1;
    const std::int32_t next = std::prev(above)->fields[0] + 1;
    return next < kReservedItems ? static_cast<std::uint16_t>(next) : 0;
}

std::vector<StoredRecordView> RecordStore::All() const {
    std::vector<std::uint32_t> tags;
    for (const TagKeys& keys : tagKeys_) tags.push_back(keys.tag);
    // The tag compares first in RecordKey, so ascending tags, each with its keys sorted, give full
    // key order.
    std::sort(tags.begin(), tags.end());
    std::vector<StoredRecordView> all;
    all.reserve(records_.size());
    for (const std::uint32_t tag : tags) {
        for (const RecordKey& key : SortedKeys(tag)) {
            // Each record is found through PlaceOf, since records_ is kept in no order.
            const StoredRecord& stored = records_[PlaceOf(key)];
            all.push_back({stored.key, stored.bytes});
        }
    }
    return all;
}

std::size_t RecordStore::Count(std::uint32_t tag) const {
    const TagKeys* keys = KeysOf(tag);
    return keys == nullptr ? 0 : keys->keys.size();
}

}  // namespace simhost
