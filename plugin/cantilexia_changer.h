// The handler that gives every note of the entries it is handed a letter-name
// notehead from the font "Finale Cantilexia".
#pragma once

#include <cstdint>

#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_notedetails.h"
#include "tessellane_noteentries.h"

// The notehead font of the letter-name glyphs, as the host names it.
extern const char constCantilexia[];

// Handed each entry of a region by the note-entry browser. Its save flag is
// set, so the browser writes each cell back after the changer has seen it.
class FCCantilexiaChanger : public FCIteratorHandler {
  public:
    // Northern European names spell B natural as H and B flat as B.
    explicit FCCantilexiaChanger(bool northernEuropean);

    // Saves a letter-name notehead modification for every note of a note
    // entry; rests and anything else are left alone. Always goes on.
    bool Iterate(__FCBase* item) override;

    // The glyph code for a note of a loaded entry: its duration class and
    // spelled pitch. Never 0.
    std::int16_t GetCantilexiaChar(FCNote* note);

    bool IsNorthernEuropean() const { return _northernEuropean; }

  private:
    bool _northernEuropean;
    // The notehead record written for every note: the same fields are set
    // before each save, so one object serves the whole walk.
    FCNoteheadMod _notehead;
};
