// Expression records of a simulated document, stored as the host stores them.
#include "sim_expressions.h"

#include <cstring>

#include "record_bytes.h"

namespace simhost {
namespace {

// The fill byte for bytes a record does not name, so a test can see them carried unchanged.
constexpr std::uint8_t kCarriedPattern = 0xC0;

// Keys by the tag's layout, then stores.
void Put(SimDocument& document, std::uint32_t tag, const EDataID& id, RecordBytes bytes) {
    RecordStore& records = document.Records();
    records.Put(records.KeyOf(tag, id), std::move(bytes));
}

}  // namespace

RecordBytes ExpressionRecord(const ExpressionSpec& expression) {
    EDTExpression record = CarriedPattern<EDTExpression>(kCarriedPattern);
    record.definition = expression.definition;
    record.staff = expression.staff;
    // Flag bits other than the shape bit are left clear.
    record.flags = expression.shape ? expressionflags::kShape : 0;
    record.staffList = expression.staffList;
    return BytesOf(record);
}

std::int16_t AddExpression(SimDocument& document, std::uint16_t measure,
                           const ExpressionSpec& expression) {
    const RecordStore& records = document.Records();
    std::int16_t inci = 0;
    // Increments are probed from 0 upward and the first free one is taken: with 0 and 2 used, the
    // expression goes to 1.
    while (records.Find(records.KeyOf(tags::kExpression, ItemDataID(measure, inci))) != nullptr) {
        ++inci;
    }
    Put(document, tags::kExpression, ItemDataID(measure, inci), ExpressionRecord(expression));
    return inci;
}

void SetTextExpressionDef(SimDocument& document, std::uint16_t number,
                          const TextExpressionDefSpec& definition) {
    // The fixed start, then the description and its terminating zero.
    EDTTextExpressionDef head;
    // Fields the spec does not set keep the pattern byte.
    std::memset(&head, kCarriedPattern, sizeof head);
    head.textBlock = definition.textBlock;
    head.category = definition.categoryWord;
    // The zero-filled extra byte after the description is its terminator, since the copy below
    // leaves it out.
    RecordBytes record(sizeof head + definition.description.size() + 1, 0);
    std::memcpy(record.data(), &head, sizeof head);
    std::memcpy(record.data() + sizeof head, definition.description.data(),
                definition.description.size());
    Put(document, tags::kTextExpressionDef, ItemDataID(number), std::move(record));

    RecordBytes block(tags::kTextBlockRecordSize, 0);
    // The text block's word 0 names the raw text, which is stored under kExpressionText with a
    // terminating zero.
    PutWord(block, 0, static_cast<std::uint16_t>(definition.rawText));
    Put(document, tags::kTextBlock, ItemDataID(definition.textBlock), std::move(block));

    RecordBytes text(definition.text.begin(), definition.text.end());
    text.push_back(0);
    Put(document, tags::kExpressionText, ItemDataID(static_cast<std::uint16_t>(definition.rawText)),
        std::move(text));
}

void SetStaffListRecords(SimDocument& document, std::uint32_t tag, std::uint16_t list,
                         const std::vector<std::int16_t>& staves) {
    // One two-byte record per staff, at increments from 0; an empty list writes nothing.
    std::int16_t inci = 0;
    for (const std::int16_t staff : staves) {
        RecordBytes bytes(2);
        PutWord(bytes, 0, static_cast<std::uint16_t>(staff));
        Put(document, tag, ItemDataID(list, inci++), std::move(bytes));
    }
}

}  // namespace simhost
