// One simulated Finale document: its data records, staff lists, measures,
// the entries of every cell and layer, and its fonts. The host functions
// reach it through the current document; tests describe it with the
// document builder.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records.h"
#include "sim_record_store.h"

namespace simhost {

// The entries of one staff in one measure in one layer.
struct CellLayer {
    std::int16_t staff = 0;    // staff number
    std::int16_t measure = 0;  // measure number, from 1
    std::int16_t layer = 0;    // layer index, from 0
    auto operator<=>(const CellLayer&) const = default;
};

struct CellLayerHash {
    std::size_t operator()(const CellLayer& where) const noexcept {
        const auto word = [](std::int16_t part) {
            return static_cast<std::uint64_t>(static_cast<std::uint16_t>(part));
        };
        std::uint64_t hash =
            (word(where.staff) | word(where.measure) << 16 | word(where.layer) << 32) *
            0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    }
};

// The entries of one cell and layer, as the document hands them out in order.
struct CellEntriesView {
    const CellLayer& where;
    const std::vector<EXENTRY>& entries;
};

// Which cell and layer holds each entry number. Entry numbers are mostly
// the host's own, counted up from 1: those are kept in a plain array, which
// costs one block to copy and a few bytes an entry; numbers far above the
// ones in use, and negative ones, go into a hash map.
class EntryCellIndex {
  public:
    const CellLayer* Find(std::int32_t number) const;
    void Set(std::int32_t number, const CellLayer& cell);
    void Erase(std::int32_t number);

  private:
    struct Slot {
        CellLayer cell;
        bool used = false;
    };
    std::vector<Slot> dense_;  // by number, from 0
    std::unordered_map<std::int32_t, CellLayer> sparse_;
};

class SimDocument {
  public:
    SimDocument();

    RecordStore& Records() { return records_; }
    const RecordStore& Records() const { return records_; }

    // Staff lists: the staff numbers in slot order (slot 1 first). List 0 is
    // the score's staff order; the host answers other lists only when set.
    void SetStaffList(std::uint16_t list, std::vector<std::int16_t> staffNumbers);
    std::int16_t StaffAtSlot(std::int16_t slot, std::uint16_t list) const;   // 0: none
    std::int16_t SlotOfStaff(std::int16_t staff, std::uint16_t list) const;  // 0: none
    std::int16_t StaffCount() const;

    // Measures exist as measure records (tag SOMS), numbered from 1.
    void SetMeasureKey(std::int16_t measure, std::int16_t key);
    bool HasMeasure(std::int16_t measure) const;
    std::int16_t MeasureCount() const;  // the highest measure number stored

    // Entries of one cell and layer, in array order.
    const std::vector<EXENTRY>& Entries(const CellLayer& where) const;
    // Replaces the entries of a cell and layer. Entry number 0 gets a new,
    // unique number; entry details of entries that are gone are removed.
    // Answers false (and stores nothing) with `problem` set when an entry
    // number is used twice or belongs to another cell.
    bool StoreEntries(const CellLayer& where, std::vector<EXENTRY> entries, std::string& problem);
    // The same for entries the caller keeps (a frame written back).
    bool StoreEntries(const CellLayer& where, const EXENTRY* entries, std::size_t count,
                      std::string& problem);
    // Adds one entry after the cell's last, as StoreEntries would with the
    // cell's entries and this one, without copying the cell.
    bool AppendEntry(const CellLayer& where, EXENTRY entry, std::string& problem);
    std::int32_t NewEntryNumber() { return nextEntryNumber_++; }
    std::optional<CellLayer> CellOfEntry(std::int32_t entryNumber) const;
    // Every cell and layer that holds entries, in cell order; valid until
    // the document next changes.
    std::vector<CellEntriesView> AllEntries() const;

    // Fonts by number. An unknown name gets the next free number, as the
    // host adds a font to the document when it is first named.
    void SetFont(std::int16_t number, std::string name);
    std::int16_t FontNumber(std::string_view name);
    const std::string* FontName(std::int16_t number) const;

    // The whole document as a region: first to last slot of list 0, first to
    // last measure, from position 0 to the end of the last measure.
    EREGION WholeDocument() const;
    // The user's selection; the whole document unless set.
    std::optional<EREGION> selection;

    // The arguments of the last FX_UpdateLayout, and how often it was called.
    int layoutUpdates = 0;
    std::pair<std::int16_t, std::int16_t> lastLayoutUpdate{0, 0};
    // The first staff system of each page as the next layout makes it:
    // FX_UpdateLayout writes it into the page records (tag SOPG) of the pages
    // from the one it is given on.
    std::map<std::int16_t, std::int16_t> laidOutFirstSystems;

    // Everything the document holds, as bytes, for before/after comparison.
    std::vector<std::uint8_t> Snapshot() const;

    // Replaces everything the document holds with what a snapshot holds, so
    // that a document can travel between processes. False (and the document
    // left empty) for bytes that are no complete snapshot.
    bool Restore(const std::vector<std::uint8_t>& snapshot);

  private:
    static bool SameEntryNumbers(const std::vector<EXENTRY>& stored, const EXENTRY* entries,
                                 std::size_t count);
    bool StoreNewEntries(const CellLayer& where, std::vector<EXENTRY> entries,
                         std::string& problem);

    RecordStore records_;
    std::map<std::uint16_t, std::vector<std::int16_t>> staffLists_;
    std::map<std::uint16_t, std::unordered_map<std::int16_t, std::int16_t>> slotsOfStaves_;
    FlatHashMap<CellLayer, std::vector<EXENTRY>, CellLayerHash> cells_;
    EntryCellIndex entryCells_;
    std::int32_t nextEntryNumber_ = 1;
    std::map<std::int16_t, std::string> fonts_;
};

}  // namespace simhost
