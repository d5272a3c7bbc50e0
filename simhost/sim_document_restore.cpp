// Reading a document back from its snapshot (the layout Snapshot writes).
#include <cstring>
#include <optional>

#include "byte_stream.h"
#include "sim_document.h"

namespace simhost {
namespace {

template <typename T>
std::optional<std::vector<T>> ArrayOf(const std::vector<std::uint8_t>& bytes) {
    // A length that is not a multiple of sizeof(T) is refused; 6 bytes read as int16_t give 3
    // values.
    if (bytes.size() % sizeof(T) != 0) return std::nullopt;
    std::vector<T> out(bytes.size() / sizeof(T));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

}  // namespace

// Sections come in order (records, staff lists, entries, fonts), each preceded by its count. Any
// failure resets the document to empty, so a caller never sees a partial restore.
bool SimDocument::Restore(const std::vector<std::uint8_t>& snapshot) {
    *this = SimDocument();
    // Fonts are cleared too, so only the snapshot's fonts remain.
    fonts_.clear();
    ByteReader read(snapshot);
    // Each loop stops once the reader fails; the final check then rejects the snapshot.
    for (std::size_t n = read.Count(); n > 0 && !read.Failed(); --n) {
        RecordKey key;
        key.tag = static_cast<std::uint32_t>(read.Integer(4));
        for (auto& field : key.fields) {
            const std::int64_t value = read.Integer(8);
            // No layout reads a field wider than 32 bits.
            if (value != static_cast<std::int32_t>(value)) return (*this = SimDocument(), false);
            field = static_cast<std::int32_t>(value);
        }
        records_.Put(key, read.Bytes());
    }
    for (std::size_t n = read.Count(); n > 0 && !read.Failed(); --n) {
        const auto list = static_cast<std::uint16_t>(read.Integer(2));
        const auto staves = ArrayOf<std::int16_t>(read.Bytes());
        if (!staves) return (*this = SimDocument(), false);
        SetStaffList(list, *staves);
    }
    for (std::size_t n = read.Count(); n > 0 && !read.Failed(); --n) {
        CellLayer where;
        where.staff = static_cast<std::int16_t>(read.Integer(2));
        where.measure = static_cast<std::int16_t>(read.Integer(2));
        where.layer = static_cast<std::int16_t>(read.Integer(2));
        auto entries = ArrayOf<EXENTRY>(read.Bytes());
        std::string problem;
        if (!entries || !StoreEntries(where, std::move(*entries), problem)) {
            return (*this = SimDocument(), false);
        }
    }
    for (std::size_t n = read.Count(); n > 0 && !read.Failed(); --n) {
        const auto number = static_cast<std::int16_t>(read.Integer(2));
        const std::vector<std::uint8_t> name = read.Bytes();
        fonts_[number] = std::string(name.begin(), name.end());
    }
    // Trailing bytes after the fonts also make the restore fail.
    if (read.Failed() || !read.AtEnd()) {
        *this = SimDocument();
        return false;
    }
    return true;
}

}  // namespace simhost
