// The entry frames the host hands out. Each frame's header lives in a place
// of the table's own; a freed frame's arrays are released at once, and its
// header stays in quarantine for the next kQuarantineFrames frees, as an
// address sanitizer keeps freed memory: within that long while a second free
// or a save of the freed frame is recognised as such and never mistaken for
// a newer frame at a reused address. Only a header that leaves quarantine is
// handed out again, so the table's memory stays flat however many frames are
// handed out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "records.h"
#include "sim_document.h"

namespace simhost {

class FrameTable {
  public:
    enum class State { kLive, kFreed, kUnknown };

    // Freed frames recognised as freed: the most recent this many.
    static constexpr std::size_t kQuarantineFrames = std::size_t{1} << 16;

    FrameTable() = default;
    FrameTable(const FrameTable&) = delete;
    FrameTable& operator=(const FrameTable&) = delete;
    FrameTable(FrameTable&&) noexcept = default;
    FrameTable& operator=(FrameTable&&) noexcept = default;

    // A new live frame holding copies of the document's entries for the cell
    // and layer, and the tuplets that start on them.
    EXTGF2005a* Open(const SimDocument& document, const CellLayer& where, std::uint16_t selector,
                     std::int16_t slotArgument);
    // Live, freed (and still in quarantine), or unknown: never handed out, or
    // freed so long ago that its header has left quarantine.
    State StateOf(const EXTGF2005a* frame) const;
    // The cell and layer a live frame was loaded for.
    const CellLayer& Origin(const EXTGF2005a* frame) const;
    // Releases a live frame's arrays; the frame is freed from then on.
    void Close(EXTGF2005a* frame);

    // Inserts `count` blank entry records at `index`, or removes `count`
    // records from `index` on, in a new entry array. Tuplets follow their
    // entries; tuplets of removed entries are dropped.
    void InsertEntries(EXTGF2005a* frame, int index, int count);
    void DeleteEntries(EXTGF2005a* frame, int index, int count);

    // The records in a frame's entry array; the frame's own 16-bit count
    // wraps for an array longer than it can say.
    int EntryCount(const EXTGF2005a* frame) const { return HeldFor(frame).entryCount; }

    // Whether a live frame's array pointers and counts are still the host's.
    bool Intact(const EXTGF2005a* frame) const;

    int LiveCount() const { return liveCount_; }
    // Every frame handed out, live or freed.
    int OpenedCount() const { return static_cast<int>(handedOut_); }
    // Headers the table holds (live, in quarantine or ready for reuse): at
    // most the most frames live at once plus the quarantine.
    std::size_t HeaderCount() const { return placesMade_; }
    // Frees every live frame (after a test that leaked them).
    void CloseAll();

  private:
    enum class PlaceState : std::uint8_t { kLive, kQuarantined, kSpare };
    struct Held {
        CellLayer origin;
        // The arrays the frame was given; an empty frame still gets arrays
        // (of one unused record), kept with the place for its next frame.
        // The capacities count the records the arrays have room for.
        std::unique_ptr<EXENTRY[]> entries;
        std::unique_ptr<EXTUPLET[]> tuplets;
        std::size_t entryCapacity = 0;
        std::size_t tupletCapacity = 0;
        int entryCount = 0;
        int tupletCount = 0;
    };
    // Each header starts where an allocation of its own would start.
    struct alignas(alignof(std::max_align_t)) Place {
        EXTGF2005a header;
        Held held;
        PlaceState state = PlaceState::kSpare;
    };
    // A slab's places never move: the vector is made at its size once (a
    // single allocation, not an array new of the over-aligned places).
    struct Slab {
        std::vector<Place> places;
        std::size_t size = 0;
    };

    Place* PlaceOf(const EXTGF2005a* frame) const;
    Place* FindPlace(const EXTGF2005a* frame) const;
    Held& HeldFor(const EXTGF2005a* frame) { return PlaceOf(frame)->held; }
    const Held& HeldFor(const EXTGF2005a* frame) const { return PlaceOf(frame)->held; }
    Place* NewPlace();
    static void SetEntries(EXTGF2005a& header, Held& held, std::unique_ptr<EXENTRY[]> entries,
                           int count);
    static void SetTuplets(EXTGF2005a& header, Held& held, const std::vector<EXTUPLET>& tuplets);

    std::vector<Slab> slabs_;
    std::map<std::uintptr_t, std::size_t> slabStarts_;  // slab address to slab index
    std::size_t placesMade_ = 0;                        // places used, over all slabs
    std::size_t slabUsed_ = 0;                          // places used in the last slab
    std::vector<Place*> spare_;                         // out of quarantine, ready
    std::vector<Place*> quarantine_;                    // a ring of the latest frees
    std::size_t quarantineNext_ = 0;                    // the ring's oldest when full
    std::size_t handedOut_ = 0;
    int liveCount_ = 0;
    mutable const EXTGF2005a* lastFrame_ = nullptr;
    mutable Place* lastPlace_ = nullptr;
    std::int16_t serial_ = 0;
};

}  // namespace simhost
