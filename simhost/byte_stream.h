// Little-endian byte streams, whatever the machine: the simulated host's
// document snapshots and the job files the harness exchanges with FINALE.EXE.
// A block is its 4-byte size followed by its bytes; any read past the end
// marks the reader failed, and a failed reader answers zeros and empty blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace simhost {

class ByteWriter {
  public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Integer(std::int64_t value, int width) {
        for (int i = 0; i < width; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void Bytes(const void* data, std::size_t size) {
        Integer(static_cast<std::int64_t>(size), 4);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), bytes, bytes + size);
    }
    void Text(const std::string& text) { Bytes(text.data(), text.size()); }
    void Magic(const char (&magic)[8]) {
        for (const char c : magic) out_.push_back(static_cast<std::uint8_t>(c));
    }

  private:
    std::vector<std::uint8_t>& out_;
};

class ByteReader {
  public:
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    // The next `width` bytes, sign-extended from that width.
    std::int64_t Integer(int width) {
        if (!Has(static_cast<std::size_t>(width))) return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            value |= static_cast<std::uint64_t>(bytes_[at_++]) << (8 * i);
        }
        const int unused = 64 - 8 * width;
        return unused == 0 ? static_cast<std::int64_t>(value)
                           : static_cast<std::int64_t>(value << unused) >> unused;
    }
    std::uint32_t Unsigned32() { return static_cast<std::uint32_t>(Integer(4)); }
    std::size_t Count() { return Unsigned32(); }
    std::vector<std::uint8_t> Bytes() {
        const std::size_t size = Count();
        if (!Has(size)) return {};
        std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                                      bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        return out;
    }
    // Whether the next eight bytes are `magic`; the reader fails when not.
    bool Magic(const char (&magic)[8]) {
        if (!Has(8) || std::memcmp(bytes_.data() + at_, magic, 8) != 0) {
            failed_ = true;
            return false;
        }
        at_ += 8;
        return true;
    }
    bool Failed() const { return failed_; }
    bool AtEnd() const { return at_ == bytes_.size(); }
    bool Complete() const { return !failed_ && AtEnd(); }

  private:
    bool Has(std::size_t size) {
        if (failed_ || bytes_.size() - at_ < size) failed_ = true;
        return !failed_;
    }
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

}  // namespace simhost
