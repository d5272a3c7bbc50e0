#include "sim_frames.h"

#include <algorithm>
#include <cstring>

#include "sim_tags.h"

namespace simhost {
namespace {

// The tuplets stored for the entries that carry the tuplet flag, increment by
// increment, as the frame's tuplet array.
std::vector<EXTUPLET> TupletsOf(const SimDocument& document, const EXENTRY* entries, int count) {
    const RecordStore& records = document.Records();
    std::vector<EXTUPLET> tuplets;
    for (int index = 0; index < count; ++index) {
        if ((entries[index].flags & entryflags::kTuplet) == 0) continue;
        for (std::int16_t increment = 0;; ++increment) {
            EDataID id{};
            id.entryDetail.entryNumber = entries[index].entryNumber;
            id.entryDetail.inci = increment;
            const RecordBytes* stored = records.Find(records.KeyOf(tags::kTuplet, id));
            if (stored == nullptr) break;
            EXTUPLET tuplet{};
            tuplet.entryIndex = static_cast<std::int16_t>(index);
            tuplet.inci = increment;
            if (!stored->empty()) {
                std::memcpy(&tuplet.definition, stored->data(),
                            std::min(stored->size(), sizeof tuplet.definition));
            }
            tuplets.push_back(tuplet);
        }
    }
    return tuplets;
}

}  // namespace

EXTGF2005a* FrameTable::NewHeader() {
    if (handedOut_ == slabs_.size() * kSlabFrames) {
        slabs_.push_back(std::make_unique<Slab>());
        slabStarts_[reinterpret_cast<std::uintptr_t>(slabs_.back().get())] = slabs_.size() - 1;
    }
    EXTGF2005a* header = &slabs_[handedOut_ / kSlabFrames]->places[handedOut_ % kSlabFrames].header;
    ++handedOut_;
    return header;
}

bool FrameTable::HandedOut(const EXTGF2005a* frame) const {
    const auto address = reinterpret_cast<std::uintptr_t>(frame);
    auto slab = slabStarts_.upper_bound(address);
    if (slab == slabStarts_.begin()) return false;
    --slab;
    const std::uintptr_t offset = address - slab->first;
    if (offset >= sizeof(Slab) || offset % sizeof(HeaderPlace) != 0) return false;
    return slab->second * kSlabFrames + offset / sizeof(HeaderPlace) < handedOut_;
}

EXTGF2005a* FrameTable::Open(const SimDocument& document, const CellLayer& where,
                             std::uint16_t selector, std::int16_t slotArgument) {
    EXTGF2005a* address = NewHeader();
    Held& held = live_[address];
    held.origin = where;
    EXTGF2005a& frame = *address;
    frame = EXTGF2005a{};
    frame.loadSelector = selector;
    frame.staffSlot = where.staff;
    frame.inst = slotArgument;
    frame.meas = where.measure;
    frame.layer = where.layer;
    frame.frame = ++serial_;

    const auto& stored = document.Entries(where);
    const int count = static_cast<int>(stored.size());
    auto entries = std::make_unique<EXENTRY[]>(stored.size());
    std::copy(stored.begin(), stored.end(), entries.get());
    SetEntries(frame, held, std::move(entries), count);
    SetTuplets(frame, held, TupletsOf(document, frame.entries, count));
    return address;
}

FrameTable::State FrameTable::StateOf(const EXTGF2005a* frame) const {
    if (live_.count(frame) != 0) return State::kLive;
    return HandedOut(frame) ? State::kFreed : State::kUnknown;
}

const CellLayer& FrameTable::Origin(const EXTGF2005a* frame) const {
    return HeldFor(frame).origin;
}

void FrameTable::Close(EXTGF2005a* frame) {
    const auto found = live_.find(frame);
    if (found == live_.end()) return;
    // The header stays, empty, so that the address is never handed out again.
    frame->entries = nullptr;
    frame->entryCount = 0;
    frame->tuplets = nullptr;
    frame->tupletCount = 0;
    live_.erase(found);
}

void FrameTable::CloseAll() {
    std::vector<EXTGF2005a*> frames;
    for (const auto& [frame, held] : live_) frames.push_back(const_cast<EXTGF2005a*>(frame));
    for (EXTGF2005a* frame : frames) Close(frame);
}

void FrameTable::SetEntries(EXTGF2005a& header, Held& held, std::unique_ptr<EXENTRY[]> entries,
                            int count) {
    held.entries = std::move(entries);
    header.entries = held.entries.get();
    header.entryCount = static_cast<std::int16_t>(count);
    held.entryCount = count;
}

void FrameTable::SetTuplets(EXTGF2005a& header, Held& held, const std::vector<EXTUPLET>& tuplets) {
    held.tuplets = std::make_unique<EXTUPLET[]>(tuplets.size());
    std::copy(tuplets.begin(), tuplets.end(), held.tuplets.get());
    header.tuplets = held.tuplets.get();
    header.tupletCount = static_cast<std::int16_t>(tuplets.size());
    held.tupletCount = static_cast<int>(tuplets.size());
}

bool FrameTable::Intact(const EXTGF2005a* frame) const {
    const Held& held = HeldFor(frame);
    return frame->entries == held.entries.get() &&
           frame->entryCount == static_cast<std::int16_t>(held.entryCount) &&
           frame->tuplets == held.tuplets.get() &&
           frame->tupletCount == static_cast<std::int16_t>(held.tupletCount);
}

void FrameTable::InsertEntries(EXTGF2005a* frame, int index, int count) {
    Held& held = HeldFor(frame);
    const int oldCount = held.entryCount;
    auto entries = std::make_unique<EXENTRY[]>(static_cast<std::size_t>(oldCount + count));
    std::copy(frame->entries, frame->entries + index, entries.get());
    std::copy(frame->entries + index, frame->entries + oldCount, entries.get() + index + count);
    std::vector<EXTUPLET> tuplets(frame->tuplets, frame->tuplets + frame->tupletCount);
    for (auto& tuplet : tuplets) {
        if (tuplet.entryIndex >= index)
            tuplet.entryIndex = static_cast<std::int16_t>(tuplet.entryIndex + count);
    }
    SetEntries(*frame, held, std::move(entries), oldCount + count);
    SetTuplets(*frame, held, tuplets);
}

void FrameTable::DeleteEntries(EXTGF2005a* frame, int index, int count) {
    Held& held = HeldFor(frame);
    const int oldCount = held.entryCount;
    auto entries = std::make_unique<EXENTRY[]>(static_cast<std::size_t>(oldCount - count));
    std::copy(frame->entries, frame->entries + index, entries.get());
    std::copy(frame->entries + index + count, frame->entries + oldCount, entries.get() + index);
    std::vector<EXTUPLET> tuplets;
    for (int k = 0; k < frame->tupletCount; ++k) {
        EXTUPLET tuplet = frame->tuplets[k];
        if (tuplet.entryIndex >= index && tuplet.entryIndex < index + count) continue;
        if (tuplet.entryIndex >= index + count)
            tuplet.entryIndex = static_cast<std::int16_t>(tuplet.entryIndex - count);
        tuplets.push_back(tuplet);
    }
    SetEntries(*frame, held, std::move(entries), oldCount - count);
    SetTuplets(*frame, held, tuplets);
}

}  // namespace simhost
