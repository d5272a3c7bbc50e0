/*
 * Compresses a text into separate LZ4 blocks of kBlockSize bytes and restores it from front to
 * back through a Reader, which holds one restored block at a time. The constructor appends the
 * compressed blocks to one string and records where each ends. Fill restores the blocks strictly
 * in order, so a Reader only moves forward. Text reads the whole text with a new Reader.
 */
#include "kept_text.h"

#include <lz4.h>

#include <algorithm>

#include "tool_error.h"

namespace cantilexia {
namespace {

// A block of the text, compressed on its own and restored whole. LZ4's
// default mode compresses and restores several gigabytes a second, with a
// copy of a score at about 5 %.
constexpr int kBlockSize = 1 << 20;

}  // namespace

KeptText::KeptText(std::string_view text) : size_(text.size()) {
    // One buffer, sized for the worst compressed size of a full block, serves every block, so
    // compression always has room.
    std::vector<char> block(static_cast<std::size_t>(LZ4_compressBound(kBlockSize)));
    for (std::size_t start = 0; start < text.size(); start += kBlockSize) {
        // Only the last block may be shorter; for example, a text of 2.5 MiB gives blocks of 1
        // MiB, 1 MiB and 0.5 MiB.
        const int size = static_cast<int>(std::min<std::size_t>(kBlockSize, text.size() - start));
        const int packed = LZ4_compress_default(text.data() + start, block.data(), size,
                                                static_cast<int>(block.size()));
        if (packed <= 0) throw ToolError("the score could not be kept");
        compressed_.append(block.data(), static_cast<std::size_t>(packed));
        // The ends are cumulative, so block k runs from the end of block k-1 (0 for the first
        // block) to its own end.
        blockEnds_.push_back(compressed_.size());
    }
    compressed_.shrink_to_fit();
}

std::string KeptText::Text() const {
    std::string text;
    text.reserve(size_);
    Reader(*this).CopyTo(size_, text);
    return text;
}

// piece_ holds one whole restored block; no block is larger than kBlockSize, which is the capacity
// given to LZ4_decompress_safe.
KeptText::Reader::Reader(const KeptText& text) : text_(text), piece_(kBlockSize) {}

void KeptText::Reader::CopyTo(std::size_t end, std::string& out) {
    Advance(end, &out);
}

void KeptText::Reader::SkipTo(std::size_t end) {
    Advance(end, nullptr);
}

void KeptText::Reader::Advance(std::size_t end, std::string* out) {
    // An end past the text stops at the text's end; an end before the reader's place leaves the
    // reader where it is.
    end = std::min(end, text_.size_);
    while (position_ < end) {
        if (position_ >= pieceStart_ + pieceSize_) Fill();
        const std::size_t until = std::min(end, pieceStart_ + pieceSize_);
        if (out) out->append(piece_.data() + (position_ - pieceStart_), until - position_);
        position_ = until;
    }
}

void KeptText::Reader::Fill() {
    // The new piece starts where the previous one ended; both start at 0.
    pieceStart_ += pieceSize_;
    if (nextBlock_ >= text_.blockEnds_.size()) {
        throw ToolError("the kept copy of the score could not be restored");
    }
    const std::size_t begin = nextBlock_ == 0 ? 0 : text_.blockEnds_[nextBlock_ - 1];
    const std::size_t end = text_.blockEnds_[nextBlock_++];
    const int restored =
        LZ4_decompress_safe(text_.compressed_.data() + begin, piece_.data(),
                            static_cast<int>(end - begin), static_cast<int>(piece_.size()));
    if (restored <= 0) throw ToolError("the kept copy of the score could not be restored");
    pieceSize_ = static_cast<std::size_t>(restored);
}

}  // namespace cantilexia
