// MIDI expressions of a simulated document: the playback events stored in a
// cell (tag 'dtME'), numbered by increment 0, 1, 2 ... within the cell.
#pragma once

#include <cstdint>
#include <vector>

#include "records.h"
#include "sim_document.h"

namespace simhost {

// Stores the event after the cell's last one; answers its increment.
std::int16_t AddMidiExpression(SimDocument& document, std::int16_t staff, std::int16_t measure,
                               const EDTMidiExpression& expression);

// The events stored in the cell, by increment. A stored record shorter than
// an event reads as zero past its end.
std::vector<EDTMidiExpression> MidiExpressionsOf(const SimDocument& document, std::int16_t staff,
                                                 std::int16_t measure);

}  // namespace simhost
