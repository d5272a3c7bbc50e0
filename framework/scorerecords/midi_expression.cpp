// The MIDI expression record, held inside the object, and its dump.
#include "tessellane_core.h"
#include "tessellane_midi.h"

__FCBaseData* FCMidiExpression::CreateObject(std::uint32_t version) {
    return new FCMidiExpression(version);
}

void FCMidiExpression::CloneMemoryFrom(__FCBaseData* source) {
    // Only a loaded MIDI expression has these 10 bytes to give: a copy of an
    // unloaded one must not become a record that can be saved over a real one.
    const auto* midi = dynamic_cast<const FCMidiExpression*>(source);
    if (midi == nullptr || midi == this || midi->GetLoadedSize() <= 0) return;
    _record = midi->_record;
    _dataBlock = &_record;
    _loadedSize = sizeof _record;
}

void FCMidiExpression::DebugDump() {
    __FCCellDetail::DebugDump();
    DebugOutDigit("Position: ", GetPosition());
    if (!IsController()) return;
    DebugOutBool("Is Controller: ", true);
    DebugOutDigit("Controller number: ", GetControllerNumber());
    DebugOutDigit("Controller value: ", GetControllerValue());
}
