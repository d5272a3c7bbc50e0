// The articulations of one note entry.
#include "tessellane_articulations.h"
#include "tessellane_noteentries.h"

// Builds the collection's elements as articulations and searches them by the ID each one carries.
FCArticulation* FCArticulations::CreateElement(std::uint32_t version) {
    return new FCArticulation(version);
}

bool FCArticulations::ContainsID(std::int16_t definition) {
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        const FCArticulation* articulation = GetArticulationAt(i);
        // Null slots are skipped; the first match ends the scan.
        if (articulation != nullptr && articulation->GetID() == definition) return true;
    }
    return false;
}
