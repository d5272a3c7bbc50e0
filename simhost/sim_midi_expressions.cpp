// Storing and reading the MIDI expressions of a cell.
#include "sim_midi_expressions.h"

#include <algorithm>
#include <cstring>

#include "sim_tags.h"

namespace simhost {
namespace {

// Fills only the detail form of the data ID: staff and measure as the two item numbers, then the
// increment.
EDataID CellDetailID(std::int16_t staff, std::int16_t measure, std::int16_t increment) {
    EDataID id{};
    id.detail.cmper1 = static_cast<std::uint16_t>(staff);
    id.detail.cmper2 = static_cast<std::uint16_t>(measure);
    id.detail.inci = increment;
    return id;
}

}  // namespace

std::int16_t AddMidiExpression(SimDocument& document, std::int16_t staff, std::int16_t measure,
                               const EDTMidiExpression& expression) {
    RecordStore& records = document.Records();
    // Increment 0 only serves the lookup; with events stored at 0, 1 and 2 the count is 3, and the
    // new event is stored and answered at 3.
    const auto increment = static_cast<std::int16_t>(records.IncrementCount(
        records.KeyOf(tags::kMidiExpression, CellDetailID(staff, measure, 0))));
    // The event is stored as its raw bytes, sizeof expression long.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&expression);
    records.Put(records.KeyOf(tags::kMidiExpression, CellDetailID(staff, measure, increment)),
                RecordBytes(bytes, bytes + sizeof expression));
    return increment;
}

std::vector<EDTMidiExpression> MidiExpressionsOf(const SimDocument& document, std::int16_t staff,
                                                 std::int16_t measure) {
    const RecordStore& records = document.Records();
    std::vector<EDTMidiExpression> expressions;
    // Reads increments upward from 0 and stops at the first missing one, so a record stored past a
    // gap is never read.
    for (std::int16_t increment = 0;; ++increment) {
        const RecordBytes* stored = records.Find(
            records.KeyOf(tags::kMidiExpression, CellDetailID(staff, measure, increment)));
        if (stored == nullptr) break;
        EDTMidiExpression expression{};
        // An empty record has no bytes to copy from (its data pointer may be null).
        if (!stored->empty()) {
            // A record longer than an event is cut to an event's size.
            std::memcpy(&expression, stored->data(), std::min(stored->size(), sizeof expression));
        }
        expressions.push_back(expression);
    }
    return expressions;
}

}  // namespace simhost
