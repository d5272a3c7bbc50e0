// Pictures engraved by LilyPond: SVG and PNG of the demo and of a chord-heavy
// score, the letters each SVG draws in reading order, a region's measures,
// both naming styles, and a failing LilyPond that leaves no picture behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo_document.h"
#include "engraving_support.h"
#include "lilypond_writer.h"
#include "picture_rendering.h"
#include "score_reading.h"

namespace {

using namespace engraving_test;
namespace fs = std::filesystem;

// Fixture that gives each test a freshly reset simulated host and its own empty scratch folder,
// and removes that folder again when the test ends.
class RenderingTest : public testing::Test {
  protected:
    void SetUp() override {
        // The reset comes first so that the document, hidden layers and anything an earlier test
        // in the same process left behind start empty.
        simhost::Host().Reset();
        // The folder name joins the process id with the test's name, so concurrent runs of the
        // suite and different tests never share a folder; remove_all before create_directories
        // clears anything left by a run that crashed.
        directory_ = fs::temp_directory_path() /
                     ("cantilexia-rendering-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory_);
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string PathOf(const std::string& name) const { return (directory_ / name).string(); }

    // Renders the region of the current document into the picture and
    // answers the picture's bytes.
    std::string Render(const EREGION& region, const std::string& name) {
        // The steps run in a fixed order: read the engraved score of the region from the host
        // document, leaving out its hidden layers, write that as LilyPond source, then render it
        // to the path, whose extension decides the picture kind.
        const std::string lily = engraving::WriteLilyPond(engraving::ReadEngravedScore(
            simhost::Host().Document(), region, simhost::Host().hiddenLayers));
        const engraving::RenderResult result = engraving::RenderPicture(lily, PathOf(name));
        // EXPECT rather than ASSERT so the caller still gets whatever bytes exist, with the
        // result's message explaining any failure.
        EXPECT_TRUE(result.ok) << result.message;
        return Contents(PathOf(name));
    }

    // Reads the whole file in binary mode so PNG and PDF bytes arrive unchanged; a file that is
    // missing yields an empty string.
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Nothing but the pictures the test asked for: no scratch left behind.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(directory_)) {
            names.push_back(item.path().filename().string());
        }
        // Sorting makes the list independent of directory iteration order, so tests can compare it
        // against a fixed vector.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path directory_;
};

// The eight bytes every PNG file starts with. The literal also carries a trailing NUL, so callers
// build the comparison string with an explicit length of 8.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// The letter drawn inside a head: "?" for a head without one, "H" for H,
// otherwise the letter of its name (the sharp or flat is a music glyph).
std::string LetterOf(const std::string& name) {
    // For example, "B-flat" gives "B", "H" gives "H" and "none" gives "?".
    return name == "none" ? "?" : name.substr(0, 1);
}

// Checks two things: the order of names drawn in the SVG, and that each head, keyed by its serial,
// shows the letter its name implies.
void ExpectHeads(const std::string& svg, const std::vector<std::string>& expected) {
    const std::map<int, DrawnHead> heads = DrawnHeads(svg);
    EXPECT_EQ(DrawnNames(heads), expected);
    for (const auto& [serial, head] : heads) {
        EXPECT_EQ(head.text, LetterOf(head.name)) << "note " << serial;
    }
}

TEST_F(RenderingTest, DemoAsSvgAndPng) {
    const EREGION selection = simhost::BuildDemoDocument();
    // The naming command must run on the selection before any rendering, so that the pictures show
    // the letters it wrote.
    ASSERT_EQ(Invoke(kEnglish, selection), 1u);
    const std::string svg = Render(selection, "demo.svg");
    ExpectHeads(svg, ExpectedHeads(1, 4, false, selection.startPosition, selection.endPosition));
    // The same document is rendered a second time as PNG; only its signature is checked, because
    // pixels carry no text to compare.
    const std::string png = Render(selection, "demo.png");
    EXPECT_EQ(png.substr(0, 8), std::string(kPngSignature, 8));
    // Exactly the two requested pictures remain, so rendering leaves no LilyPond scratch files in
    // the folder.
    EXPECT_EQ(Files(), (std::vector<std::string>{"demo.png", "demo.svg"}));
}

TEST_F(RenderingTest, ChordScoreAsSvgAndPngAndItsRegion) {
    BuildChordScore();
    ASSERT_EQ(Invoke(kEnglish, Region(1, 3, 1, 2)), 1u);
    ExpectHeads(Render(Region(1, 3, 1, 2), "chords.svg"), ExpectedHeads(1, 3, false));
    const std::string png = Render(Region(1, 3, 1, 2), "chords.png");
    EXPECT_EQ(png.substr(0, 8), std::string(kPngSignature, 8));

    // Measure 2 alone: its heads only, numbered as the third bar.
    const std::string region = Render(Region(2, 2, 1, 2), "measure2.svg");
    ExpectHeads(region, ExpectedHeads(2, 2, false));
    // The one-measure picture has strictly fewer heads than the three-measure one, which shows the
    // region limits what is drawn rather than the whole score being engraved.
    EXPECT_LT(DrawnHeads(region).size(), ExpectedHeads(1, 3, false).size());
}

TEST_F(RenderingTest, NorthernEuropeanDrawsHAndBWhereEnglishDrawsBAndBFlat) {
    // Each pass resets the host and rebuilds the score, so the second style never sees letters
    // written by the first; both passes overwrite the same b.svg.
    for (std::uint32_t command : {kEnglish, kNorthernEuropean}) {
        simhost::Host().Reset();
        simhost::DocumentBuilder score;
        // B-flat major: B flat from the key, then B natural.
        score.Staves({1}).Measures({0x00FE}).Font(23, "Finale Cantilexia");
        score.At(1, 1).Note(kHalf, {{0}}).Note(kHalf, {{0, 1}});
        ASSERT_EQ(Invoke(command, Region(1, 1, 1, 1)), 1u);
        // Serials 1 and 2 are the first and second notes entered.
        const std::map<int, DrawnHead> heads = DrawnHeads(Render(Region(1, 1, 1, 1), "b.svg"));
        ASSERT_EQ(heads.size(), 2u);
        // In English both heads read B and differ only by name, since the flat is a glyph; in the
        // northern style the flat note reads B and the natural reads H.
        if (command == kEnglish) {
            EXPECT_EQ(heads.at(1).name, "B-flat");
            EXPECT_EQ(heads.at(1).text, "B");
            EXPECT_EQ(heads.at(2).name, "B");
            EXPECT_EQ(heads.at(2).text, "B");
        } else {
            EXPECT_EQ(heads.at(1).name, "B");
            EXPECT_EQ(heads.at(1).text, "B");
            EXPECT_EQ(heads.at(2).name, "H");
            EXPECT_EQ(heads.at(2).text, "H");
        }
    }
}

TEST_F(RenderingTest, FailingLilyPondLeavesThePictureAsItWas) {
    const std::string picture = PathOf("kept.svg");
    // This earlier picture sits at the target path, and every failing render below must leave its
    // bytes untouched.
    std::ofstream(picture) << "the earlier picture";
    // The version line is valid but the command is undefined, so LilyPond itself fails; its error
    // text, naming the command, must reach the message.
    const engraving::RenderResult broken =
        engraving::RenderPicture("\\version \"2.24.0\"\n{ c'4 \\undefinedCommand }\n", picture);
    EXPECT_FALSE(broken.ok);
    EXPECT_NE(broken.message.find("undefinedCommand"), std::string::npos) << broken.message;
    EXPECT_NE(broken.message.find("error"), std::string::npos) << broken.message;

    const engraving::RenderResult missing =
        engraving::RenderPicture("{ c'4 }", picture, "no-such-lilypond-program");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("no-such-lilypond-program"), std::string::npos);

    // An extension other than the three listed is refused before anything is written, so no a.gif
    // appears.
    const engraving::RenderResult unknown = engraving::RenderPicture("{ c'4 }", PathOf("a.gif"));
    EXPECT_FALSE(unknown.ok);
    EXPECT_NE(unknown.message.find(".svg, .png or .pdf"), std::string::npos);

    EXPECT_EQ(Contents(picture), "the earlier picture");
    // None of the three failures left a partial picture or scratch file in the folder.
    EXPECT_EQ(Files(), std::vector<std::string>{"kept.svg"});
}

TEST_F(RenderingTest, PdfByItsExtension) {
    BuildChordScore();
    ASSERT_EQ(Invoke(kNorthernEuropean, Region(1, 1, 1, 1)), 1u);
    // The extension is matched regardless of case: ".PDF" still yields a PDF, recognised by its
    // "%PDF-" header.
    EXPECT_EQ(Render(Region(1, 1, 1, 1), "chords.PDF").substr(0, 5), "%PDF-");
    EXPECT_EQ(Files(), std::vector<std::string>{"chords.PDF"});
}

}  // namespace
