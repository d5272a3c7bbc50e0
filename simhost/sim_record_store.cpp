#include "sim_record_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "sim_tags.h"

namespace simhost {
namespace {

constexpr std::int64_t kLowestIncrement = std::numeric_limits<std::int16_t>::min();

// The tags the host knows to be keyed otherwise than by item and increment.
struct KnownLayout {
    std::uint32_t tag;
    KeyLayout layout;
};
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
    T value{};
    std::memcpy(&value, id.bytes + offset, sizeof value);
    return value;
}

template <typename T>
void Write(EDataID& id, std::size_t offset, std::int64_t value) {
    const auto narrowed = static_cast<T>(value);
    std::memcpy(id.bytes + offset, &narrowed, sizeof narrowed);
}

}  // namespace

std::size_t RecordKeyHash::operator()(const RecordKey& key) const noexcept {
    std::uint64_t hash = key.tag * 0x9E3779B97F4A7C15ull;
    for (const std::int64_t field : key.fields) {
        hash = (hash ^ static_cast<std::uint64_t>(field)) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    }
    return static_cast<std::size_t>(hash);
}

RecordStore::RecordStore(const RecordStore& other)
    : records_(other.records_), layouts_(other.layouts_) {
    RebuildIndex();
}

RecordStore& RecordStore::operator=(const RecordStore& other) {
    if (this == &other) return *this;
    records_ = other.records_;
    layouts_ = other.layouts_;
    RebuildIndex();
    return *this;
}

void RecordStore::RebuildIndex() {
    index_.clear();
    index_.reserve(records_.size());
    for (auto& [key, bytes] : records_) index_.emplace(key, &bytes);
}

bool HasSequencedIncrements(KeyLayout layout) {
    return layout == KeyLayout::kDetail || layout == KeyLayout::kEntryDetail;
}

KeyLayout RecordStore::LayoutOf(std::uint32_t tag) const {
    if (!layouts_.empty()) {
        if (const auto found = layouts_.find(tag); found != layouts_.end()) return found->second;
    }
    for (const auto& known : kKnownLayouts) {
        if (known.tag == tag) return known.layout;
    }
    return KeyLayout::kOther;
}

std::vector<std::uint32_t> RecordStore::TagsWithLayout(KeyLayout layout) const {
    std::vector<std::uint32_t> result;
    for (const auto& known : kKnownLayouts) {
        if (LayoutOf(known.tag) == layout) result.push_back(known.tag);
    }
    for (const auto& [tag, declared] : layouts_) {
        if (declared == layout && std::find(result.begin(), result.end(), tag) == result.end()) {
            result.push_back(tag);
        }
    }
    return result;
}

void RecordStore::SetKeyLayout(std::uint32_t tag, KeyLayout layout) {
    std::vector<std::pair<EDataID, RecordBytes>> moved;
    for (auto it = TagBegin(tag); it != records_.end() && it->first.tag == tag;) {
        EDataID id{};
        WriteKey(it->first, id);
        moved.emplace_back(id, std::move(it->second));
        index_.erase(it->first);
        it = records_.erase(it);
    }
    layouts_[tag] = layout;
    for (auto& [id, bytes] : moved) Put(KeyOf(tag, id), std::move(bytes));
}

RecordKey RecordStore::KeyOf(std::uint32_t tag, const EDataID& id) const {
    RecordKey key{tag, {}};
    switch (LayoutOf(tag)) {
        case KeyLayout::kOther:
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
    return -1;
}

const RecordBytes* RecordStore::Find(const RecordKey& key) const {
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : found->second;
}

void RecordStore::Put(const RecordKey& key, RecordBytes bytes) {
    const auto [slot, added] = index_.try_emplace(key, nullptr);
    if (!added) {
        *slot->second = std::move(bytes);
        return;
    }
    slot->second = &records_.emplace(key, std::move(bytes)).first->second;
}

RecordKey RecordStore::OwnerStart(const RecordKey& key) const {
    RecordKey start = key;
    if (const int field = IncrementField(key.tag); field >= 0)
        start.fields[field] = kLowestIncrement;
    return start;
}

bool RecordStore::SameOwner(const RecordKey& a, const RecordKey& b) const {
    if (a.tag != b.tag) return false;
    const int field = IncrementField(a.tag);
    for (int i = 0; i < (field < 0 ? 3 : field); ++i) {
        if (a.fields[i] != b.fields[i]) return false;
    }
    return true;
}

bool RecordStore::Erase(const RecordKey& key) {
    const auto found = records_.find(key);
    if (found == records_.end()) return false;
    index_.erase(key);
    auto next = records_.erase(found);
    if (!HasSequencedIncrements(LayoutOf(key.tag))) return true;
    const int field = IncrementField(key.tag);
    // Ascending order: each record moves into the place its predecessor left.
    while (next != records_.end() && SameOwner(next->first, key)) {
        index_.erase(next->first);
        auto node = records_.extract(next++);
        --node.key().fields[field];
        const auto moved = records_.insert(std::move(node)).position;
        index_.emplace(moved->first, &moved->second);
    }
    return true;
}

void RecordStore::EraseOwner(const RecordKey& ownerKey) {
    auto it = records_.lower_bound(OwnerStart(ownerKey));
    while (it != records_.end() && SameOwner(it->first, ownerKey)) {
        index_.erase(it->first);
        it = records_.erase(it);
    }
}

std::optional<RecordKey> RecordStore::After(const RecordKey& key) const {
    const auto next = records_.upper_bound(key);
    if (next == records_.end() || next->first.tag != key.tag) return std::nullopt;
    return next->first;
}

std::optional<RecordKey> RecordStore::Before(const RecordKey& key) const {
    auto previous = records_.lower_bound(key);
    if (previous == records_.begin()) return std::nullopt;
    --previous;
    if (previous->first.tag != key.tag) return std::nullopt;
    return previous->first;
}

std::int64_t RecordStore::IncrementCount(const RecordKey& key) const {
    const int field = IncrementField(key.tag);
    std::int64_t count = 0;
    for (auto it = records_.lower_bound(OwnerStart(key));
         it != records_.end() && SameOwner(it->first, key); ++it) {
        if (field >= 0 && it->first.fields[field] >= 0) ++count;
    }
    return count;
}

std::uint16_t RecordStore::NewItemNumber(std::uint32_t tag) const {
    constexpr std::int64_t kReservedItems = 0xFFFE;
    auto above = records_.lower_bound(RecordKey{tag, {kReservedItems, kLowestIncrement, 0}});
    if (above == records_.begin()) return 1;
    const auto& highest = std::prev(above)->first;
    if (highest.tag != tag) return 1;
    const std::int64_t next = highest.fields[0] + 1;
    return next < kReservedItems ? static_cast<std::uint16_t>(next) : 0;
}

std::map<RecordKey, RecordBytes>::const_iterator RecordStore::TagBegin(std::uint32_t tag) const {
    constexpr auto kLowest = std::numeric_limits<std::int64_t>::min();
    return records_.lower_bound(RecordKey{tag, {kLowest, kLowest, kLowest}});
}

std::size_t RecordStore::Count(std::uint32_t tag) const {
    std::size_t count = 0;
    for (auto it = TagBegin(tag); it != records_.end() && it->first.tag == tag; ++it) ++count;
    return count;
}

}  // namespace simhost
