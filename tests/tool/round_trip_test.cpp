// The processed score is the input with notehead texts added, and nothing
// else: it parses, and without the added <notehead-text> elements it is the
// input again, element for element (comments, processing instructions and
// whitespace included); the bytes outside the additions are the input's.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tool_support.h"

namespace {

using cantilexia::NamingStyle;

constexpr unsigned kEverything = pugi::parse_full | pugi::parse_ws_pcdata;

// Removes each <notehead-text> and the indentation the tool put before it.
void RemoveNoteheadTexts(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (std::string_view(child.name()) == "notehead-text") {
            const pugi::xml_node indent = child.previous_sibling();
            if (indent.type() == pugi::node_pcdata) node.remove_child(indent);
            node.remove_child(child);
        } else {
            RemoveNoteheadTexts(child);
        }
        child = next;
    }
}

// Both trees node for node: kind, name, value and attributes.
void ExpectSameTree(const pugi::xml_node& a, const pugi::xml_node& b, const std::string& path) {
    ASSERT_EQ(a.type(), b.type()) << path;
    ASSERT_STREQ(a.name(), b.name()) << path;
    EXPECT_STREQ(a.value(), b.value()) << path;
    auto attributeA = a.attributes_begin();
    auto attributeB = b.attributes_begin();
    for (; attributeA != a.attributes_end() && attributeB != b.attributes_end();
         ++attributeA, ++attributeB) {
        EXPECT_STREQ(attributeA->name(), attributeB->name()) << path;
        EXPECT_STREQ(attributeA->value(), attributeB->value()) << path;
    }
    EXPECT_TRUE(attributeA == a.attributes_end() && attributeB == b.attributes_end()) << path;
    pugi::xml_node childA = a.first_child();
    pugi::xml_node childB = b.first_child();
    int index = 0;
    for (; childA && childB; childA = childA.next_sibling(), childB = childB.next_sibling()) {
        ExpectSameTree(childA, childB,
                       path + "/" + childA.name() + "[" + std::to_string(index++) + "]");
    }
    EXPECT_TRUE(!childA && !childB) << path << ": a different number of children";
}

class RoundTripTest : public testing::TestWithParam<std::tuple<const char*, NamingStyle>> {};

TEST_P(RoundTripTest, RemovingTheNoteheadTextsGivesTheInputBack) {
    const auto [fixture, style] = GetParam();
    const std::string input = tooltest::ReadBytes(tooltest::FixturePath(fixture));
    const cantilexia::ProcessedScore processed = tooltest::Process(fixture, style);
    EXPECT_GT(processed.output.size(), input.size());

    pugi::xml_document before;
    pugi::xml_document after;
    ASSERT_TRUE(before.load_buffer(input.data(), input.size(), kEverything));
    ASSERT_TRUE(after.load_buffer(processed.output.data(), processed.output.size(), kEverything));
    RemoveNoteheadTexts(after);
    ExpectSameTree(before, after, "");
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RoundTripTest,
    testing::Combine(testing::Values("all_keys.musicxml", "accidentals_durations.musicxml"),
                     testing::Values(NamingStyle::kEnglish, NamingStyle::kNorthern)));

// Everything the parser could rewrite: a byte-order mark, CRLF line ends, a
// comment and a processing instruction around the root, entities, a note
// without indentation, and a note with a notehead text of its own.
TEST(RoundTrip, TheInputsOwnBytesStayAsTheyWere) {
    const std::string input = tooltest::ReadBytes(tooltest::FixturePath("kept_as_it_was.musicxml"));
    const cantilexia::ProcessedScore processed =
        tooltest::Process("kept_as_it_was.musicxml", NamingStyle::kEnglish);
    // Dropping each added element with the indentation before it leaves
    // exactly the input, but for the note whose own notehead text was replaced.
    std::string output = processed.output;
    std::string stripped;
    std::size_t at = 0;
    int added = 0;
    while (true) {
        const std::size_t start = output.find("<notehead-text>", at);
        if (start == std::string::npos) break;
        const std::size_t end =
            output.find("</notehead-text>", start) + std::strlen("</notehead-text>");
        std::size_t indent = start;
        while (indent > at && (output[indent - 1] == ' ' || output[indent - 1] == '\n' ||
                               output[indent - 1] == '\r')) {
            --indent;
        }
        stripped += output.substr(at, indent - at);
        at = end;
        ++added;
    }
    stripped += output.substr(at);
    std::string expected = input;
    const std::size_t own = expected.find("<notehead-text>");
    ASSERT_NE(own, std::string::npos);
    std::size_t ownIndent = own;
    while (expected[ownIndent - 1] == ' ' || expected[ownIndent - 1] == '\n' ||
           expected[ownIndent - 1] == '\r') {
        --ownIndent;
    }
    expected.erase(ownIndent, expected.find("</notehead-text>") + 16 - ownIndent);
    EXPECT_EQ(stripped, expected);
    EXPECT_GE(added, 3);
    EXPECT_EQ(processed.output.rfind("\xEF\xBB\xBF", 0), 0u);
}

// Where the new element goes and the indentation it gets, in notes whose
// children begin with text (kept by the parser as the note's own value):
// the element and its line come right after that text, and a note's own
// notehead text there goes with the text before it.
struct PlacedText {
    const char* name;
    const char* note;      // the <note> as written
    const char* expected;  // as written back
};

class NoteheadTextPlaceTest : public testing::TestWithParam<PlacedText> {};

