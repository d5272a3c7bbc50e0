// Reads the values a fuzz target builds its case from, front to back. Past
// the end every value reads as 0, so that any input, however short, names a
// whole case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zvfuzz {

class FuzzBytes {
  public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : std::uint8_t{0}; }
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }
    std::uint32_t Long() {
        const std::uint32_t low = Word();
        return low | (static_cast<std::uint32_t>(Word()) << 16);
    }
    bool Bit() { return (Byte() & 1) != 0; }
    // A value from `low` to `high`, both included.
    int Range(int low, int high) {
        const auto span = static_cast<unsigned>(high - low) + 1;
        return low + static_cast<int>(Word() % span);
    }
    // Mostly a small value, now and then any 16-bit one: hostile values are
    // reached without drowning the ordinary ones.
    std::int16_t SmallOrAny(int low, int high) {
        if ((Byte() & 0x0F) == 0x0F) return static_cast<std::int16_t>(Word());
        return static_cast<std::int16_t>(Range(low, high));
    }
    std::string Text(std::size_t most) {
        std::string text;
        for (std::size_t n = Byte() % (most + 1); n > 0 && at_ < size_; --n) {
            text.push_back(static_cast<char>(Byte()));
        }
        return text;
    }
    bool Empty() const { return at_ >= size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace zvfuzz
