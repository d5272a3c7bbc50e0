// Removing the host's inline formatting tags from a string. A tag runs from a
// caret to the first ')' after it (parentheses do not nest); a doubled caret
// is one literal caret; a tag never closed runs to the end of the text.
#include "tessellane_text.h"

namespace {

constexpr std::uint16_t kTagStart = 0x5E;  // '^'
constexpr std::uint16_t kTagEnd = 0x29;    // ')'

}  // namespace

void FCString::TrimEnigmaTags() {
    if (_length <= 0) return;
    const auto length = static_cast<std::size_t>(_length);
    auto kept = std::make_unique<std::uint16_t[]>(length);
    std::size_t keptLength = 0;
    bool insideTag = false;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint16_t unit = _units[i];
        if (insideTag) {
            if (unit == kTagEnd) insideTag = false;
        } else if (unit != kTagStart) {
            kept[keptLength++] = unit;
        } else if (i + 1 < length && _units[i + 1] == kTagStart) {
            kept[keptLength++] = kTagStart;
            ++i;
        } else {
            insideTag = true;
        }
    }
    _length = static_cast<std::int32_t>(keptLength);
    // An empty text holds no buffer, as after SetCString.
    if (keptLength == 0) kept.reset();
    _units = std::move(kept);
}
