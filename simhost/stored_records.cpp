#include "stored_records.h"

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
    for (std::int16_t inci = 0; inci < 0x7FFF; ++inci) {
        EDataID id = EntryDetailDataID(entryNumber, inci);
        bool present = false;
        const auto record = StoredRecord<EDTNoteheadMod>(document, tags::kNoteheadMod, id, present);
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
    ForEachNoteheadMod(document, entryNumber, noteID, [&](const EDTNoteheadMod& record) {
        first = record;
        return false;
    });
    if (!first || !IsLetterNameHead(document, *first)) return std::nullopt;
    return first;
}

std::optional<EMeasureSpec> MeasureSpecOf(const SimDocument& document, std::int16_t measure) {
    EDataID id = ItemDataID(static_cast<std::uint16_t>(measure));
    bool present = false;
    return StoredRecord<EMeasureSpec>(document, tags::kMeasure, id, present);
}

}  // namespace simhost
