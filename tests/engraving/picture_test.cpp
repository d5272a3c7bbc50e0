// Pictures of processed scores: LilyPond's converter with letter-name heads,
// then LilyPond. Every processed note is drawn with the head its notehead
// record names, and failures of either program are reported, not hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_score.h"
#include "engraving_support.h"
#include "picture_rendering.h"
#include "score_picture.h"
#include "score_processing.h"
#include "tool_error.h"

namespace {

using namespace engraving_test;

cantilexia::ProcessedScore ProcessDemo(cantilexia::NamingStyle style) {
    cantilexia::ProcessRequest request;
    request.style = style;
    return cantilexia::ProcessScore(cantilexia::DemoScore(), request);
}

// Every note with a letter-name head is drawn once, with the head its
// record names and that head's letter inside.
void ExpectHeadsOfRecords(const cantilexia::ProcessedScore& processed, const std::string& svg) {
    const std::map<std::size_t, DrawnHead> drawn = DrawnHeads(svg);
    std::size_t expected = 0;
    for (const cantilexia::NoteResult& result : processed.results) {
        const std::string head = RecordedHead(result);
        if (head.empty()) {
            EXPECT_EQ(drawn.count(result.note), 0u) << "note " << result.note;
            continue;
        }
        ++expected;
        const auto found = drawn.find(result.note);
        ASSERT_NE(found, drawn.end()) << "note " << result.note << " not drawn";
        EXPECT_EQ(found->second.name, head) << "note " << result.note;
        EXPECT_EQ(found->second.text, LetterOf(head)) << "note " << result.note;
    }
    EXPECT_EQ(drawn.size(), expected);
    EXPECT_GT(expected, 0u);
}

TEST(Picture, TheDemoIsDrawnWithTheHeadsOfItsRecordsInBothStyles) {
    for (const auto style :
         {cantilexia::NamingStyle::kEnglish, cantilexia::NamingStyle::kNorthern}) {
        cantilexia::ProcessedScore processed = ProcessDemo(style);
        const std::vector<cantilexia::OutputFile> files =
            cantilexia::RenderProcessedScore(processed, {.path = "demo.svg"});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].path, "demo.svg");
        ExpectHeadsOfRecords(processed, files[0].bytes);
    }
}

TEST(Picture, AFailingLilyPondGivesItsMessageAndNoPicture) {
    cantilexia::ProcessedScore processed = ProcessDemo(cantilexia::NamingStyle::kEnglish);
    engraving::EngravingPrograms programs;
    programs.lilypond = "false";
    const engraving::RenderResult result = engraving::RenderPictures(
        cantilexia::SerializeForPicture(processed.score, processed.results, processed.region), {},
        programs);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("LilyPond could not engrave"), std::string::npos)
        << result.message;
    EXPECT_TRUE(result.pages.empty());
}

}  // namespace
