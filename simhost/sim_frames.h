// The entry frames the host has handed out. A frame stays at its address for
// the host's whole life, also after it is freed (its arrays are released),
// so that a second free or a save of a freed frame is recognised as such and
// never mistaken for a newer frame at a reused address.
#pragma once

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

    // Whether a live frame's array pointers and counts are still the host's.
    bool Intact(const EXTGF2005a* frame) const;

    int LiveCount() const { return liveCount_; }
    // Frees every live frame (after a test that leaked them).
    void CloseAll();

private:
    struct Held {
        EXTGF2005a header{};
        CellLayer origin;
        std::unique_ptr<EXENTRY[]> entries;
        std::unique_ptr<EXTUPLET[]> tuplets;
        int entryCount = 0;
        int tupletCount = 0;
        bool live = true;
    };
    Held& HeldFor(const EXTGF2005a* frame) const;
    static void SetEntries(Held& held, std::unique_ptr<EXENTRY[]> entries, int count);
    static void SetTuplets(Held& held, const std::vector<EXTUPLET>& tuplets);

    std::vector<std::unique_ptr<Held>> frames_;
    std::map<const EXTGF2005a*, Held*> byAddress_;
    int liveCount_ = 0;
    std::int16_t serial_ = 0;
};

}  // namespace simhost
