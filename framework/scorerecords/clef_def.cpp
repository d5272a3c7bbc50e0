// Clef definitions, keyed by clef number.
#include "tessellane_core.h"
#include "tessellane_scorerecords.h"
#include "tessellane_staves.h"

__FCBaseData* FCClefDef::CreateObject(std::uint32_t version) {
    return new FCClefDef(version);
}

void FCClefDef::CloneMemoryFrom(__FCBaseData* source) {
    auto* clef = dynamic_cast<FCClefDef*>(source);
    // An unloaded source holds no record: its copy must not become one that
    // can be saved over a real clef definition.
    if (clef == nullptr || clef == this || clef->GetLoadedSize() <= 0) return;
    _record = clef->_record;
    _dataBlock = &_record;
    _loadedSize = static_cast<std::int32_t>(DataSize());
}
