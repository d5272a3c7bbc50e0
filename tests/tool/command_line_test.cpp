// The command line: option values the host cannot hold are refused rather
// than wrapped, every message carries the program's name, -q and -v, the
// report in the score's own terms for the region only, and batches over
// folders of mixed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "score_file.h"
#include "tool_support.h"

namespace {

namespace fs = std::filesystem;
using tooltest::Outcome;

// Used only by the terminal test, which starts the program through script instead of through Run.
const std::string kProgram = ZV_CANTILEXIA_PROGRAM;

// Path and dir_, used below, come from FolderTest; the prefix passed here names this test's
// folder.
class CommandLineTest : public tooltest::FolderTest {
  protected:
    CommandLineTest() : FolderTest("cantilexia_command_line_") {}
};

const std::string kKeys = tooltest::FixturePath("all_keys.musicxml");

// Each case must be refused while the options are read. That means status 2, a message starting
// with the program's name and holding the phrase, and no output written. The end of the test shows
// 2097151.5 is accepted while 2097152 is refused, which sets the boundary the range cases test.
TEST_F(CommandLineTest, OptionValuesOutsideTheirRangeAreRefused) {
    const struct {
        const char* options;
        const char* said;
    } cases[] = {
        {"--end-position 4194304", "--end-position 4194304: beyond the host's range"},
        {"--start-position 3000000", "--start-position 3000000: beyond the host's range"},
        {"--end-position 2097152", "beyond the host's range"},
        {"--start-position nan", "not a finite number"},
        {"--end-position inf", "not a finite number"},
        {"--start-position 1e300", "beyond the host's range"},
        {"--start-position -1", "cannot be negative"},
        {"--start-position two", "not a number of quarter notes"},
        {"--staves 3-2", "--staves 3-2: a reversed range"},
        {"--style french", "--style"},
        {"--max-size lots", "--max-size"},
        {"-q -v", "choose one"},
        {"--no-such-option", "no-such-option"},
    };
    // SCOPED_TRACE tags any failure in this pass with the options that caused it.
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.options);
        const Outcome outcome =
            Run("apply " + kKeys + " -o " + Path("out").string() + " " + bad.options);
        EXPECT_EQ(outcome.status, 2);
        // rfind with position 0 only matches at the start, so this checks a prefix, not just any
        // occurrence.
        EXPECT_EQ(outcome.err.rfind("cantilexia: ", 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(bad.said), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::exists(Path("out")));
    }
    // Measures are named by the score's own numbers, so a reversed range is
    // known once the score is read.
    const Outcome reversed =
        Run("apply " + kKeys + " -o " + Path("out").string() + " --measures 8-1");
    // Status 1 rather than 2: the refusal comes from the score's contents after reading, unlike
    // the usage errors above, and it still writes no output.
    EXPECT_EQ(reversed.status, 1);
    EXPECT_NE(reversed.err.find("reversed range: measure 1 comes before measure 8"),
              std::string::npos)
        << reversed.err;
    EXPECT_FALSE(fs::exists(Path("out")));
    // The largest position the host holds is taken.
    EXPECT_EQ(Run("apply " + kKeys + " -o /dev/null --end-position 2097151.5").status, 0);
}

// A start past the measure's end is only a warning: the run still exits 0. -q silences standard
// error entirely, and -v adds a line naming the file written.
TEST_F(CommandLineTest, WarningsForARegionWithoutNotes) {
    // The first measure of the fixture is 4/4; beat 9 lies past its end.
    const Outcome late = Run("apply " + kKeys + " -o /dev/null --measures 1 --start-position 9");
    EXPECT_EQ(late.status, 0);
    EXPECT_NE(late.err.find("cantilexia: warning: --start-position 9 lies at or past the end of "
                            "measure 1 (4 quarter notes long)"),
              std::string::npos)
        << late.err;
    EXPECT_NE(late.err.find("cantilexia: warning: "), std::string::npos);
    EXPECT_NE(late.err.find("the region holds no notes to name"), std::string::npos) << late.err;
    const Outcome quiet =
        Run("apply " + kKeys + " -o /dev/null --measures 1 --start-position 9 -q");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    // The output is a real file here, so the -v message can be matched against its full path.
    const Outcome verbose = Run("apply " + kKeys + " -o " + Path("out.musicxml").string() + " -v");
    EXPECT_NE(verbose.err.find("cantilexia: wrote " + Path("out.musicxml").string()),
              std::string::npos)
        << verbose.err;
}

