// Expression records of a simulated document, stored as the host stores them.
#include "sim_expressions.h"

#include <algorithm>

namespace simhost {
namespace {

constexpr std::uint16_t kShapeFlag = 0x2000;
constexpr std::uint8_t kCarriedPattern = 0xC0;

void PutWord(RecordBytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

EDataID ItemID(std::uint16_t item, std::int16_t inci = 0) {
    EDataID id{};
    id.other.cmper = item;
    id.other.inci = inci;
    return id;
}

void Put(SimDocument& document, std::uint32_t tag, const EDataID& id, RecordBytes bytes) {
    RecordStore& records = document.Records();
    records.Put(records.KeyOf(tag, id), std::move(bytes));
}

}  // namespace

RecordBytes ExpressionRecord(const ExpressionSpec& expression) {
    RecordBytes bytes(tags::kExpressionRecordSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(kCarriedPattern + i);
    }
    PutWord(bytes, 0, expression.definition);
    PutWord(bytes, 8, static_cast<std::uint16_t>(expression.staff));
    // Flag bits other than the shape bit are left clear.
    PutWord(bytes, 10, expression.shape ? kShapeFlag : 0);
    PutWord(bytes, 14, expression.staffList);
    return bytes;
}

std::int16_t AddExpression(SimDocument& document, std::uint16_t measure,
                           const ExpressionSpec& expression) {
    const RecordStore& records = document.Records();
    std::int16_t inci = 0;
    while (records.Find(records.KeyOf(tags::kExpression, ItemID(measure, inci))) != nullptr) {
        ++inci;
    }
    Put(document, tags::kExpression, ItemID(measure, inci), ExpressionRecord(expression));
    return inci;
}

void SetTextExpressionDef(SimDocument& document, std::uint16_t number,
                          const TextExpressionDefSpec& definition) {
    // The fixed start, then the description and its terminating zero.
    const std::size_t headSize = tags::kTextExpressionDefHeadSize;
    RecordBytes record(headSize + definition.description.size() + 1, kCarriedPattern);
    PutWord(record, 0, definition.textBlock);
    PutWord(record, 26, definition.categoryWord);
    std::copy(definition.description.begin(), definition.description.end(),
              record.begin() + static_cast<std::ptrdiff_t>(headSize));
    record.back() = 0;
    Put(document, tags::kTextExpressionDef, ItemID(number), std::move(record));

    RecordBytes block(tags::kTextBlockRecordSize, 0);
    PutWord(block, 0, static_cast<std::uint16_t>(definition.rawText));
    Put(document, tags::kTextBlock, ItemID(definition.textBlock), std::move(block));

    RecordBytes text(definition.text.begin(), definition.text.end());
    text.push_back(0);
    Put(document, tags::kExpressionText, ItemID(static_cast<std::uint16_t>(definition.rawText)),
        std::move(text));
}

void SetStaffListRecords(SimDocument& document, std::uint32_t tag, std::uint16_t list,
                         const std::vector<std::int16_t>& staves) {
    std::int16_t inci = 0;
    for (const std::int16_t staff : staves) {
        RecordBytes bytes(2);
        PutWord(bytes, 0, static_cast<std::uint16_t>(staff));
        Put(document, tag, ItemID(list, inci++), std::move(bytes));
    }
}

}  // namespace simhost
