#include "kept_text.h"

#include <zstd.h>

#include <algorithm>

#include "tool_error.h"

namespace cantilexia {
namespace {

// The fastest of the library's regular levels: it compresses and restores
// several hundred megabytes a second, with a copy of a score at about 2 %.
constexpr int kCompressionLevel = 1;

// The reader's piece: the library's own block size, which it restores whole.
const std::size_t kPieceSize = ZSTD_DStreamOutSize();

}  // namespace

KeptText::KeptText(std::string_view text) : size_(text.size()) {
    compressed_.resize(ZSTD_compressBound(text.size()));
    const std::size_t written = ZSTD_compress(compressed_.data(), compressed_.size(), text.data(),
                                              text.size(), kCompressionLevel);
    if (ZSTD_isError(written)) {
        throw ToolError(std::string("the score could not be kept: ") + ZSTD_getErrorName(written));
    }
    compressed_.resize(written);
    compressed_.shrink_to_fit();
}

std::string KeptText::Text() const {
    std::string text;
    text.reserve(size_);
    Reader(*this).CopyTo(size_, text);
    return text;
}

KeptText::Reader::Reader(const KeptText& text)
    : text_(text), context_(ZSTD_createDCtx()), piece_(kPieceSize) {
    if (context_ == nullptr) throw ToolError("the kept copy of the score could not be read");
}

KeptText::Reader::~Reader() {
    ZSTD_freeDCtx(context_);
}

void KeptText::Reader::CopyTo(std::size_t end, std::string& out) {
    Advance(end, &out);
}

void KeptText::Reader::SkipTo(std::size_t end) {
    Advance(end, nullptr);
}

void KeptText::Reader::Advance(std::size_t end, std::string* out) {
    end = std::min(end, text_.size_);
    while (position_ < end) {
        if (position_ >= pieceStart_ + pieceSize_) Fill();
        const std::size_t until = std::min(end, pieceStart_ + pieceSize_);
        if (out) out->append(piece_.data() + (position_ - pieceStart_), until - position_);
        position_ = until;
    }
}

void KeptText::Reader::Fill() {
    pieceStart_ += pieceSize_;
    ZSTD_outBuffer output{piece_.data(), piece_.size(), 0};
    while (output.pos == 0) {
        ZSTD_inBuffer input{text_.compressed_.data(), text_.compressed_.size(), consumed_};
        const std::size_t result = ZSTD_decompressStream(context_, &output, &input);
        const bool stuck = output.pos == 0 && input.pos == consumed_;
        consumed_ = input.pos;
        if (ZSTD_isError(result) || stuck) {
            throw ToolError("the kept copy of the score could not be restored");
        }
    }
    pieceSize_ = output.pos;
}

}  // namespace cantilexia
