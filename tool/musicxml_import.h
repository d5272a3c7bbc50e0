// Import of a MusicXML 4.0 partwise score into a simulated host document:
// every staff of every part becomes a staff (slot order = score order), the
// measures become measure records carrying the key of the top staff, each
// voice of a staff in a measure becomes a layer, and each note, chord or rest
// becomes an entry at its position, its notes stored the host's way.
#pragma once

#include "imported_score.h"
#include "score_file.h"
#include "sim_document.h"

namespace cantilexia {

// How the score is parsed: a part at a time where its parts can be found by
// their tags (else whole), so that the parsed document stays small, or whole.
// Both read the same score.
enum class Parsing { kPartByPart, kWhole };

// Parses the score and builds it into `document`, which must be empty.
// `layerCount` is the host's number of layers. Throws ToolError for
// malformed XML, a file that is not a MusicXML score, and constructs the
// host cannot hold.
ImportedScore ImportScore(ScoreSource source, simhost::SimDocument& document, int layerCount,
                          Parsing parsing = Parsing::kPartByPart);

}  // namespace cantilexia
