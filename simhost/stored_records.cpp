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

}  // namespace

std::vector<EDTNoteheadMod> NoteheadModsOf(const SimDocument& document, std::int32_t entryNumber,
                                           std::int16_t noteID) {
    std::vector<EDTNoteheadMod> found;
    for (std::int16_t inci = 0; inci < 0x7FFF; ++inci) {
        EDataID id = EntryDetailDataID(entryNumber, inci);
        bool present = false;
        const auto record = StoredRecord<EDTNoteheadMod>(document, tags::kNoteheadMod, id, present);
        if (!present) break;
        if (record && record->noteID == noteID) found.push_back(*record);
    }
    return found;
}

bool IsLetterNameHead(const SimDocument& document, const EDTNoteheadMod& record) {
    const std::string* font = document.FontName(record.fontNumber);
    return (record.flags & noteheadflags::kCustomGlyph) != 0 && font != nullptr &&
           *font == kLetterNameFont;
}

std::optional<EDTNoteheadMod> LetterNameHeadOf(const SimDocument& document,
                                               std::int32_t entryNumber, std::int16_t noteID) {
    const std::vector<EDTNoteheadMod> records = NoteheadModsOf(document, entryNumber, noteID);
    if (records.empty() || !IsLetterNameHead(document, records.front())) return std::nullopt;
    return records.front();
}

std::optional<EMeasureSpec> MeasureSpecOf(const SimDocument& document, std::int16_t measure) {
    EDataID id = ItemDataID(static_cast<std::uint16_t>(measure));
    bool present = false;
    return StoredRecord<EMeasureSpec>(document, tags::kMeasure, id, present);
}

}  // namespace simhost
