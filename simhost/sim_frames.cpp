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
            std::memcpy(&tuplet.definition, stored->data(),
                        std::min(stored->size(), sizeof tuplet.definition));
            tuplets.push_back(tuplet);
        }
    }
    return tuplets;
}

}  // namespace

EXTGF2005a* FrameTable::Open(const SimDocument& document, const CellLayer& where,
                             std::uint16_t selector, std::int16_t slotArgument) {
    auto held = std::make_unique<Held>();
    held->origin = where;
    EXTGF2005a& frame = held->header;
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
    SetEntries(*held, std::move(entries), count);
    SetTuplets(*held, TupletsOf(document, frame.entries, count));

    EXTGF2005a* address = &held->header;
    byAddress_[address] = held.get();
    frames_.push_back(std::move(held));
    ++liveCount_;
    return address;
}

FrameTable::State FrameTable::StateOf(const EXTGF2005a* frame) const {
    const auto found = byAddress_.find(frame);
    if (found == byAddress_.end()) return State::kUnknown;
    return found->second->live ? State::kLive : State::kFreed;
}

FrameTable::Held& FrameTable::HeldFor(const EXTGF2005a* frame) const {
    return *byAddress_.at(frame);
}

const CellLayer& FrameTable::Origin(const EXTGF2005a* frame) const {
    return HeldFor(frame).origin;
}

void FrameTable::Close(EXTGF2005a* frame) {
    Held& held = HeldFor(frame);
    if (!held.live) return;
    held.live = false;
    --liveCount_;
    SetEntries(held, nullptr, 0);
    SetTuplets(held, {});
}

void FrameTable::CloseAll() {
    for (auto& held : frames_) Close(&held->header);
}

void FrameTable::SetEntries(Held& held, std::unique_ptr<EXENTRY[]> entries, int count) {
    held.entries = std::move(entries);
    held.header.entries = held.entries.get();
    held.header.entryCount = static_cast<std::int16_t>(count);
    held.entryCount = count;
}

void FrameTable::SetTuplets(Held& held, const std::vector<EXTUPLET>& tuplets) {
    if (tuplets.empty() && !held.live) {
        held.tuplets.reset();
    } else {
        held.tuplets = std::make_unique<EXTUPLET[]>(tuplets.size());
        std::copy(tuplets.begin(), tuplets.end(), held.tuplets.get());
    }
    held.header.tuplets = held.tuplets.get();
    held.header.tupletCount = static_cast<std::int16_t>(tuplets.size());
    held.tupletCount = static_cast<int>(tuplets.size());
}

bool FrameTable::Intact(const EXTGF2005a* frame) const {
    const Held& held = HeldFor(frame);
    return frame->entries == held.entries.get() && frame->entryCount == held.entryCount &&
           frame->tuplets == held.tuplets.get() && frame->tupletCount == held.tupletCount;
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
    SetEntries(held, std::move(entries), oldCount + count);
    SetTuplets(held, tuplets);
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
    SetEntries(held, std::move(entries), oldCount - count);
    SetTuplets(held, tuplets);
}

}  // namespace simhost
