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
            EDataID id = EntryDetailDataID(entries[index].entryNumber, increment);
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

namespace {
// Slabs grow from a few places to many, so that a host that hands out few
// frames (a test, a fuzz input) makes few.
constexpr std::size_t kFirstSlabPlaces = 16;
constexpr std::size_t kLargestSlabPlaces = 4096;
// The array of an empty frame, kept with its place for the next frame.
constexpr std::size_t kKeptArray = 1;
}  // namespace

FrameTable::Place* FrameTable::NewPlace() {
    if (!spare_.empty()) {
        Place* place = spare_.back();
        spare_.pop_back();
        return place;
    }
    if (slabs_.empty() || slabUsed_ == slabs_.back().size) {
        const std::size_t size = slabs_.empty()
                                     ? kFirstSlabPlaces
                                     : std::min(slabs_.back().size * 2, kLargestSlabPlaces);
        slabs_.push_back(Slab{std::vector<Place>(size), size});
        slabStarts_[reinterpret_cast<std::uintptr_t>(slabs_.back().places.data())] =
            slabs_.size() - 1;
        slabUsed_ = 0;
    }
    // Places are used slab by slab; the last slab holds the next unused one.
    ++placesMade_;
    return &slabs_.back().places[slabUsed_++];
}

FrameTable::Place* FrameTable::PlaceOf(const EXTGF2005a* frame) const {
    // A frame call asks about the same frame several times in a row; places
    // never move, so the last answer stays right.
    if (frame == lastFrame_ && frame != nullptr) return lastPlace_;
    Place* place = FindPlace(frame);
    lastFrame_ = frame;
    lastPlace_ = place;
    return place;
}

FrameTable::Place* FrameTable::FindPlace(const EXTGF2005a* frame) const {
    const auto address = reinterpret_cast<std::uintptr_t>(frame);
    auto slab = slabStarts_.upper_bound(address);
    if (slab == slabStarts_.begin()) return nullptr;
    --slab;
    const Slab& found = slabs_[slab->second];
    const std::uintptr_t offset = address - slab->first;
    if (offset >= found.size * sizeof(Place) || offset % sizeof(Place) != 0) return nullptr;
    // The table hands out its places for change; this lookup only finds one.
    return const_cast<Place*>(&found.places[offset / sizeof(Place)]);
}

EXTGF2005a* FrameTable::Open(const SimDocument& document, const CellLayer& where,
                             std::uint16_t selector, std::int16_t slotArgument) {
    Place* place = NewPlace();
    place->state = PlaceState::kLive;
    ++liveCount_;
    ++handedOut_;
    Held& held = place->held;
    held.origin = where;
    EXTGF2005a& frame = place->header;
    frame = EXTGF2005a{};
    frame.loadSelector = selector;
    frame.staffSlot = where.staff;
    frame.inst = slotArgument;
    frame.meas = where.measure;
    frame.layer = where.layer;
    frame.frame = ++serial_;

    const auto& stored = document.Entries(where);
    const std::size_t count = stored.size();
    // The place's array is reused when it is large enough (an empty frame
    // still gets an array of its own).
    if (held.entries == nullptr || held.entryCapacity < count) {
        held.entryCapacity = std::max<std::size_t>(count, 1);
        held.entries = std::make_unique<EXENTRY[]>(held.entryCapacity);
    }
    std::copy(stored.begin(), stored.end(), held.entries.get());
    frame.entries = held.entries.get();
    frame.entryCount = static_cast<std::int16_t>(count);
    held.entryCount = static_cast<int>(count);
    const std::vector<EXTUPLET> tuplets = TupletsOf(document, frame.entries, held.entryCount);
    if (held.tuplets == nullptr || held.tupletCapacity < tuplets.size()) {
        held.tupletCapacity = std::max<std::size_t>(tuplets.size(), 1);
        held.tuplets = std::make_unique<EXTUPLET[]>(held.tupletCapacity);
    }
    std::copy(tuplets.begin(), tuplets.end(), held.tuplets.get());
    frame.tuplets = held.tuplets.get();
    frame.tupletCount = static_cast<std::int16_t>(tuplets.size());
    held.tupletCount = static_cast<int>(tuplets.size());
    return &frame;
}

FrameTable::State FrameTable::StateOf(const EXTGF2005a* frame) const {
    const Place* place = PlaceOf(frame);
    if (place == nullptr) return State::kUnknown;
    switch (place->state) {
        case PlaceState::kLive:
            return State::kLive;
        case PlaceState::kQuarantined:
            return State::kFreed;
        case PlaceState::kSpare:
            break;
    }
    return State::kUnknown;
}

const CellLayer& FrameTable::Origin(const EXTGF2005a* frame) const {
    return HeldFor(frame).origin;
}

void FrameTable::Close(EXTGF2005a* frame) {
    Place* place = PlaceOf(frame);
    if (place == nullptr || place->state != PlaceState::kLive) return;
    // The header stays, empty, in quarantine. Arrays that held records go at
    // once (a use after the free is the sanitizer's to catch); the unused
    // array of an empty frame stays with the place for its next frame.
    Held& held = place->held;
    if (held.entryCount > 0 || held.entryCapacity > kKeptArray) {
        held.entries.reset();
        held.entryCapacity = 0;
    }
    if (held.tupletCount > 0 || held.tupletCapacity > kKeptArray) {
        held.tuplets.reset();
        held.tupletCapacity = 0;
    }
    held.entryCount = 0;
    held.tupletCount = 0;
    frame->entries = nullptr;
    frame->entryCount = 0;
    frame->tuplets = nullptr;
    frame->tupletCount = 0;
    place->state = PlaceState::kQuarantined;
    --liveCount_;
    if (quarantine_.size() < kQuarantineFrames) {
        quarantine_.push_back(place);
        return;
    }
    // The oldest freed header leaves quarantine and may be handed out again.
    Place*& oldest = quarantine_[quarantineNext_];
    oldest->state = PlaceState::kSpare;
    spare_.push_back(oldest);
    oldest = place;
    quarantineNext_ = (quarantineNext_ + 1) % kQuarantineFrames;
}

void FrameTable::CloseAll() {
    for (Slab& slab : slabs_) {
        for (std::size_t k = 0; k < slab.size; ++k) {
            if (slab.places[k].state == PlaceState::kLive) Close(&slab.places[k].header);
        }
    }
}

void FrameTable::SetEntries(EXTGF2005a& header, Held& held, std::unique_ptr<EXENTRY[]> entries,
                            int count) {
    held.entries = std::move(entries);
    held.entryCapacity = static_cast<std::size_t>(count);
    header.entries = held.entries.get();
    header.entryCount = static_cast<std::int16_t>(count);
    held.entryCount = count;
}

void FrameTable::SetTuplets(EXTGF2005a& header, Held& held, const std::vector<EXTUPLET>& tuplets) {
    held.tuplets = std::make_unique<EXTUPLET[]>(tuplets.size());
    held.tupletCapacity = tuplets.size();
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
