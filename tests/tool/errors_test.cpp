// The program on bad inputs: each kind gives a clear message naming the file
// (and the line where there is one), a non-zero exit status, and no output
// file; an output file that was there before stays as it was.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tool_support.h"

namespace {

namespace fs = std::filesystem;

using tooltest::Outcome;

// Each test gets its own folder; Write and WriteArchive put their inputs in it.
class ProgramTest : public tooltest::FolderTest {
  protected:
    ProgramTest() : FolderTest("cantilexia_errors_") {}

    // Writes the bytes in binary mode, so they reach the file without line-ending translation, and
    // returns the path.
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Builds a zip with libzip. zip_source_buffer is given 0, so it does not take ownership of the
    // bytes. They must stay alive until zip_close, where the data is read; the entries parameter
    // outlives that call. ZIP_TRUNCATE replaces an existing archive of that name.
    fs::path WriteArchive(const std::string& name,
                          const std::vector<std::pair<std::string, std::string>>& entries) {
        const fs::path path = dir_ / name;
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(archive, nullptr);
        for (const auto& [entry, bytes] : entries) {
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            zip_file_add(archive, entry.c_str(), source, ZIP_FL_OVERWRITE);
        }
        EXPECT_EQ(zip_close(archive), 0);
        return path;
    }
};

constexpr const char* kScoreStart =
    "<?xml version=\"1.0\"?>\n<score-partwise version=\"4.0\">\n"
    "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>\n"
    "<part id=\"P1\">\n";

std::string Score(const std::string& measures) {
    return kScoreStart + measures + "</part>\n</score-partwise>\n";
}

// One quarter-note C4 of duration 1 in the given voice. extra goes right after <note>, for example
// <chord/>.
std::string Note(const std::string& voice, const std::string& extra = "") {
    return "<note>" + extra +
           "<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><voice>" + voice +
           "</voice><type>quarter</type></note>\n";
}

const std::string kOneMeasure =
    Score("<measure number=\"1\"><attributes><divisions>1</divisions></attributes>\n" + Note("1") +
          "</measure>\n");

struct BadInput {
    const char* name;
    std::string file;  // "": no such file
    std::string bytes;
    std::string options;
    std::vector<std::string> said;  // parts of the message
};

TEST_F(ProgramTest, EachBadInputGivesItsMessageAndNoOutput) {
    // Each backup of duration 1 rewinds to the start of the measure, so five notes stack on one
    // staff in voices 1, 2, 3, 4 and x. The message must name the fifth, voice x.
    const std::string fiveVoices =
        Score("<measure number=\"1\"><attributes><divisions>1</divisions></attributes>\n" +
              Note("1") + "<backup><duration>1</duration></backup>" + Note("2") +
              "<backup><duration>1</duration></backup>" + Note("3") +
              "<backup><duration>1</duration></backup>" + Note("4") +
              "<backup><duration>1</duration></backup>\n" + Note("x") + "</measure>\n");
    // One note plus twelve chord notes makes a chord of thirteen, one more than the limit in the
    // expected message.
    std::string bigChord =
        "<measure number=\"1\"><attributes><divisions>1</divisions></attributes>\n" + Note("1");
    for (int k = 0; k < 12; ++k) bigChord += Note("1", "<chord/>");
    const std::vector<BadInput> cases = {
        {"missing file", "", "", "", {"no-such-score.musicxml", "cannot open"}},
        {"a folder without --out-dir", "folder.musicxml", "", "", {"folder.musicxml", "--out-dir"}},
        {"malformed XML",
         "broken.musicxml",
         "<?xml version=\"1.0\"?>\n<score-partwise>\n<part>\n</score-partwise>\n",
         "",
         {"broken.musicxml:4:", "malformed XML"}},
        {"not MusicXML",
         "page.xml",
         "<?xml version=\"1.0\"?>\n<html><body/></html>\n",
         "",
         {"page.xml", "not a MusicXML score", "<html>"}},
        {"empty file", "empty.musicxml", "", "", {"empty.musicxml", "malformed XML"}},
        {"timewise score",
         "timewise.musicxml",
         "<?xml version=\"1.0\"?>\n\n<score-timewise/>\n",
         "",
         {"timewise.musicxml:3:", "unsupported", "timewise"}},
        {"five voices on a staff",
         "voices.musicxml",
         fiveVoices,
         "",
         {"voices.musicxml:", "unsupported", "more than 4 voices", "voice x"}},
        {"a chord of thirteen notes",
         "chord.musicxml",
         Score(bigChord + "</measure>\n"),
         "",
         {"chord.musicxml:", "unsupported", "more than 12 notes"}},
        {"measures outside the score",
         "small.musicxml",
         kOneMeasure,
         "--measures 1-2",
         {"small.musicxml", "selection outside the score", "no measure numbered 2",
          "numbered 1 to 1"}},
        {"staves outside the score",
         "small.musicxml",
         kOneMeasure,
         "--staves 2-2",
         {"small.musicxml", "selection outside the score", "staves 2-2"}},
        {"a measure number the score lacks",
         "small.musicxml",
         kOneMeasure,
         "--measures 1-0",
         {"reversed range"}},
        {"measures the wrong way round",
         "two.musicxml",
         Score("<measure number=\"1\"><attributes><divisions>1</divisions></attributes>\n" +
               Note("1") + "</measure>\n<measure number=\"2\">" + Note("1") + "</measure>\n"),
         "--measures 2-1",
         {"two.musicxml", "reversed range", "measure 1 comes before measure 2"}},
        {"a note on a staff its part lacks",
         "staff.musicxml",
         Score("<measure><attributes><divisions>1</divisions></attributes>\n" +
               Note("1", "").replace(0, 6, "<note><staff>3</staff>") + "</measure>\n"),
         "",
         {"staff.musicxml:6:", "staff 3"}},
    };
    for (const BadInput& bad : cases) {
        SCOPED_TRACE(bad.name);
        // The default path is never created, so an empty file field gives a missing input. The
        // folder case makes a directory with a score's name instead of writing a file.
        fs::path input = dir_ / "no-such-score.musicxml";
        if (!bad.file.empty()) {
            if (bad.name == std::string("a folder without --out-dir")) {
                input = dir_ / bad.file;
                fs::create_directories(input);
            } else {
                input = Write(bad.file, bad.bytes);
            }
        }
        const fs::path output = dir_ / "out.musicxml";
        const Outcome outcome =
            Run("apply " + input.string() + " -o " + output.string() + " " + bad.options);
        EXPECT_NE(outcome.status, 0);
        // Every bad input must end with no output file, nothing on standard output, and a message
        // starting with the program's name.
        EXPECT_FALSE(fs::exists(output));
        EXPECT_TRUE(outcome.out.empty());
        EXPECT_EQ(outcome.err.rfind("cantilexia: ", 0), 0u) << outcome.err;
        for (const std::string& part : bad.said) {
            EXPECT_NE(outcome.err.find(part), std::string::npos)
                << "\"" << part << "\" in " << outcome.err;
        }
        // No file left beside the output either.
        for (const auto& entry : fs::directory_iterator(dir_)) {
            // No partial or temporary file whose name holds the output's name may remain in the
            // folder either.
            EXPECT_EQ(entry.path().string().find("out.musicxml"), std::string::npos)
                << entry.path();
        }
    }
}

// The container names score.xml. The cases take away the container, the score it names, or its
// root file, and the last one is a file that starts with the zip signature but is not an archive.
TEST_F(ProgramTest, ArchivesWithoutAScore) {
    const std::string container =
        "<container><rootfiles><rootfile full-path=\"score.xml\"/></rootfiles></container>";
    const struct {
        const char* name;
        fs::path file;
        std::string said;
    } cases[] = {
        {"no container", WriteArchive("bare.mxl", {{"score.xml", kOneMeasure}}),
         "no META-INF/container.xml"},
        {"the named score is missing",
         WriteArchive("hollow.mxl", {{"META-INF/container.xml", container}}), "has no score.xml"},
        {"no root file", WriteArchive("empty.mxl", {{"META-INF/container.xml", "<container/>"}}),
         "names no MusicXML score"},
        {"not an archive", Write("torn.mxl", std::string("PK\x03\x04", 4) + "not really"),
         "not a readable compressed MusicXML file"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        const fs::path output = dir_ / "out.musicxml";
        const Outcome outcome = Run("apply " + bad.file.string() + " -o " + output.string());
        EXPECT_NE(outcome.status, 0);
        EXPECT_FALSE(fs::exists(output));
        // The message must name the archive's file name together with its reason.
        EXPECT_NE(outcome.err.find(bad.file.filename().string()), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(bad.said), std::string::npos) << outcome.err;
    }
}

// The input fails as "not a MusicXML score", and the existing output keeps its old bytes.
TEST_F(ProgramTest, AFailedRunLeavesAnExistingOutputAsItWas) {
    const fs::path output = Write("out.musicxml", "the previous result");
    const Outcome outcome =
        Run("apply " + Write("page.xml", "<html/>").string() + " -o " + output.string());
    EXPECT_NE(outcome.status, 0);
    EXPECT_EQ(tooltest::ReadBytes(output.string()), "the previous result");
}

// With -o the score goes to the file and the summary to standard error, leaving standard output
// empty. Without -o the same bytes go to standard output, and the table appears only when --report
// asks for it.
TEST_F(ProgramTest, WritesTheScoreToAFileOrStandardOutputAndTheSummaryToStandardError) {
    const fs::path input = Write("small.musicxml", kOneMeasure);
    const fs::path output = dir_ / "out.musicxml";
    const Outcome toFile = Run("apply " + input.string() + " -o " + output.string() + " --report");
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_TRUE(toFile.out.empty());
    const std::string written = tooltest::ReadBytes(output.string());
    EXPECT_NE(written.find("<notehead-text><display-text>C</display-text></notehead-text>"),
              std::string::npos);
    EXPECT_NE(toFile.err.find("notes changed: 1"), std::string::npos) << toFile.err;
    EXPECT_NE(toFile.err.find("0xFF67 short"), std::string::npos) << toFile.err;  // the table

    const Outcome toStdout = Run("apply " + input.string());
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.out, written);
    EXPECT_EQ(toStdout.err.find("0xFF67"), std::string::npos);  // no table unasked
}

// Help and version exit 0 and print to standard output. Usage errors exit 2 with a prefixed
// message: no command, apply without an input, an unknown style, an open range "3-" and an unknown
// command.
TEST_F(ProgramTest, HelpVersionAndUsageErrors) {
    const Outcome help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("apply"), std::string::npos);
    const Outcome applyHelp = Run("apply --help");
    EXPECT_EQ(applyHelp.status, 0);
    EXPECT_NE(applyHelp.out.find("--measures"), std::string::npos);
    const Outcome version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("cantilexia"), std::string::npos);
    for (const char* wrong : {"", "apply", "apply x.musicxml --style french",
                              "apply x.musicxml --measures 3-", "fly"}) {
        SCOPED_TRACE(wrong);
        const Outcome outcome = Run(wrong);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_FALSE(outcome.err.empty());
        EXPECT_EQ(outcome.err.rfind("cantilexia: ", 0), 0u) << outcome.err;
    }
}

// For each naming style, the demo's standard output must parse as XML holding notehead-text under
// notes, and standard error must mention the demo score.
TEST_F(ProgramTest, DemoRunsBothStyles) {
    for (const char* style : {"english", "northern"}) {
        const Outcome demo = Run(std::string("demo --style ") + style);
        EXPECT_EQ(demo.status, 0) << demo.err;
        pugi::xml_document document;
        tooltest::Parse(document, demo.out);
        EXPECT_FALSE(document.select_nodes("//note/notehead-text").empty());
        EXPECT_NE(demo.err.find("demo score"), std::string::npos);
    }
}

}  // namespace
