// Bit-flag helpers for host record fields.
#include "tessellane_core.h"

// Sets the mask's bits when state is true and clears them otherwise, leaving all other bits as
// they are; a null word is ignored.
void __FCBase::Set16BitFlag(std::uint16_t* word, std::uint16_t mask, bool state) {
    if (word == nullptr) return;
    *word = static_cast<std::uint16_t>(state ? (*word | mask) : (*word & ~mask));
}

void __FCBase::Set32BitFlag(std::uint32_t* word, std::uint32_t mask, bool state) {
    if (word == nullptr) return;
    *word = state ? (*word | mask) : (*word & ~mask);
}
