// A hash map kept in one array (open addressing, linear probing): a lookup
// touches one or two cache lines and an insert allocates nothing until the
// table grows, where a node-based map allocates a node for every entry and
// follows a pointer for every probe. Entries move when the table grows or an
// entry is erased, so no reference into the map outlives a change to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace simhost {

template <typename Key, typename Value, typename Hash>
class FlatHashMap {
  public:
    std::size_t Size() const { return size_; }

    const Value* Find(const Key& key) const {
        if (size_ == 0) return nullptr;
        for (std::size_t at = Home(key);; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (!slot.used) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }
    Value* Find(const Key& key) {
        return const_cast<Value*>(static_cast<const FlatHashMap&>(*this).Find(key));
    }

    // The value under the key, made from `value` when the key is new; the
    // flag tells whether it was added.
    std::pair<Value*, bool> TryEmplace(const Key& key, Value value) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        for (std::size_t at = Home(key);; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (!slot.used) {
                slot = Slot{key, std::move(value), true};
                ++size_;
                return {&slot.value, true};
            }
            if (slot.key == key) return {&slot.value, false};
        }
    }

    // Removes the key; later entries of its probe run move back into the gap,
    // so that lookups never need a mark for an erased slot.
    bool Erase(const Key& key) {
        if (size_ == 0) return false;
        std::size_t gap = Home(key);
        for (;; gap = (gap + 1) & mask_) {
            if (!slots_[gap].used) return false;
            if (slots_[gap].key == key) break;
        }
        for (std::size_t at = (gap + 1) & mask_; slots_[at].used; at = (at + 1) & mask_) {
            // An entry may fill the gap when its home lies outside (gap, at].
            const std::size_t home = Home(slots_[at].key);
            if (((at - home) & mask_) >= ((at - gap) & mask_)) {
                slots_[gap] = std::move(slots_[at]);
                gap = at;
            }
        }
        slots_[gap] = Slot{};
        --size_;
        return true;
    }

    // Calls `visit(key, value)` for every entry, in no particular order.
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const Slot& slot : slots_) {
            if (slot.used) visit(slot.key, slot.value);
        }
    }

  private:
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };

    std::size_t Home(const Key& key) const { return Hash{}(key)&mask_; }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        size_ = 0;
        for (Slot& slot : old) {
            if (slot.used) TryEmplace(slot.key, std::move(slot.value));
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

}  // namespace simhost
