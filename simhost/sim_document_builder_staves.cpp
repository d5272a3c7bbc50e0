// The document builder's staves and clefs: staff records with their
// transposition and full name, staff changes, and clef definitions.
#include <cstddef>
#include <cstring>

#include "document_builder.h"
#include "record_bytes.h"
#include "sim_tags.h"

namespace simhost {
namespace {

RecordKey StaffKey(const RecordStore& records, std::int16_t staff) {
    return records.KeyOf(tags::kStaff, ItemDataID(static_cast<std::uint16_t>(staff)));
}

// A copy of the staff's own record, all zero when the staff has none yet.
RecordBytes StaffSettings(const RecordStore& records, std::int16_t staff) {
    // The staff's record is keyed by its staff number as an item ID, as in Staves.
    const RecordBytes* stored = records.Find(StaffKey(records, staff));
    RecordBytes settings = stored != nullptr ? *stored : RecordBytes{};
    // A shorter record is padded with zeros so every EDTStaff offset can be written; extra bytes
    // of a longer one are kept.
    if (settings.size() < sizeof(EDTStaff)) settings.resize(sizeof(EDTStaff), 0);
    return settings;
}

// Sets one word of the staff's own record.
void PutStaffWord(RecordStore& records, std::int16_t staff, std::size_t offset,
                  std::uint16_t word) {
    // A read-modify-write: only the word at offset changes, and the other settings are carried
    // over.
    RecordBytes settings = StaffSettings(records, staff);
    PutWord(settings, offset, word);
    records.Put(StaffKey(records, staff), std::move(settings));
}

}  // namespace

DocumentBuilder& DocumentBuilder::StaffTransposition(std::int16_t staff, std::uint16_t word) {
    PutStaffWord(document_.Records(), staff, offsetof(EDTStaff, transposition), word);
    return *this;
}

DocumentBuilder& DocumentBuilder::StaffFullName(std::int16_t staff, const std::string& name) {
    RecordStore& records = document_.Records();
    // The full name needs a chain of records: the staff's fullNameBlock names a text block, and
    // word 0 of that block names the raw text.
    const std::uint16_t rawText = records.NewItemNumber(tags::kTextBlockRawText);
    const std::uint16_t block = records.NewItemNumber(tags::kTextBlock);
    RecordBytes text(name.begin(), name.end());
    // The raw text is stored with a terminating zero.
    text.push_back(0);
    records.Put(records.KeyOf(tags::kTextBlockRawText, ItemDataID(rawText)), std::move(text));
    RecordBytes blockRecord(tags::kTextBlockRecordSize, 0);
    PutWord(blockRecord, 0, rawText);
    records.Put(records.KeyOf(tags::kTextBlock, ItemDataID(block)), std::move(blockRecord));
    // Each call makes a new block and raw text; the earlier ones stay in the store.
    PutStaffWord(records, staff, offsetof(EDTStaff, fullNameBlock), block);
    return *this;
}

DocumentBuilder& DocumentBuilder::StaffChange(std::int16_t staff, std::int16_t measure,
                                              std::int32_t position,
                                              std::uint16_t transpositionWord) {
    RecordStore& records = document_.Records();
    // A staff change starts from the staff's own settings, with only the transposition replaced.
    // It is stored under kCurrentStaffSpec, so the staff's own record stays as it was.
    RecordBytes settings = StaffSettings(records, staff);
    PutWord(settings, offsetof(EDTStaff, transposition), transpositionWord);
    EDataID place{};
    const auto staffNumber = static_cast<std::uint16_t>(staff);
    const auto measureNumber = static_cast<std::uint16_t>(measure);
    // The data ID packs the staff in bytes 0–1, the measure in bytes 2–3 and the position in bytes
    // 4–7, in host byte order.
    std::memcpy(place.bytes, &staffNumber, sizeof staffNumber);
    std::memcpy(place.bytes + 2, &measureNumber, sizeof measureNumber);
    std::memcpy(place.bytes + 4, &position, sizeof position);
    records.Put(records.KeyOf(tags::kCurrentStaffSpec, place), std::move(settings));
    return *this;
}

DocumentBuilder& DocumentBuilder::ClefDefinition(std::int16_t clef,
                                                 std::int16_t displacementOffset) {
    // All bytes but displacementOffset are zero; the record is keyed by the clef number as a
    // global ID.
    RecordBytes record(sizeof(EDTClefDef), 0);
    std::memcpy(record.data() + offsetof(EDTClefDef, displacementOffset), &displacementOffset,
                sizeof displacementOffset);
    EDataID id{};
    id.global.number = clef;
    RecordStore& records = document_.Records();
    records.Put(records.KeyOf(tags::kClefDef, id), std::move(record));
    return *this;
}

}  // namespace simhost
