// A text kept compressed while it is not needed: the score as written, which
// the export writes out again with the notehead texts spliced in, reading it
// from start to end a piece at a time. Scores are highly repetitive, so the
// copy costs a few per cent of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cantilexia {

class KeptText {
  public:
    KeptText() = default;
    explicit KeptText(std::string_view text);

    // The text as it was given.
    std::string Text() const;
    std::size_t Size() const { return size_; }
    // What the compressed copy takes.
    std::size_t KeptBytes() const { return compressed_.size(); }

    // Reads the text from its start, holding a piece of it at a time.
    class Reader {
      public:
        explicit Reader(const KeptText& text);

        // Appends the text from the reader's place up to `end` to `out`, and
        // moves there.
        void CopyTo(std::size_t end, std::string& out);
        // Moves to `end` without copying.
        void SkipTo(std::size_t end);

      private:
        // Moves to `end`, appending what it passes to `out` unless null.
        void Advance(std::size_t end, std::string* out);
        // Restores the next piece of the text.
        void Fill();

        const KeptText& text_;
        std::size_t nextBlock_ = 0;
        std::vector<char> piece_;  // the text from pieceStart_ on
        std::size_t pieceStart_ = 0;
        std::size_t pieceSize_ = 0;
        std::size_t position_ = 0;
    };

  private:
    // The text is compressed in blocks of a fixed size, each on its own.
    std::string compressed_;
    std::vector<std::size_t> blockEnds_;  // where each block ends in `compressed_`
    std::size_t size_ = 0;
};

}  // namespace cantilexia
