/*
 * Keeps one document's state and the indexes that must stay in step with it. Entries live in
 * cells_, keyed by cell and layer, while entryCells_ maps each entry number back to its cell.
 * Every store goes through StoreNewEntries or AppendEntry, which check ownership and duplicates
 * before changing either map and keep nextEntryNumber_ above each number they store. Staff lists
 * keep a reverse map from staff to slot, rebuilt on each set. Snapshot writes records, staff
 * lists, cells and fonts, in that order, as one byte block.
 */
#include "sim_document.h"

#include <algorithm>
#include <cstring>

#include "byte_stream.h"
#include "notehead_glyph.h"
#include "sim_tags.h"

namespace simhost {

// Numbers up to this far above the array's end extend it.
constexpr std::size_t kDenseReach = 4096;

// Looks in the array first; an unused slot falls through to the map, which may still hold a number
// set before the array grew past it.
const CellLayer* EntryCellIndex::Find(std::int32_t number) const {
    if (number >= 0 && static_cast<std::size_t>(number) < dense_.size() &&
        dense_[static_cast<std::size_t>(number)].used) {
        return &dense_[static_cast<std::size_t>(number)].cell;
    }
    if (sparse_.empty()) return nullptr;
    const auto found = sparse_.find(number);
    return found == sparse_.end() ? nullptr : &found->second;
}

void EntryCellIndex::Set(std::int32_t number, const CellLayer& cell) {
    const auto at = static_cast<std::size_t>(number);
    // Grows the array only for a number below twice its size plus kDenseReach. From an empty
    // array, 0 to 4095 extend it and 5000 goes to the map; at size 1000 the limit is 6095.
    if (number >= 0 && at >= dense_.size() && at < 2 * dense_.size() + kDenseReach) {
        dense_.resize(at + 1);
    }
    if (number >= 0 && at < dense_.size()) {
        dense_[at] = {cell, true};
        // A number kept in the map before the array reached it.
        if (!sparse_.empty()) sparse_.erase(number);
        return;
    }
    // Negative numbers and numbers too far above the array end up here.
    sparse_.insert_or_assign(number, cell);
}

void EntryCellIndex::Erase(std::int32_t number) {
    if (number >= 0 && static_cast<std::size_t>(number) < dense_.size()) {
        // Clears both the slot and the map, since a copy of the number may sit in either.
        dense_[static_cast<std::size_t>(number)].used = false;
    }
    if (!sparse_.empty()) sparse_.erase(number);
}

SimDocument::SimDocument() {
    // The letter-name font takes number 23, so a name first seen by FontNumber gets 24.
    fonts_ = {{1, "Times New Roman"}, {2, "Maestro"}, {3, "Arial"}, {23, kLetterNameFont}};
}

void SimDocument::SetStaffList(std::uint16_t list, std::vector<std::int16_t> staffNumbers) {
    // The slot of each staff, its first in the list, for FX_InstToSlot.
    std::unordered_map<std::int16_t, std::int16_t>& slots = slotsOfStaves_[list];
    // Rebuilt from scratch on each set; emplace keeps the first slot of a staff listed twice, and
    // slots count from 1.
    slots.clear();
    for (std::size_t k = 0; k < staffNumbers.size(); ++k) {
        slots.emplace(staffNumbers[k], static_cast<std::int16_t>(k + 1));
    }
    staffLists_[list] = std::move(staffNumbers);
}

std::int16_t SimDocument::StaffAtSlot(std::int16_t slot, std::uint16_t list) const {
    const auto found = staffLists_.find(list);
    if (found == staffLists_.end() || slot < 1) return 0;
    const auto& staves = found->second;
    // Slot 1 is the first staff; slots past the end answer 0.
    return static_cast<std::size_t>(slot) <= staves.size() ? staves[slot - 1] : std::int16_t{0};
}

std::int16_t SimDocument::SlotOfStaff(std::int16_t staff, std::uint16_t list) const {
    const auto found = slotsOfStaves_.find(list);
    if (found == slotsOfStaves_.end()) return 0;
    const auto slot = found->second.find(staff);
    return slot == found->second.end() ? std::int16_t{0} : slot->second;
}

std::int16_t SimDocument::StaffCount() const {
    const auto found = staffLists_.find(0);
    // Only list 0 counts.
    return found == staffLists_.end() ? std::int16_t{0}
                                      : static_cast<std::int16_t>(found->second.size());
}

void SimDocument::SetMeasureKey(std::int16_t measure, std::int16_t key) {
    const RecordKey recordKey =
        records_.KeyOf(tags::kMeasure, ItemDataID(static_cast<std::uint16_t>(measure)));
    RecordBytes bytes(tags::kMeasureRecordSize, 0);
    // A stored record keeps its other bytes, and the resize pads a shorter one with zeros so the
    // key offset is in range; a missing measure is created.
    if (const auto* stored = records_.Find(recordKey)) bytes = *stored;
    bytes.resize(std::max<std::size_t>(bytes.size(), tags::kMeasureRecordSize), 0);
    std::memcpy(bytes.data() + tags::kMeasureKeyOffset, &key, sizeof key);
    records_.Put(recordKey, std::move(bytes));
}

bool SimDocument::HasMeasure(std::int16_t measure) const {
    return measure >= 1 &&
           records_.Find(records_.KeyOf(
               tags::kMeasure, ItemDataID(static_cast<std::uint16_t>(measure)))) != nullptr;
}

std::int16_t SimDocument::MeasureCount() const {
    // Asks the store for the record before the key of measure 0x8000 and answers its first key
    // field; 0 when there is none.
    const auto highest = records_.Before(records_.KeyOf(tags::kMeasure, ItemDataID(0x8000)));
    return highest ? static_cast<std::int16_t>(highest->fields[0]) : std::int16_t{0};
}

const std::vector<EXENTRY>& SimDocument::Entries(const CellLayer& where) const {
    // A static empty list, so the returned reference stays valid for a cell with no entries.
    static const std::vector<EXENTRY> kNone;
    const std::vector<EXENTRY>* found = cells_.Find(where);
    return found == nullptr ? kNone : *found;
}

std::vector<CellEntriesView> SimDocument::AllEntries() const {
    std::vector<std::pair<const CellLayer*, const std::vector<EXENTRY>*>> cells;
    cells.reserve(cells_.Size());
    cells_.ForEach([&cells](const CellLayer& where, const std::vector<EXENTRY>& entries) {
        cells.emplace_back(&where, &entries);
    });
    // Sorted by the defaulted comparison of CellLayer (staff, then measure, then layer), so the
    // order does not depend on the hash map.
    std::sort(cells.begin(), cells.end(),
              [](const auto& a, const auto& b) { return *a.first < *b.first; });
    std::vector<CellEntriesView> all;
    all.reserve(cells.size());
    for (const auto& [where, entries] : cells) all.push_back({*where, *entries});
    return all;
}

bool SimDocument::StoreEntries(const CellLayer& where, std::vector<EXENTRY> entries,
                               std::string& problem) {
    std::vector<EXENTRY>* stored = cells_.Find(where);
    // Fast path as in the other overload; anything else, including any entry numbered 0, goes
    // through the full check.
    if (stored != nullptr && SameEntryNumbers(*stored, entries.data(), entries.size())) {
        *stored = std::move(entries);
        return true;
    }
    return StoreNewEntries(where, std::move(entries), problem);
}

bool SimDocument::StoreEntries(const CellLayer& where, const EXENTRY* entries, std::size_t count,
                               std::string& problem) {
    // A cell written back with the very entry numbers it holds, in their
    // order (the usual save of a loaded frame): those numbers are already
    // unique and this cell's, and no entry goes, so only the records change,
    // in the cell's own array.
    std::vector<EXENTRY>* stored = cells_.Find(where);
    if (stored != nullptr && SameEntryNumbers(*stored, entries, count)) {
        stored->assign(entries, entries + count);
        return true;
    }
    return StoreNewEntries(where, std::vector<EXENTRY>(entries, entries + count), problem);
}

bool SimDocument::AppendEntry(const CellLayer& where, EXENTRY entry, std::string& problem) {
    if (entry.entryNumber == 0) entry.entryNumber = NewEntryNumber();
    const std::int32_t number = entry.entryNumber;  // a copy: the record is packed
    // Unlike StoreEntries, a number this same cell already holds is refused too, since the cell
    // would then hold it twice.
    if (const CellLayer* owner = entryCells_.Find(number)) {
        problem = *owner == where
                      ? "entry number " + std::to_string(number) + " used twice"
                      : "entry number " + std::to_string(number) + " belongs to another cell";
        return false;
    }
    nextEntryNumber_ = std::max(nextEntryNumber_, number + 1);
    entryCells_.Set(number, where);
    // TryEmplace makes an empty list for a cell seen for the first time; the entry then goes after
    // its last.
    cells_.TryEmplace(where, {}).first->push_back(entry);
    return true;
}

bool SimDocument::SameEntryNumbers(const std::vector<EXENTRY>& stored, const EXENTRY* entries,
                                   std::size_t count) {
    if (stored.size() != count) return false;
    for (std::size_t k = 0; k < count; ++k) {
        // Copies: the records are packed.
        const std::int32_t number = entries[k].entryNumber;
        const std::int32_t storedNumber = stored[k].entryNumber;
        // A zero number never matches, so new entries always take the path that numbers them.
        if (number == 0 || number != storedNumber) return false;
    }
    return true;
}

bool SimDocument::StoreNewEntries(const CellLayer& where, std::vector<EXENTRY> entries,
                                  std::string& problem) {
    // The entry numbers in use, sorted; a cell holds few entries.
    std::vector<std::int32_t> numbers;
    numbers.reserve(entries.size());
    // Every number is checked before anything changes, so a refused list leaves the document as it
    // was; numbers this cell already owns are allowed.
    for (const auto& entry : entries) {
        const std::int32_t number = entry.entryNumber;  // a copy: the record is packed
        if (number == 0) continue;
        const CellLayer* owner = entryCells_.Find(number);
        if (owner != nullptr && *owner != where) {
            problem = "entry number " + std::to_string(number) + " belongs to another cell";
            return false;
        }
        numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    // After sorting, a repeated number sits next to its twin: {3, 7, 7} reports 7.
    if (const auto twice = std::adjacent_find(numbers.begin(), numbers.end());
        twice != numbers.end()) {
        problem = "entry number " + std::to_string(*twice) + " used twice";
        return false;
    }
    std::vector<EXENTRY>* stored = cells_.Find(where);
    // Entries that are gone take their details with them.
    if (stored != nullptr) {
        for (const auto& old : *stored) {
            const std::int32_t number = old.entryNumber;
            // An old number the new list keeps is skipped; a number that leaves loses its owner
            // and its record under every tag with the entry-detail layout.
            if (std::binary_search(numbers.begin(), numbers.end(), number)) continue;
            entryCells_.Erase(number);
            for (const std::uint32_t tag : records_.TagsWithLayout(KeyLayout::kEntryDetail)) {
                EDataID id = EntryDetailDataID(number);
                records_.EraseOwner(records_.KeyOf(tag, id));
            }
        }
    }
    // New numbers start above every number the list brings, so that an entry
    // numbered here never takes the number of a later entry of the list.
    for (const std::int32_t number : numbers) {
        // Example: with the counter at 7 and the list {0, 7}, the counter first goes to 8, so the
        // 0 entry gets 8 rather than the 7 of the later entry.
        nextEntryNumber_ = std::max(nextEntryNumber_, number + 1);
    }
    for (auto& entry : entries) {
        if (entry.entryNumber == 0) entry.entryNumber = NewEntryNumber();
        const std::int32_t number = entry.entryNumber;
        nextEntryNumber_ = std::max(nextEntryNumber_, number + 1);
        // Every number, kept or new, is pointed at this cell.
        entryCells_.Set(number, where);
    }
    if (entries.empty()) {
        // An empty list removes the cell, so AllEntries and Snapshot skip it.
        if (stored != nullptr) cells_.Erase(where);
    } else if (stored != nullptr) {
        *stored = std::move(entries);
    } else {
        cells_.TryEmplace(where, std::move(entries));
    }
    return true;
}

std::optional<CellLayer> SimDocument::CellOfEntry(std::int32_t entryNumber) const {
    const CellLayer* found = entryCells_.Find(entryNumber);
    if (found == nullptr) return std::nullopt;
    return *found;
}

void SimDocument::SetFont(std::int16_t number, std::string name) {
    fonts_[number] = std::move(name);
}

std::int16_t SimDocument::FontNumber(std::string_view name) {
    for (const auto& [number, fontName] : fonts_) {
        // Linear search by name in ascending number order; the lowest number with that name wins.
        if (fontName == name) return number;
    }
    // A name not yet known gets one above the highest number in use, or 1 in an empty table.
    const std::int16_t number =
        fonts_.empty() ? std::int16_t{1} : static_cast<std::int16_t>(fonts_.rbegin()->first + 1);
    fonts_[number] = std::string(name);
    return number;
}

const std::string* SimDocument::FontName(std::int16_t number) const {
    const auto found = fonts_.find(number);
    return found == fonts_.end() ? nullptr : &found->second;
}

EREGION SimDocument::WholeDocument() const {
    EREGION region{};
    // Slot and measure start at 1 only when the document has staves or measures; an empty document
    // gives 0 to 0.
    region.startSlot = StaffCount() > 0 ? 1 : 0;
    region.startMeasure = MeasureCount() > 0 ? 1 : 0;
    region.startPosition = 0;
    region.endSlot = StaffCount();
    region.endMeasure = MeasureCount();
    // The largest 32-bit position, reaching to the end of the last measure.
    region.endPosition = 0x7FFFFFFF;
    return region;
}

std::vector<std::uint8_t> SimDocument::Snapshot() const {
    // The size is counted first, so that the bytes are written into one block.
    std::size_t size = 4 + 4 + 4 + 4;
    const std::vector<StoredRecordView> records = records_.All();
    // Each record counts its tag, three 8-byte key fields and four bytes besides its own bytes;
    // each later block and text also adds four bytes. The reservation only sets capacity; the
    // bytes written do not depend on it.
    for (const auto& [key, bytes] : records) size += 4 + 3 * 8 + 4 + bytes.size();
    for (const auto& [list, staves] : staffLists_) size += 2 + 4 + staves.size() * 2;
    // Cells come from AllEntries, already in cell order.
    const std::vector<CellEntriesView> cells = AllEntries();
    for (const auto& [where, entries] : cells) size += 3 * 2 + 4 + entries.size() * sizeof(EXENTRY);
    for (const auto& [number, name] : fonts_) size += 2 + 4 + name.size();
    std::vector<std::uint8_t> out;
    out.reserve(size);
    ByteWriter write(out);
    // Each section starts with its count in four bytes: records, staff lists, cells, fonts.
    write.Integer(static_cast<std::int64_t>(records.size()), 4);
    for (const auto& [key, bytes] : records) {
        write.Integer(key.tag, 4);
        for (const auto field : key.fields) write.Integer(field, 8);
        write.Bytes(bytes.data(), bytes.size());
    }
    write.Integer(static_cast<std::int64_t>(staffLists_.size()), 4);
    for (const auto& [list, staves] : staffLists_) {
        write.Integer(list, 2);
        write.Bytes(staves.data(), staves.size() * sizeof(std::int16_t));
    }
    write.Integer(static_cast<std::int64_t>(cells.size()), 4);
    for (const auto& [where, entries] : cells) {
        write.Integer(where.staff, 2);
        write.Integer(where.measure, 2);
        write.Integer(where.layer, 2);
        // Entries go out as their raw packed record bytes.
        write.Bytes(entries.data(), entries.size() * sizeof(EXENTRY));
    }
    write.Integer(static_cast<std::int64_t>(fonts_.size()), 4);
    for (const auto& [number, name] : fonts_) {
        write.Integer(number, 2);
        write.Text(name);
    }
    return out;
}

}  // namespace simhost