// The report lists the region's notes only, by the score's own measure
// numbers (the fixture begins with an upbeat numbered 0), with beats and
// note values; its counts are the region's.
TEST_F(CommandLineTest, TheReportSpeaksOfTheRegionInMusicalTerms) {
    // Measures 0-0 select the upbeat alone.
    const Outcome outcome = Run("apply " + tooltest::FixturePath("kept_as_it_was.musicxml") +
                                " -o /dev/null --measures 0-0 --report");
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> rows;
    // The heading is the first line. The loop then takes the following lines that start with "0"
    // as the rows of measure 0 and stops at the first line that does not.
    std::size_t at = outcome.err.find('\n') + 1;  // after the heading
    while (at < outcome.err.size() && outcome.err.compare(at, 1, "0") == 0) {
        const std::size_t end = outcome.err.find('\n', at);
        rows.push_back(outcome.err.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_FALSE(rows.empty()) << outcome.err;
    // No row of measure 0 may appear under an "outside the region" line.
    EXPECT_EQ(outcome.err.find("outside the region\n0"), std::string::npos);
    // A line beginning "1 " would be a row of the second measure, which lies outside the region.
    EXPECT_EQ(outcome.err.find("\n1 "), std::string::npos) << "a row of measure 1 (the second)";
    EXPECT_NE(rows.front().find("quarter"), std::string::npos) << rows.front();
    EXPECT_NE(outcome.err.find("measures 0-0"), std::string::npos) << outcome.err;
    // The report may not show the value 2048, which the expectation's message calls an internal
    // unit.
    EXPECT_EQ(outcome.err.find("2048"), std::string::npos) << "no internal units";
}

// The rests counted are the region's.
TEST_F(CommandLineTest, CountsAreTheRegions) {
    // Reads the number after "rests skipped: " (15 characters long). It gives -1 when the line is
    // absent, which makes the sum check below fail.
    const auto restsOf = [&](const std::string& options) {
        const Outcome outcome =
            Run("apply " + tooltest::FixturePath("accidentals_durations.musicxml") +
                " -o /dev/null " + options);
        const std::size_t at = outcome.err.find("rests skipped: ");
        return at == std::string::npos ? -1 : std::stoi(outcome.err.substr(at + 15));
    };
    const int all = restsOf("");
    ASSERT_GT(all, 0);
    const int first = restsOf("--measures 1-1");
    // The split into measure 1 and measures 2 to measureCount relies on the fixture numbering its
    // measures from 1 to measureCount.
    const int rest = restsOf("--measures 2-" +
                             std::to_string(tooltest::Process("accidentals_durations.musicxml",
                                                              cantilexia::NamingStyle::kEnglish)
                                                .score.measureCount));
    // The two parts must add up to the whole: each rest is counted once, and only inside its
    // region.
    EXPECT_EQ(first + rest, all);
}

// A folder of mixed files: the good ones are processed (an .mxl into an
// .mxl), the broken ones reported, and the batch exits non-zero; a second
// run writes the same bytes.
TEST_F(CommandLineTest, ABatchOverAFolderOfMixedFiles) {
    // The folder holds four good scores, two broken ones and a text file. A missing file is also
    // named on the command line. The closing table's seven files are the four written plus the
    // three failures checked below, so notes.txt counts as neither.
    const fs::path in = Path("in");
    fs::create_directories(in / "deeper");
    fs::copy_file(kKeys, in / "keys.musicxml");
    // The upper-case .XML extension keeps its case in the output name durations-letters.XML.
    fs::copy_file(tooltest::FixturePath("accidentals_durations.musicxml"), in / "durations.XML");
    // The archive wraps the latin1 fixture, so the batch must read an .mxl and write one back; its
    // output must start with the zip signature.
    tooltest::WriteBytes(
        in / "packed.mxl",
        cantilexia::WriteScoreArchive(
            "packed.musicxml", tooltest::ReadBytes(tooltest::FixturePath("latin1.musicxml"))));
    tooltest::WriteBytes(in / "broken.musicxml", "<?xml version=\"1.0\"?>\n<score-partwise>\n");
    tooltest::WriteBytes(in / "page.xml", "<html/>");
    tooltest::WriteBytes(in / "notes.txt", "not a score");
    fs::copy_file(tooltest::FixturePath("theoretical_keys.musicxml"),
                  in / "deeper" / "deep.musicxml");

    std::map<std::string, std::string> firstRun;
    // Two runs into separate folders with three jobs each must write identical bytes, whatever
    // order the jobs finish in.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const fs::path out = Path("out" + std::to_string(run));
        const Outcome outcome =
            Run("apply " + in.string() + " " + Path("missing.musicxml").string() + " --out-dir " +
                out.string() + " --recursive --jobs 3");
        // One failed input is enough to make the whole batch exit with status 1, even though the
        // good files are still written.
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find("cantilexia: failed: " + Path("missing.musicxml").string() +
                                   ": cannot open the file"),
                  std::string::npos)
            << outcome.err;
        // A failure inside a file names the line, here 2, where the truncated XML breaks off.
        EXPECT_NE(outcome.err.find("cantilexia: failed: " + (in / "broken.musicxml").string() +
                                   ":2: malformed XML"),
                  std::string::npos)
            << outcome.err;
        EXPECT_NE(outcome.err.find("cantilexia: failed: " + (in / "page.xml").string() +
                                   ": not a MusicXML score"),
                  std::string::npos)
            << outcome.err;
        EXPECT_NE(outcome.err.find("cantilexia: done " + (in / "packed.mxl").string() + " -> " +
                                   (out / "packed-letters.mxl").string() + " (2 notes changed)"),
                  std::string::npos)
            << outcome.err;
        // Standard error is not a terminal here, so no carriage returns from a progress bar may
        // appear.
        EXPECT_EQ(outcome.err.find('\r'), std::string::npos) << "no progress bar off a terminal";
        EXPECT_NE(outcome.err.find("files    done  failed  notes changed\n      7       4       3"),
                  std::string::npos)
            << outcome.err;
        std::map<std::string, std::string> written;
        // Maps each written file's path, relative to the output folder, to its bytes. std::map
        // keeps the names sorted, which gives the fixed order compared below.
        for (const auto& entry : fs::recursive_directory_iterator(out)) {
            if (entry.is_regular_file()) {
                written[entry.path().lexically_relative(out).string()] =
                    tooltest::ReadBytes(entry.path().string());
            }
        }
        std::vector<std::string> names;
        for (const auto& [name, bytes] : written) names.push_back(name);
        EXPECT_EQ(names,
                  (std::vector<std::string>{"deeper/deep-letters.musicxml", "durations-letters.XML",
                                            "keys-letters.musicxml", "packed-letters.mxl"}));
        EXPECT_EQ(written["packed-letters.mxl"].rfind("PK\x03\x04", 0), 0u);
        if (run == 0) firstRun = written;
        if (run == 1) {
            EXPECT_EQ(written, firstRun);
        }
    }
    // The inputs are as they were: nothing written beside them.
    EXPECT_FALSE(fs::exists(in / "keys-letters.musicxml"));
}

