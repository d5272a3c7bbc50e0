/*
 * Reads notehead modifications and measure settings back out of the document's record store,
 * copying a byte record into its host struct only when the sizes match. The per-note walk goes up
 * an entry's increments from 0, ends at the first increment with no record, and keeps the records
 * of the note; LetterNameHeadOf judges only the first of them. LetterNameHeads gives the same
 * answers for a whole document: it loads every notehead modification once, sorts them by entry and
 * increment, drops those no walk reaches, and indexes the rest by entry number.
 */
#include "stored_records.h"

#include <algorithm>
#include <cstring>

#include "notehead_glyph.h"
#include "sim_tags.h"

namespace simhost {
namespace {

// The record stored under the tag and ID, copied into its type; none when
// there is none or it has another size.
template <typename Record>
std::optional<Record> StoredRecord(const SimDocument& document, std::uint32_t tag,
                                   const EDataID& id, bool& present) {
    const RecordStore& records = document.Records();
    const RecordBytes* bytes = records.Find(records.KeyOf(tag, id));
    // `present` reports any record under the key, whatever its size, so the walk passes over a
    // wrongly sized record instead of ending there.
    present = bytes != nullptr;
    if (bytes == nullptr || bytes->size() != sizeof(Record)) return std::nullopt;
    Record record;
    std::memcpy(&record, bytes->data(), sizeof record);
    return record;
}

// Calls `found` with each of the note's notehead modifications in increment
// order until it answers false.
template <typename Found>
void ForEachNoteheadMod(const SimDocument& document, std::int32_t entryNumber, std::int16_t noteID,
                        Found found) {
    // The bound keeps `inci` inside std::int16_t: after 0x7FFE it reaches 0x7FFF and the loop ends
    // instead of overflowing.
    for (std::int16_t inci = 0; inci < 0x7FFF; ++inci) {
        EDataID id = EntryDetailDataID(entryNumber, inci);
        bool present = false;
        const auto record = StoredRecord<EDTNoteheadMod>(document, tags::kNoteheadMod, id, present);
        // A missing increment ends the walk: of increments 0, 1 and 3, only 0 and 1 are read.
        if (!present) return;
        if (record && record->noteID == noteID && !found(*record)) return;
    }
}

}  // namespace

std::vector<EDTNoteheadMod> NoteheadModsOf(const SimDocument& document, std::int32_t entryNumber,
                                           std::int16_t noteID) {
    std::vector<EDTNoteheadMod> records;
    ForEachNoteheadMod(document, entryNumber, noteID, [&](const EDTNoteheadMod& record) {
        records.push_back(record);
        return true;
    });
    return records;
}

bool IsLetterNameHead(const SimDocument& document, const EDTNoteheadMod& record) {
    const std::string* font = document.FontName(record.fontNumber);
    return (record.flags & noteheadflags::kCustomGlyph) != 0 && font != nullptr &&
           *font == kLetterNameFont;
}

std::optional<EDTNoteheadMod> LetterNameHeadOf(const SimDocument& document,
                                               std::int32_t entryNumber, std::int16_t noteID) {
    std::optional<EDTNoteheadMod> first;
    // Answering false stops at the note's first record, so a letter-name record behind one in
    // another font is never returned.
    ForEachNoteheadMod(document, entryNumber, noteID, [&](const EDTNoteheadMod& record) {
        first = record;
        return false;
    });
    if (!first || !IsLetterNameHead(document, *first)) return std::nullopt;
    return first;
}

LetterNameHeads::LetterNameHeads(const SimDocument& document) {
    const RecordStore& records = document.Records();
    heads_.reserve(records.Count(tags::kNoteheadMod));
    // The key is written back into an EDataID for its entry and increment. A wrongly sized record
    // still becomes a head, marked unsized, because it keeps the walk going just as `present`
    // does.
    records.ForEachOf(tags::kNoteheadMod, [&](const RecordKey& key, const RecordBytes& bytes) {
        EDataID id{};
        records.WriteKey(key, id);
        Head head{id.entryDetail.entryNumber, id.entryDetail.inci, false, false, {}};
        if (bytes.size() == sizeof(EDTNoteheadMod)) {
            std::memcpy(&head.record, bytes.data(), sizeof head.record);
            head.sized = true;
            head.letterName = IsLetterNameHead(document, head.record);
        }
        heads_.push_back(head);
    });
    SortByEntry(heads_);
    // A walk starts at increment 0 and ends at its entry's first missing
    // increment: the records beyond are never reached.
    std::size_t reached = 0;
    for (const Head& head : heads_) {
        const bool starts = head.increment == 0;
        const bool continues = reached > 0 && heads_[reached - 1].entryNumber == head.entryNumber &&
                               head.increment == heads_[reached - 1].increment + 1;
        // Compacts in place, `reached` never passing the read position; a head stays only if it
        // starts an entry or follows the last kept head of its entry, so increments 0, 1, 3 keep 0
        // and 1, and increments 1, 2 keep none.
        if (starts || continues) heads_[reached++] = head;
    }
    heads_.resize(reached);
    if (heads_.empty()) return;
    lowestEntry_ = heads_.front().entryNumber;
    if (!DenseSpan(lowestEntry_, heads_.back().entryNumber, heads_.size())) return;
    const auto span =
        static_cast<std::uint64_t>(std::int64_t{heads_.back().entryNumber} - lowestEntry_ + 1);
    firstHeads_.assign(span + 1, 0);
    // Walking backwards leaves each slot with its entry's smallest index. Entries 10, 10, 12 give
    // slots {0, 0, 2, 0}; entry 11 reads slot 0, meets entry 10 and finds nothing.
    for (std::size_t k = heads_.size(); k-- > 0;) {
        firstHeads_[static_cast<std::size_t>(heads_[k].entryNumber - lowestEntry_)] =
            static_cast<std::uint32_t>(k);
    }
}

bool LetterNameHeads::DenseSpan(std::int64_t lowest, std::int64_t highest, std::size_t count) {
    // Both callers pass highest >= lowest; with 100 records, for example, a spread of up to 1423
    // numbers counts as dense.
    return static_cast<std::uint64_t>(highest - lowest) < 4 * count + 1024;
}

void LetterNameHeads::SortByEntry(std::vector<Head>& heads) {
    if (heads.empty()) return;
    const auto [lowest, highest] = std::minmax_element(
        heads.begin(), heads.end(),
        [](const Head& a, const Head& b) { return a.entryNumber < b.entryNumber; });
    const std::int32_t base = lowest->entryNumber;
    const auto inOrder = [](const Head& a, const Head& b) {
        return a.entryNumber != b.entryNumber ? a.entryNumber < b.entryNumber
                                              : a.increment < b.increment;
    };
    if (!DenseSpan(base, highest->entryNumber, heads.size())) {
        std::sort(heads.begin(), heads.end(), inOrder);
        return;
    }
    // Entry numbers close together are placed by counting; an entry's few
    // records, mostly made in the order of their increments, are sorted after.
    const auto slot = [base](const Head& head) {
        return static_cast<std::size_t>(std::int64_t{head.entryNumber} - base);
    };
    // Counts go one slot up, so the running sum leaves in starts[s] where entry base + s begins:
    // entries 11, 10, 11 with base 10 count {0, 1, 2}, sum to {0, 1, 3}, and land at 1, 0 and 2.
    std::vector<std::size_t> starts(slot(*highest) + 2, 0);
    for (const Head& head : heads) ++starts[slot(head) + 1];
    for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
    std::vector<Head> placed(heads.size());
    for (const Head& head : heads) placed[starts[slot(head)]++] = head;
    for (auto begin = placed.begin(); begin != placed.end();) {
        auto end = begin + 1;
        while (end != placed.end() && end->entryNumber == begin->entryNumber) ++end;
        if (!std::is_sorted(begin, end, inOrder)) std::sort(begin, end, inOrder);
        begin = end;
    }
    heads = std::move(placed);
}

std::optional<EDTNoteheadMod> LetterNameHeads::Of(std::int32_t entryNumber,
                                                  std::int16_t noteID) const {
    auto it = heads_.end();
    // In 64 bits, so the difference of two int32 entry numbers cannot overflow.
    const std::int64_t slot = std::int64_t{entryNumber} - lowestEntry_;
    if (!firstHeads_.empty()) {
        // An entry without records points at the first head, of another entry.
        if (slot >= 0 && static_cast<std::uint64_t>(slot) < firstHeads_.size()) {
            it = heads_.begin() + firstHeads_[static_cast<std::size_t>(slot)];
        }
    } else {
        it = std::lower_bound(
            heads_.begin(), heads_.end(), entryNumber,
            [](const Head& head, std::int32_t number) { return head.entryNumber < number; });
    }
    for (; it != heads_.end() && it->entryNumber == entryNumber; ++it) {
        // Unsized records and other notes are passed over, as the walk passes them.
        if (!it->sized || it->record.noteID != noteID) continue;
        // The note's first record decides, as the walk note by note does.
        if (!it->letterName) return std::nullopt;
        return it->record;
    }
    return std::nullopt;
}

std::optional<EMeasureSpec> MeasureSpecOf(const SimDocument& document, std::int16_t measure) {
    EDataID id = ItemDataID(static_cast<std::uint16_t>(measure));
    bool present = false;
    return StoredRecord<EMeasureSpec>(document, tags::kMeasure, id, present);
}

}  // namespace simhost
