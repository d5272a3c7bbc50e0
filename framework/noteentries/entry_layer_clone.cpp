// Copying an entry layer to another place (a redirected load) and its tuplets
// onto another layer's entries.
#include <memory>

#include "hostbind.h"
#include "tessellane_entrylayers.h"
#include "tessellane_noteentries.h"

namespace {
// The tuplet definitions of an entry: an entry detail of 30 bytes.
constexpr std::uint32_t kTupletTag = 0x45035450;
}  // namespace

bool FCNoteEntryLayer::_LoadRedir(std::int16_t layer, std::int16_t staff,
                                  std::int16_t startMeasure) {
    Release();
    const std::int32_t count = std::int32_t{_endMeasure} - _startMeasure + 1;
    if (count <= 0) return false;
    _frames.assign(static_cast<std::size_t>(count), nullptr);
    for (std::int32_t k = 0; k < count; ++k) {
        if (SkipsHiddenLayer()) continue;
        const std::int16_t targetSlot = FX_InstToSlot(staff, 0, kTessellaneVersion);
        EXTGF2005a* target = FX_LoadTGF(0, targetSlot, static_cast<std::int16_t>(startMeasure + k),
                                        layer, 0, kTessellaneVersion);
        if (target == nullptr) return FailLoad();
        _frames[static_cast<std::size_t>(k)] = target;

        const std::int16_t sourceSlot = FX_InstToSlot(_staff, 0, kTessellaneVersion);
        EXTGF2005a* source = FX_LoadTGF(0, sourceSlot, static_cast<std::int16_t>(_startMeasure + k),
                                        _layer, 0, kTessellaneVersion);
        // Without the source the copy would be incomplete: no partial layer.
        if (source == nullptr) return FailLoad();
        try {
            _CopyEntries(source, target);
        } catch (...) {
            FX_FreeTGF(source, kTessellaneVersion);
            throw;
        }
        FX_FreeTGF(source, kTessellaneVersion);
    }
    const std::int32_t span = std::int32_t{_endMeasure} - _startMeasure;
    _layer = layer;
    _staff = staff;
    _startMeasure = startMeasure;
    _endMeasure = static_cast<std::int16_t>(startMeasure + span);
    _SetupEntries();
    return true;
}

FCNoteEntryLayer* FCNoteEntryLayer::CreateCloneEntries(std::int16_t layer, std::int16_t staff,
                                                       std::int16_t startMeasure) {
    auto clone = std::make_unique<FCNoteEntryLayer>(_layer, _staff, _startMeasure, _endMeasure);
    clone->_LoadRedir(layer, staff, startMeasure);
    return clone.release();
}

bool FCNoteEntryLayer::CloneTuplets(FCNoteEntryLayer* source) {
    if (source == nullptr || source->GetCount() != GetCount()) return false;
    for (std::int32_t i = 0; i < GetCount(); ++i) {
        FCNoteEntry* from = source->GetEntryAt(i);
        FCNoteEntry* to = GetEntryAt(i);
        if (from == nullptr || to == nullptr || !from->_IsEntryFlagSet(entryflags::kTuplet)) {
            continue;
        }
        bool stored = false;
        // An entry the host has not numbered has nothing to hang tuplets on.
        if (to->GetEntryNumber() != 0) {
            EDTTuplet2005 definition{};
            for (std::int16_t t = 0; from->_GetTupletDef(t, &definition); ++t) {
                EDataID id = EntryDetailDataID(to->GetEntryNumber(), t);
                // The flag announces only tuplets the document really holds.
                if (FX_SaveEData(kTupletTag, &id, &definition, sizeof definition,
                                 kTessellaneVersion) != 0) {
                    stored = true;
                }
            }
        }
        to->_SetEntryFlagBits(entryflags::kTuplet, stored);
    }
    return true;
}