TEST_P(NoteheadTextPlaceTest, TheElementTakesTheIndentationOfItsPlace) {
    const std::string head =
        "<?xml version=\"1.0\"?>\n<score-partwise version=\"4.0\">\n"
        "  <part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>\n"
        "  <part id=\"P1\">\n    <measure number=\"1\">\n"
        "      <attributes><divisions>1</divisions></attributes>\n      ";
    const std::string tail = "\n    </measure>\n  </part>\n</score-partwise>\n";
    const cantilexia::ProcessedScore processed = cantilexia::ProcessScore(
        cantilexia::ReadScoreBytes("placed.musicxml", head + GetParam().note + tail), {});
    EXPECT_EQ(processed.output, head + GetParam().expected + tail);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, NoteheadTextPlaceTest,
    testing::Values(
        PlacedText{"OnlyAPitch",
                   "<note>\n        <pitch><step>C</step><octave>4</octave></pitch>\n      </note>",
                   "<note>\n        <pitch><step>C</step><octave>4</octave></pitch>\n        "
                   "<notehead-text><display-text>C</display-text></notehead-text>\n      </note>"},
        PlacedText{"StaffFirst",
                   "<note>\n        <staff>1</staff>\n        "
                   "<pitch><step>C</step><octave>4</octave></pitch>\n        "
                   "<duration>1</duration>\n      </note>",
                   "<note>\n        <notehead-text><display-text>C</display-text></notehead-text>"
                   "\n        <staff>1</staff>\n        "
                   "<pitch><step>C</step><octave>4</octave></pitch>\n        "
                   "<duration>1</duration>\n      </note>"},
        PlacedText{"OwnNoteheadTextFirst",
                   "<note>\n        <notehead-text><display-text>X</display-text></notehead-text>"
                   "\n        <pitch><step>C</step><octave>4</octave></pitch>\n        "
                   "<duration>1</duration>\n      </note>",
                   "<note>\n        <pitch><step>C</step><octave>4</octave></pitch>\n        "
                   "<duration>1</duration>\n        "
                   "<notehead-text><display-text>C</display-text></notehead-text>\n      </note>"},
        // Text at the end of the note: the new element goes after it, in
        // this note and not in the next.
        PlacedText{"TextLast",
                   "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>"
                   "text</note>\n      <note><rest/><duration>1</duration></note>",
                   "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>"
                   "text<notehead-text><display-text>C</display-text></notehead-text></note>\n"
                   "      <note><rest/><duration>1</duration></note>"},
        PlacedText{"Unindented",
                   "<note><pitch><step>C</step><octave>4</octave></pitch><staff>1</staff></note>",
                   "<note><pitch><step>C</step><octave>4</octave></pitch>"
                   "<notehead-text><display-text>C</display-text></notehead-text>"
                   "<staff>1</staff></note>"}),
    [](const testing::TestParamInfo<PlacedText>& param) { return std::string(param.param.name); });

// The score's own markup is written back as it stands, however the file
// wrote it: values between single quotes (holding a double quote), spaces
// inside tags, empty elements written as one tag or as two, a comment and a
// part's end tag with a space. Only the notehead text is new.
TEST(RoundTrip, TheScoresOwnMarkupIsWrittenBackAsItStands) {
    const auto score = [](const std::string& text) {
        return "<?xml version='1.0' standalone = 'no' ?>\n<score-partwise version=\"4.0\">\n"
               "  <part-list><score-part id='P1'><part-name>Flute</part-name></score-part>"
               "</part-list>\n  <part  id = \"P1\" >\n    <measure number='1' text='\"A\"'>\n"
               "      <attributes><divisions>1</divisions></attributes>\n"
               "      <note><rest /><duration>1</duration></note>\n"
               "      <!-- <part id=\"P2\"> </part > -->\n"
               "      <note >\n        <pitch><step>C</step><octave>4</octave></pitch>\n"
               "        <duration>1</duration>\n        <tie type='start'></tie>\n" +
               text + "      </note >\n    </measure>\n  </part >\n</score-partwise>\n";
    };
    const cantilexia::ProcessedScore processed =
        cantilexia::ProcessScore(cantilexia::ReadScoreBytes("quoted.musicxml", score("")), {});
    EXPECT_EQ(processed.output,
              score("        <notehead-text><display-text>C</display-text></notehead-text>\n"));
}

// A compressed score gives the same output as the score it holds.
TEST(RoundTrip, CompressedScoreIsReadThroughItsContainer) {
    const std::string score = tooltest::ReadBytes(tooltest::FixturePath("all_keys.musicxml"));
    const std::string container =
        "<?xml version=\"1.0\"?>\n<container><rootfiles>"
        "<rootfile full-path=\"META-INF/other.xml\" media-type=\"application/xml\"/>"
        "<rootfile full-path=\"music/keys.musicxml\" "
        "media-type=\"application/vnd.recordare.musicxml+xml\"/></rootfiles></container>\n";
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "cantilexia_round_trip.mxl";
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] :
         {std::pair<const char*, const std::string*>{"META-INF/container.xml", &container},
          {"music/keys.musicxml", &score}}) {
        zip_source_t* source = zip_source_buffer(archive, bytes->data(), bytes->size(), 0);
        ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);

    cantilexia::ProcessRequest request;
    const cantilexia::ProcessedScore fromArchive =
        cantilexia::ProcessScore(cantilexia::ReadScoreFile(path.string()), request);
    const cantilexia::ProcessedScore plain =
        tooltest::Process("all_keys.musicxml", NamingStyle::kEnglish);
    EXPECT_EQ(fromArchive.output, plain.output);
    EXPECT_NE(fromArchive.score.name.find("music/keys.musicxml"), std::string::npos);
    std::filesystem::remove(path);
}

}  // namespace
