// The framework's string: single-byte text widened to 16-bit code units and
// narrowed back.
#include <cstring>

#include "tessellane_text.h"

namespace {

// Bytes widen by sign extension, whatever the signedness of char.
std::uint16_t WidenByte(char byte) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(byte)));
}

}  // namespace

void FCString::SetCString(const char* text) {
    _units.reset();
    _length = 0;
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length == 0) return;
    _units = std::make_unique<std::uint16_t[]>(length);
    for (std::size_t i = 0; i < length; ++i) _units[i] = WidenByte(text[i]);
    _length = static_cast<std::int32_t>(length);
}

const char* FCString::GetCString() {
    const auto length = static_cast<std::size_t>(_length);
    _textCache = std::make_unique<char[]>(length + 1);
    for (std::size_t i = 0; i < length; ++i) {
        _textCache[i] = static_cast<char>(static_cast<std::uint8_t>(_units[i] & 0xFF));
    }
    _textCache[length] = '\0';
    return _textCache.get();
}

bool FCString::CharacterEquals(int index, std::uint16_t character) const {
    if (index < 0 || index >= _length) return false;
    return _units[static_cast<std::size_t>(index)] == character;
}
