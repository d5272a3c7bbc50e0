// Letter-name noteheads for the notes of one entry.
#include "cantilexia_changer.h"

#include <typeinfo>

#include "hostbind.h"
#include "tessellane_notedetails.h"
#include "tessellane_noteentries.h"
#include "zvcantilexia.h"

const char constCantilexia[] = "Finale Cantilexia";

namespace {

// The host draws the head as this character of the notehead's own font when
// the high byte is 0xFF.
constexpr std::uint16_t kFontCharacter = 0xFF00;
constexpr std::int16_t kCantilexiaSize = 24;

}  // namespace

FCCantilexiaChanger::FCCantilexiaChanger(bool northernEuropean)
    : FCIteratorHandler(true), _northernEuropean(northernEuropean), _notehead(kTessellaneVersion) {}

std::int16_t FCCantilexiaChanger::GetCantilexiaChar(FCNote* note) {
    const FCNoteEntry* entry = note != nullptr ? note->GetEntry() : nullptr;
    const std::int16_t duration = entry != nullptr ? entry->GetDuration() : 0;
    if (note == nullptr) return MapCantilexiaGlyph(duration, 0, 0, _northernEuropean);
    // The letter first: a note without one gets the fallback glyph and costs
    // no second look at its measure.
    const char letter = note->CalcPitchChar();
    if (letter == 0) return MapCantilexiaGlyph(duration, 0, 0, _northernEuropean);
    return MapCantilexiaGlyph(duration, letter, note->CalcPitchRaiseLower(), _northernEuropean);
}

bool FCCantilexiaChanger::Iterate(__FCBase* item) {
    // The browser hands exactly note entries: known by their type at once,
    // with the full cast left for anything else.
    auto* entry = item != nullptr && typeid(*item) == typeid(FCNoteEntry)
                      ? static_cast<FCNoteEntry*>(item)
                      : dynamic_cast<FCNoteEntry*>(item);
    if (entry == nullptr || entry->IsRest()) return true;
    for (std::int32_t index = 0; index < entry->GetCount(); ++index) {
        FCNote* note = entry->GetNoteAt(index);
        const std::int16_t code = GetCantilexiaChar(note);
        if (code == 0) continue;
        FCNoteheadMod& notehead = _notehead;
        notehead.SetUseCustomFont(true);
        // Asked for every note: the plug-in keeps nothing from the host.
        notehead.SetFontNumber(FX_FontNameToNum(constCantilexia, kTessellaneVersion));
        notehead.SetCustomChar(static_cast<std::uint16_t>(kFontCharacter | (code & 0xFF)));
        notehead.SetFontSize(kCantilexiaSize);
        // A note whose record the host refuses stays as it was; the walk goes on.
        notehead.SaveAt(note);
    }
    return true;
}
