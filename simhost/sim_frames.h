// The entry frames the host has handed out. A frame's header stays at its
// address for the host's whole life, also after it is freed (its arrays and
// bookkeeping are released), so that a second free or a save of a freed frame
// is recognised as such and never mistaken for a newer frame at a reused
// address. Headers are handed out from slabs that are never given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "records.h"
#include "sim_document.h"

namespace simhost {

class FrameTable {
  public:
    enum class State { kLive, kFreed, kUnknown };

    // A new live frame holding copies of the document's entries for the cell
    // and layer, and the tuplets that start on them.
    EXTGF2005a* Open(const SimDocument& document, const CellLayer& where, std::uint16_t selector,
                     std::int16_t slotArgument);
    State StateOf(const EXTGF2005a* frame) const;
    // The cell and layer a live or freed frame was loaded for.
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

    int LiveCount() const { return static_cast<int>(live_.size()); }
    // Every frame handed out, live or freed.
    int OpenedCount() const { return static_cast<int>(handedOut_); }
    // Frees every live frame (after a test that leaked them).
    void CloseAll();

  private:
    struct Held {
        CellLayer origin;
        std::unique_ptr<EXENTRY[]> entries;
        std::unique_ptr<EXTUPLET[]> tuplets;
        int entryCount = 0;
        int tupletCount = 0;
    };
    static constexpr std::size_t kSlabFrames = 1024;
    // Each header starts where an allocation of its own would start.
    struct alignas(alignof(std::max_align_t)) HeaderPlace {
        EXTGF2005a header;
    };
    struct Slab {
        HeaderPlace places[kSlabFrames];
    };

    Held& HeldFor(const EXTGF2005a* frame) { return live_.at(frame); }
    const Held& HeldFor(const EXTGF2005a* frame) const { return live_.at(frame); }
    // Whether the address is a header this table handed out.
    bool HandedOut(const EXTGF2005a* frame) const;
    EXTGF2005a* NewHeader();
    static void SetEntries(EXTGF2005a& header, Held& held, std::unique_ptr<EXENTRY[]> entries,
                           int count);
    static void SetTuplets(EXTGF2005a& header, Held& held, const std::vector<EXTUPLET>& tuplets);

    std::vector<std::unique_ptr<Slab>> slabs_;
    std::map<std::uintptr_t, std::size_t> slabStarts_;  // slab address to slab index
    std::size_t handedOut_ = 0;                         // headers used, over all slabs
    std::unordered_map<const EXTGF2005a*, Held> live_;
    std::int16_t serial_ = 0;
};

}  // namespace simhost