// "-" stands for standard input, which the < redirect fills with the latin1 fixture. Its output is
// named stdin plus the suffix given.
TEST_F(CommandLineTest, ABatchOfFilesAndStandardInput) {
    const Outcome outcome = Run("apply " + kKeys + " - --out-dir " + Path("out").string() +
                                " --suffix .named <" + tooltest::FixturePath("latin1.musicxml"));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(Path("out/all_keys.named.musicxml")));
    EXPECT_NE(tooltest::ReadBytes(Path("out/stdin.named.musicxml").string()).find("notehead-text"),
              std::string::npos);
    // Several inputs need a folder for their outputs; -o takes one.
    const Outcome noFolder = Run("apply " + kKeys + " " + kKeys);
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_NE(noFolder.err.find("cantilexia: several inputs, or a folder, need --out-dir"),
              std::string::npos);
    // An output never lands on an input.
    fs::copy_file(kKeys, Path("a.musicxml"));
    fs::copy_file(kKeys, Path("a-letters.musicxml"));
    const Outcome clash = Run("apply " + Path("a.musicxml").string() + " " +
                              Path("a-letters.musicxml").string() + " --out-dir " + dir_.string());
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.err.find("is an input"), std::string::npos) << clash.err;
    EXPECT_EQ(tooltest::ReadBytes(Path("a-letters.musicxml").string()), tooltest::ReadBytes(kKeys));
}

// On a terminal the batch draws a progress bar; the closing table follows.
TEST_F(CommandLineTest, TheProgressBarShowsOnATerminalOnly) {
    // script runs the program under a pseudo-terminal and sends its transcript to /dev/null. The
    // terminal's text comes back on standard output, so the test is skipped where script is
    // missing.
    if (tooltest::RunShell("command -v script", dir_).status != 0) GTEST_SKIP() << "no script";
    const Outcome outcome =
        tooltest::RunShell("script -qec '" + kProgram + " apply " + kKeys + " --out-dir " +
                               Path("out").string() + "' /dev/null",
                           dir_);
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    // A carriage return followed by the erase-line escape and "[" marks a redrawn bar; "] 1/1" is
    // one file done out of one.
    EXPECT_NE(outcome.out.find("\r\033[K["), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("] 1/1"), std::string::npos) << outcome.out;
}

}  // namespace
