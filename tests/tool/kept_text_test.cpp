// The score's text kept compressed: every size and every way of reading it
// back gives the very bytes given, across the blocks it is kept in.
#include "kept_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

// Text that repeats like a score but differs at every line.
std::string ScoreLike(std::size_t size) {
    std::string text;
    text.reserve(size);
    for (std::size_t line = 0; text.size() < size; ++line) {
        text += "  <note><pitch><step>C</step><octave>" + std::to_string(line) +
                "</octave></pitch></note>\n";
    }
    text.resize(size);
    return text;
}

TEST(KeptText, GivesBackEverySizeWhole) {
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 5}) {
        const std::string text = ScoreLike(size);
        const cantilexia::KeptText kept(text);
        EXPECT_EQ(kept.Size(), size);
        EXPECT_EQ(kept.Text(), text) << size << " bytes";
        if (size > 1000) {
            EXPECT_LT(kept.KeptBytes(), size / 4) << size << " bytes";
        }
    }
}

TEST(KeptText, ReadsPiecesAndSkipsAcrossBlocks) {
    const std::string text = ScoreLike(3 * kBlock + 5);
    const cantilexia::KeptText kept(text);
    cantilexia::KeptText::Reader reader(kept);
    std::string read;
    reader.CopyTo(10, read);
    reader.SkipTo(kBlock - 3);              // into the first block's end
    reader.CopyTo(kBlock + 4, read);        // over a block's edge
    reader.SkipTo(3 * kBlock + 1);          // over a whole block
    reader.CopyTo(text.size() + 50, read);  // past the end: up to the end
    EXPECT_EQ(read, text.substr(0, 10) + text.substr(kBlock - 3, 7) + text.substr(3 * kBlock + 1));
}

}  // namespace
