// Real files in and out: scores in other encodings and in compressed
// archives, keys the host cannot hold, the limits on what is read, the
// targets an output may be (files, links, FIFOs, devices) and what the
// command line promises about them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "report.h"
#include "scratch_cleanup.h"
#include "tool_error.h"
#include "tool_error_of.h"
#include "tool_support.h"

namespace {

namespace fs = std::filesystem;
using cantilexia::NamingStyle;
using tooltest::Outcome;

// Path of the tool's executable, taken from a compile definition; used where a test builds its own
// shell command instead of going through Run, such as the memory measurement and the run under
// other user ids.
const std::string kProgram = ZV_CANTILEXIA_PROGRAM;

// The prefix goes to FolderTest, which supplies the dir_, Path and Run used throughout these
// tests.
class FilesTest : public tooltest::FolderTest {
  protected:
    FilesTest() : FolderTest("cantilexia_files_") {}
    // Fixtures are looked up with FixturePath, not inside the test's own folder, so a case that
    // needs changed bytes writes a copy through Path.
    std::string Fixture(const std::string& name) const { return tooltest::FixturePath(name); }

    // Every file in the folder but those named.
    std::vector<std::string> Leftovers(const std::vector<std::string>& expected) const {
        // directory_iterator does not recurse, so only top-level names are compared: a subfolder
        // left behind is listed by its own name, but files inside it are not; an empty result
        // means nothing but the expected names remains.
        std::vector<std::string> others;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
                others.push_back(name);
            }
        }
        return others;
    }
};

// Text conversions for making the fixtures in other encodings.
std::string Latin1ToUtf8(const std::string& bytes) {
    // Every Latin-1 byte is a code point below 0x100, so one or two UTF-8 bytes always suffice;
    // for example 0xE9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
    std::string text;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (u >> 6));
            text += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return text;
}

// Text with code points below 0x800 only, as the fixtures have.
std::string Utf8ToUtf16(const std::string& text, bool bigEndian, bool mark) {
    // Only one- and two-byte UTF-8 sequences are decoded, which is why the text must stay below
    // 0x800; each code point then fits one UTF-16 unit, so no surrogate pairs are needed.
    std::u16string units;
    // The mark is stored like any other unit, so it comes out as FF FE in little-endian order and
    // FE FF in big-endian.
    if (mark) units += u'\uFEFF';
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c < 0x80) {
            units += static_cast<char16_t>(c);
        } else {
            // The lead byte's low five bits are the high bits of the code point, and ++k consumes
            // the continuation byte; C3 A9 gives (3<<6)|0x29 = 0xE9.
            units += static_cast<char16_t>(((c & 0x1F) << 6) |
                                           (static_cast<unsigned char>(text[++k]) & 0x3F));
        }
    }
    std::string bytes;
    for (const char16_t unit : units) {
        // Each unit is split into its high and low byte; 0x00E9 becomes 00 E9 big-endian or E9 00
        // little-endian.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Only the first occurrence is replaced, and the text comes back unchanged when there is none, so
// a caller that needs the change must check for it.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The Latin-1 fixture in UTF-8, UTF-16 of both byte orders with and without
// a mark, and inside an archive: each gives the same UTF-8 score, which says
// so in its declaration, keeps the comment before the root and the user's
// entity reference as written, and names the notes.
struct EncodingCase {
    // Becomes the instance's gtest name, so it may hold only letters, digits and underscores.
    const char* name;  // the test's name
    // Written into the test's folder under this name and passed to apply; the archive case pairs
    // the .mxl name with archive bytes.
    const char* file;
    // The file's bytes, from the fixture in Latin-1.
    std::string (*bytes)(const std::string& latin1);
};

// The first ISO-8859-1 in the text is rewritten to UTF-16 before the conversion, so the
// declaration the tool reads agrees with the bytes it gets.
std::string AsUtf16(const std::string& latin1, bool bigEndian, bool mark) {
    return Utf8ToUtf16(Replace(Latin1ToUtf8(latin1), "ISO-8859-1", "UTF-16"), bigEndian, mark);
}

// Every case starts from the same Latin-1 bytes, so only the encoding or the packing differs; the
// archive case wraps a marked little-endian UTF-16 score.
const EncodingCase kEncodings[] = {
    {"Utf8", "utf8.musicxml",
     [](const std::string& latin1) {
         return Replace(Latin1ToUtf8(latin1), "ISO-8859-1", "UTF-8");
     }},
    {"Utf16LittleEndianMarked", "utf16le-mark.musicxml",
     [](const std::string& latin1) { return AsUtf16(latin1, false, true); }},
    {"Utf16BigEndianMarked", "utf16be-mark.musicxml",
     [](const std::string& latin1) { return AsUtf16(latin1, true, true); }},
    {"Utf16LittleEndian", "utf16le.musicxml",
     [](const std::string& latin1) { return AsUtf16(latin1, false, false); }},
    {"Utf16BigEndian", "utf16be.musicxml",
     [](const std::string& latin1) { return AsUtf16(latin1, true, false); }},
    {"Utf16InAnArchive", "utf16le.mxl",
     [](const std::string& latin1) {
         // The entry inside is named inner.musicxml, unlike the outer file name.
         return cantilexia::WriteScoreArchive("inner.musicxml", AsUtf16(latin1, false, true));
     }},
};

class EncodingTest : public FilesTest, public testing::WithParamInterface<EncodingCase> {};

// The Latin-1 fixture is run first with no -o; its standard output is the reference every encoding
// must match byte for byte at the end.
TEST_P(EncodingTest, GivesTheSameUtf8ScoreAsLatin1) {
    const std::string latin1 = tooltest::ReadBytes(Fixture("latin1.musicxml"));
    const Outcome fromLatin1 = Run("apply " + Fixture("latin1.musicxml"));
    ASSERT_EQ(fromLatin1.status, 0) << fromLatin1.err;
    tooltest::WriteBytes(Path(GetParam().file), GetParam().bytes(latin1));
    const Outcome outcome =
        Run("apply " + Path(GetParam().file).string() + " -o " + Path("out.musicxml").string());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::string output = tooltest::ReadBytes(Path("out.musicxml").string());
    // rfind at position 0 tests a prefix: the output must begin with a UTF-8 declaration followed
    // directly by the DOCTYPE, whatever the input declared.
    EXPECT_EQ(output.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE", 0), 0u);
    // The escapes are UTF-8, so the comment's letters must have been decoded from the source
    // encoding and written again in UTF-8, not copied as raw bytes.
    EXPECT_NE(output.find("<!-- F\xC3\xBCr Blockfl\xC3\xB6te"), std::string::npos);
    EXPECT_NE(output.find("\n<score-partwise version=\"4.0\">"), std::string::npos);
    // The entity reference must come through unexpanded, exactly as it stood in the input.
    EXPECT_NE(output.find("<creator type=\"composer\">&composer;</creator>"), std::string::npos);
    // The literal is split so that the following "e" is not read as one more hex digit of the
    // escape before it, since a C++ hex escape takes every hex digit that follows.
    EXPECT_NE(output.find("<text>Gr\xC3\xBC\xC3\x9F"
                          "e</text>"),
              std::string::npos);
    // The output is also parsed, so the lettering is checked as elements: two notes, the first
    // displayed as B, the second carrying a flat.
    pugi::xml_document document;
    tooltest::Parse(document, output);
    const auto notes = tooltest::NotesOf(document);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(tooltest::NoteheadTextOf(notes[0].element).display, "B");
    EXPECT_EQ(tooltest::NoteheadTextOf(notes[1].element).accidental, "flat");
    // The part name's line break does not split the summary's line.
    EXPECT_NE(outcome.err.find("staff 1 (Fl\xC3\xBBte \xC3\xA0 bec): 2\n"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(output, fromLatin1.out);
}

// Each instance is named after its case, so a failure names the encoding.
INSTANTIATE_TEST_SUITE_P(Encodings, EncodingTest, testing::ValuesIn(kEncodings),
                         [](const testing::TestParamInfo<EncodingCase>& each) {
                             return std::string(each.param.name);
                         });

// Lines in messages count the file's lines, whatever its encoding.
TEST_F(FilesTest, MessagesNameTheLineOfTheFile) {
    // One end tag is broken in the UTF-8 text, which is then re-encoded to Latin-1 and to UTF-16;
    // both must report the same line, so line counting cannot depend on byte widths.
    const std::string utf8 = Latin1ToUtf8(tooltest::ReadBytes(Fixture("latin1.musicxml")));
    // Line 35 of the fixture holds the first voice; break the element there.
    const std::string broken = Replace(utf8, "<voice>1</voice>", "<voice>1</voyce>");
    // Without the replacement both runs would parse cleanly and the message check would fail for
    // an unrelated reason.
    ASSERT_NE(broken, utf8);
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16" : "Latin-1");
        std::string bytes;
        if (wide) {
            // Little-endian with a mark, with the declaration changed to match the bytes.
            bytes = Utf8ToUtf16(Replace(broken, "ISO-8859-1", "UTF-16"), false, true);
        } else {
            // The inverse of Latin1ToUtf8: every two-byte sequence folds back to one byte, which
            // holds because every non-ASCII character came from Latin-1; the declaration still
            // reads ISO-8859-1.
            for (std::size_t k = 0; k < broken.size(); ++k) {  // back to Latin-1
                const auto c = static_cast<unsigned char>(broken[k]);
                bytes += c < 0x80
                             ? broken[k]
                             : static_cast<char>(((c & 0x1F) << 6) |
                                                 (static_cast<unsigned char>(broken[++k]) & 0x3F));
            }
        }
        {
            // Reading and processing run in this process; ToolErrorOf gives back the tool error's
            // message, which must name the file and line.
            const std::string message = tooltest::ToolErrorOf([&] {
                cantilexia::ProcessScore(cantilexia::ReadScoreBytes("broken.musicxml", bytes), {});
            });
            EXPECT_NE(message.find("broken.musicxml:35: malformed XML"), std::string::npos)
                << message;
        }
    }
    // Line breaks right after element and attribute names and inside
    // attribute values, which the parser writes over, still count.
    const std::string spread =
        "<?xml version=\"1.0\"?>\n<score-partwise\nversion=\"4.0\">\n"
        "<part-list><score-part\nid=\"P1\"><part-name>Flute</part-name></score-part>"
        "</part-list>\n<part id=\"P1\" n=\"a\nb\">\n<measure\n number=\"1\">\n"
        "<attributes><divisions>1</divisions></attributes>\n<note\n>"
        "<staff>3</staff><pitch><step>C</step><octave>4</octave></pitch></note>\n"
        "</measure>\n</part>\n</score-partwise>\n";
    {
        const std::string message = tooltest::ToolErrorOf([&] {
            cantilexia::ProcessScore(cantilexia::ReadScoreBytes("spread.musicxml", spread), {});
        });
        EXPECT_NE(message.find("spread.musicxml:11: a note on staff 3"), std::string::npos)
            << message;
    }
    // Bytes that are not valid in the declared encoding.
    {
        // The byte 0xE9 lies outside US-ASCII and stands on the second line, after the
        // declaration's line break.
        const std::string message = tooltest::ToolErrorOf([&] {
            cantilexia::ProcessScore(
                cantilexia::ReadScoreBytes(
                    "odd.musicxml", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<a>\xE9</a>"),
                {});
        });
        EXPECT_NE(message.find("odd.musicxml:2: malformed text: not valid US-ASCII"),
                  std::string::npos)
            << message;
    }
}

// An .mxl output is an archive other readers open: Python's zipfile reads
// it, the mimetype comes first and stored, the container names the score,
// which is compressed and parses with Python's XML parser; the tool reads it
// back; LilyPond's musicxml2ly converts it where it is installed.
TEST_F(FilesTest, AnMxlOutputIsACompressedMusicXmlArchive) {
    // The inner score is named after this file's stem, keys-letters.musicxml, as the Python output
    // checked below shows.
    const fs::path archive = Path("keys-letters.mxl");
    const Outcome outcome =
        Run("apply " + Fixture("all_keys.musicxml") + " -o " + archive.string());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The script checks that the first entry is mimetype and stored with the MusicXML type, that
    // the container's rootfile names a deflated entry, that every CRC passes testzip, and that the
    // score parses; it prints the name and the count of notehead-text elements.
    tooltest::WriteBytes(Path("check.py"), R"(
import sys, zipfile, xml.etree.ElementTree as tree
archive = zipfile.ZipFile(sys.argv[1])
entries = archive.infolist()
assert entries[0].filename == 'mimetype', entries[0].filename
assert entries[0].compress_type == zipfile.ZIP_STORED
assert archive.read('mimetype') == b'application/vnd.recordare.musicxml'
container = tree.fromstring(archive.read('META-INF/container.xml'))
name = container.find('rootfiles/rootfile').get('full-path')
assert archive.getinfo(name).compress_type == zipfile.ZIP_DEFLATED
assert archive.testzip() is None
score = tree.fromstring(archive.read(name))
print(name, len(score.findall('.//note/notehead-text')))
)");
    // Runs in the test's folder and needs python3 on the host; a failing assert in the script
    // gives a nonzero status and its message on standard error.
    const Outcome python =
        tooltest::RunShell("python3 " + Path("check.py").string() + " " + archive.string(), dir_);
    ASSERT_EQ(python.status, 0) << python.err;
    // The same fixture processed in this process gives the reference output and the per-note
    // results; the lettered notes counted here must equal the notehead-text elements Python found.
    const cantilexia::ProcessedScore plain =
        tooltest::Process("all_keys.musicxml", NamingStyle::kEnglish);
    const auto lettered = std::count_if(
        plain.results.begin(), plain.results.end(), [](const cantilexia::NoteResult& result) {
            return result.outcome == cantilexia::NoteOutcome::kLettered;
        });
    // Keeps the comparison from passing with zero lettered notes on both sides.
    EXPECT_GT(lettered, 0);
    EXPECT_EQ(python.out, "keys-letters.musicxml " + std::to_string(lettered) + "\n");

    // Read back, it is the plain output again (lettered once more: the same).
    const Outcome again =
        Run("apply " + archive.string() + " -o " + Path("again.musicxml").string());
    ASSERT_EQ(again.status, 0) << again.err;
    // Applying the tool to its own archive output must give the plain output again, so lettering
    // notes that already carry letters changes nothing.
    EXPECT_EQ(tooltest::ReadBytes(Path("again.musicxml").string()), plain.output);

    // Only where musicxml2ly is installed; otherwise this check is skipped without a message, and
    // it looks only for a \score block in the result.
    if (tooltest::RunShell("command -v musicxml2ly", dir_).status == 0) {
        const Outcome lily = tooltest::RunShell(
            "musicxml2ly -o " + Path("score.ly").string() + " " + archive.string(), dir_);
        EXPECT_EQ(lily.status, 0) << lily.err;
        EXPECT_NE(tooltest::ReadBytes(Path("score.ly").string()).find("\\score"),
                  std::string::npos);
    }
}

// The size the archive declares and the bytes actually inflated are both
// held to the limit; the refusal names the entry and the limit.
TEST_F(FilesTest, ArchiveEntriesAreReadUpToTheLimit) {
    // The plain score, packed once; each case below starts from a copy of this archive.
    const std::string score = tooltest::ReadBytes(Fixture("all_keys.musicxml"));
    const std::string archive = cantilexia::WriteScoreArchive("score.musicxml", score);
    // Sets the uncompressed size of the score's entry in its local header
    // (offset 22) and its central directory record (offset 24).
    const auto declare = [&](std::uint32_t size) {
        // Every header with the signature is visited; one whose name, after the fixed 30-byte
        // local or 46-byte central header, is not the score's is skipped, and the size is written
        // little-endian, so 100 becomes 64 00 00 00.
        std::string bytes = archive;
        for (const auto& [signature, at, nameAt] :
             {std::tuple<std::string, std::size_t, std::size_t>{"PK\x03\x04", 22, 30},
              {"PK\x01\x02", 24, 46}}) {
            // The search resumes past each signature; a match that is only compressed data fails
            // the name comparison and is left alone.
            for (std::size_t k = bytes.find(signature); k != std::string::npos;
                 k = bytes.find(signature, k + 4)) {
                if (bytes.compare(k + nameAt, 14, "score.musicxml") != 0) continue;
                for (int b = 0; b < 4; ++b) bytes[k + at + b] = static_cast<char>(size >> (8 * b));
            }
        }
        return bytes;
    };
    // A limit just above the archive's own size: the file on disk passes, but, as the expected
    // messages show, the score inside does not.
    const auto small = std::to_string(archive.size() + 100);
    // Each case gives the file's bytes, extra options, and a substring that standard error must
    // contain.
    const struct {
        const char* name;
        std::string bytes;
        std::string options;
        std::string said;
    } cases[] = {
        {"declares four gigabytes", declare(0xFFFFFFF0u), "",
         "score.musicxml in the archive declares 4294967280 bytes, more than the limit of "
         "536870912 bytes (--max-size)"},
        {"declares a little, inflates past the limit", declare(100), "--max-size " + small,
         "score.musicxml in the archive inflates to more than the limit of " + small + " bytes"},
        {"too large even declared truly", archive, "--max-size " + small, "declares"},
        {"a plain file larger than the limit", score, "--max-size 1kb",
         "the file is larger than the limit of 1024 bytes"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        tooltest::WriteBytes(Path("in.mxl"), bad.bytes);
        const Outcome outcome = Run("apply " + Path("in.mxl").string() + " -o " +
                                    Path("out.musicxml").string() + " " + bad.options);
        // Every refusal ends with status 1 and leaves no output file, so a partly written score
        // never remains.
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(bad.said), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::exists(Path("out.musicxml")));
    }
    // Within the limit the archive is read as ever.
    tooltest::WriteBytes(Path("in.mxl"), archive);
    // The unchanged archive under a 1 MB limit is accepted, showing that the refusals above come
    // from the sizes alone.
    EXPECT_EQ(Run("apply " + Path("in.mxl").string() + " -o /dev/null --max-size 1MB").status, 0);
}

// An archive whose score declares 100 bytes but inflates to 200 MB is
// refused once it passes the limit, and the run's memory stays far below
// the bomb's size. Python makes the archive and measures the run.
TEST_F(FilesTest, AnArchiveBombIsRefusedWithBoundedMemory) {
    // Called with "run", the script runs the tool with a 4 MB limit and prints its status and its
    // children's peak resident size, ru_maxrss in KiB divided down to MiB, then its standard
    // error; otherwise it builds a 200 MiB run of spaces, which deflates small, patches both
    // declared sizes of score.xml to 100, and writes the archive to the second argument.
    tooltest::WriteBytes(Path("bomb.py"), R"(
import io, resource, struct, subprocess, sys, zipfile
if sys.argv[1] == 'run':  # in a process of its own, which never held the bomb
    run = subprocess.run([sys.argv[2], 'apply', sys.argv[3], '-o', '/dev/null', '--max-size',
                          '4MB'], capture_output=True, text=True)
    print(run.returncode, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss // 1024)
    print(run.stderr, end='')
    sys.exit(0)
buffer = io.BytesIO()
with zipfile.ZipFile(buffer, 'w', zipfile.ZIP_DEFLATED) as archive:
    archive.writestr('META-INF/container.xml',
                     '<container><rootfiles><rootfile full-path="score.xml"/></rootfiles></container>')
    archive.writestr('score.xml', b'<score-partwise>' + b' ' * (200 << 20))
data = bytearray(buffer.getvalue())
for signature, at, name_at in ((b'PK\x03\x04', 22, 30), (b'PK\x01\x02', 24, 46)):
    k = data.find(signature)
    while k >= 0:
        if data[k + name_at:k + name_at + 9] == b'score.xml':
            struct.pack_into('<I', data, k + at, 100)
        k = data.find(signature, k + 4)
open(sys.argv[2], 'wb').write(data)
)");
    const std::string script = "python3 " + Path("bomb.py").string();
    const std::string bomb = Path("bomb.mxl").string();
    // Two shells: the usage a process counts for its children stays with it
    // across exec.
    ASSERT_EQ(tooltest::RunShell(script + " make " + bomb, dir_).status, 0);
    // A second shell, whose Python never held the bomb in memory, so the usage counted for its
    // children is the tool's alone.
    const Outcome outcome = tooltest::RunShell(script + " run " + kProgram + " " + bomb, dir_);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    int status = -1;
    int megabytes = -1;
    // The first line holds the status and the megabytes; the tool's standard error follows and is
    // searched below.
    ASSERT_EQ(std::sscanf(outcome.out.c_str(), "%d %d", &status, &megabytes), 2) << outcome.out;
    EXPECT_EQ(status, 1);
    // 100 MiB is half the bomb's inflated size.
    EXPECT_LT(megabytes, 100) << "the run's largest resident size, in MiB";
    // 4MB is read as 4194304 bytes, that is 4 × 1024 × 1024.
    EXPECT_NE(outcome.out.find("score.xml in the archive inflates to more than the limit of "
                               "4194304 bytes"),
              std::string::npos)
        << outcome.out;
}

// Eleven flats, a key of its own steps: the host holds the nearest key it
// can, the letters follow the written pitches, the summary counts them.
TEST_F(FilesTest, KeysTheHostCannotHoldAreProcessed) {
    const cantilexia::ProcessedScore processed =
        tooltest::Process("theoretical_keys.musicxml", NamingStyle::kEnglish);
    // The first measure is stored as seven flats and the third as three sharps; the flags show the
    // first two measures in a substituted key and the third in the key as written.
    EXPECT_EQ(processed.score.measureKeys[0], cantilexia::KeyValue(-7, false));
    EXPECT_EQ(processed.score.measureKeys[2], cantilexia::KeyValue(3, false));
    EXPECT_EQ(processed.score.measureKeyStandsIn, (std::vector<bool>{true, true, false}));
    pugi::xml_document document;
    tooltest::Parse(document, processed.output);
    std::vector<std::string> letters;
    // Each note gives its display letter, with the accidental after a space when there is one, so
    // a note without text yields an empty string.
    for (const tooltest::PlacedNote& note : tooltest::NotesOf(document)) {
        const tooltest::NoteheadText text = tooltest::NoteheadTextOf(note.element);
        letters.push_back(text.display + (text.accidental.empty() ? "" : " " + text.accidental));
    }
    // B double flat has no letter glyph: the plug-in's plain head, no text.
    EXPECT_EQ(letters,
              (std::vector<std::string>{"F flat", "C flat", "", "A", "G flat", "D sharp", "E"}));
    // As a subprocess, the summary's count of substituted measures is 2, matching the two true
    // flags above.
    const Outcome outcome = Run("apply " + Fixture("theoretical_keys.musicxml") + " -o /dev/null");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.err.find("measures in a key the host cannot hold, stored in the nearest it "
                               "holds (letters as written): 2"),
              std::string::npos)
        << outcome.err;
}

// What becomes of each kind of output target: each case writes the processed
// score somewhere and names the files it leaves in the folder; nothing else
// may be left there.
class OutputTargetTest;
// leftovers lists every name the case may leave in the folder; check is a plain function pointer,
// so each case must be a captureless lambda that receives the test object.
struct OutputTargetCase {
    const char* name;
    std::vector<std::string> leftovers;
    void (*check)(OutputTargetTest& test);
};

// Path and Run are made public so the case functions outside the class can call them.
class OutputTargetTest : public FilesTest, public testing::WithParamInterface<OutputTargetCase> {
  public:
    using FilesTest::Path;
    using FilesTest::Run;
    // expected is computed in this process for each test object; before is the content a target
    // holds ahead of the run, so a kept file can be told apart from an overwritten one.
    const std::string input = tooltest::FixturePath("all_keys.musicxml");
    const std::string expected =
        tooltest::Process("all_keys.musicxml", NamingStyle::kEnglish).output;
    const std::string before = "the previous result\n";
};

const OutputTargetCase kOutputTargets[] = {
    {"ARegularFileKeepsItsMode",
     {"private.musicxml"},
     [](OutputTargetTest& t) {
         tooltest::WriteBytes(t.Path("private.musicxml"), t.before);
         // The file is made 0600 first; after the run it must still be 0600 and hold the new
         // score.
         ASSERT_EQ(::chmod(t.Path("private.musicxml").c_str(), 0600), 0);
         ASSERT_EQ(t.Run("apply " + t.input + " -o " + t.Path("private.musicxml").string()).status,
                   0);
         struct stat status {};
         ASSERT_EQ(::stat(t.Path("private.musicxml").c_str(), &status), 0);
         EXPECT_EQ(status.st_mode & 0777, 0600u);
         EXPECT_EQ(tooltest::ReadBytes(t.Path("private.musicxml").string()), t.expected);
     }},
    {"ASymbolicLinkIsFollowedAndStaysALink",
     {"target.musicxml", "link.musicxml"},
     [](OutputTargetTest& t) {
         tooltest::WriteBytes(t.Path("target.musicxml"), t.before);
         // The link's target is relative and resolves inside the folder; afterwards the link must
         // still be a link, and the target must hold the score.
         fs::create_symlink("target.musicxml", t.Path("link.musicxml"));
         ASSERT_EQ(t.Run("apply " + t.input + " -o " + t.Path("link.musicxml").string()).status, 0);
         EXPECT_TRUE(fs::is_symlink(t.Path("link.musicxml")));
         EXPECT_EQ(tooltest::ReadBytes(t.Path("target.musicxml").string()), t.expected);
     }},
    {"BothNamesOfAHardLinkedFileSeeTheNewScore",
     {"one.musicxml", "two.musicxml"},
     [](OutputTargetTest& t) {
         tooltest::WriteBytes(t.Path("one.musicxml"), t.before);
         // Writing through one name must show through the other, and the count of 2 means both
         // names still point to one file.
         fs::create_hard_link(t.Path("one.musicxml"), t.Path("two.musicxml"));
         ASSERT_EQ(t.Run("apply " + t.input + " -o " + t.Path("one.musicxml").string()).status, 0);
         EXPECT_EQ(tooltest::ReadBytes(t.Path("two.musicxml").string()), t.expected);
         EXPECT_EQ(fs::hard_link_count(t.Path("one.musicxml")), 2u);
     }},
    {"AFifoIsWrittenIntoNotReplaced",
     {"pipe"},
     [](OutputTargetTest& t) {
         // Opening a FIFO for writing waits for a reader, so the reader thread starts before the
         // run and is joined after it; is_fifo afterwards shows the path was not replaced by a
         // regular file.
         ASSERT_EQ(::mkfifo(t.Path("pipe").c_str(), 0600), 0);
         std::string read;
         std::thread reader([&] { read = tooltest::ReadBytes(t.Path("pipe").string()); });
         const Outcome outcome = t.Run("apply " + t.input + " -o " + t.Path("pipe").string());
         reader.join();
         EXPECT_EQ(outcome.status, 0) << outcome.err;
         EXPECT_EQ(read, t.expected);
         EXPECT_TRUE(fs::is_fifo(t.Path("pipe")));
     }},
    {"DevNullAsANormalUserDiscardsTheScore",
     {},
     [](OutputTargetTest& t) {
         // As root, the tool is run under other user and group ids through setpriv so the run has
         // a normal user's rights, and the case is skipped when setpriv is missing; the score
         // arrives on standard input through "-".
         std::string asUser;
         if (::geteuid() == 0) {
             if (tooltest::RunShell("command -v setpriv", t.Path("")).status != 0) {
                 GTEST_SKIP() << "running as root without setpriv";
             }
             asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
         }
         const Outcome outcome = tooltest::RunShell(
             asUser + kProgram + " apply - -o /dev/null <" + t.input, t.Path(""));
         EXPECT_EQ(outcome.status, 0) << outcome.err;
         EXPECT_TRUE(fs::is_character_file("/dev/null"));
     }},
    {"DevStdoutIsTheStandardOutput",
     {},
     [](OutputTargetTest& t) {
         // Writing to /dev/stdout must put exactly the expected score in the captured standard
         // output.
         const Outcome outcome = t.Run("apply " + t.input + " -o /dev/stdout");
         EXPECT_EQ(outcome.status, 0) << outcome.err;
         EXPECT_EQ(outcome.out, t.expected);
     }},
    {"AMissingFolderIsNamedAndNothingWritten",
     {},
     [](OutputTargetTest& t) {
         // The parent folder does not exist; the run must fail with status 1, name the cause, and
         // not create the folder.
         const Outcome outcome =
             t.Run("apply " + t.input + " -o " + t.Path("nowhere/out.musicxml").string());
         EXPECT_EQ(outcome.status, 1);
         EXPECT_NE(outcome.err.find("cannot write the file (no folder"), std::string::npos)
             << outcome.err;
         EXPECT_FALSE(fs::exists(t.Path("nowhere")));
     }},
    {"AFailingRenderKeepsTheOutputAndPrintsTheSummary",
     {"kept.musicxml"},
     [](OutputTargetTest& t) {
         // The render's folder is missing, so the run fails; the output file must keep its earlier
         // content, while the summary and an error with the tool's prefix still appear and
         // standard output stays empty.
         tooltest::WriteBytes(t.Path("kept.musicxml"), t.before);
         const Outcome outcome =
             t.Run("apply " + t.input + " -o " + t.Path("kept.musicxml").string() + " --render " +
                   t.Path("nowhere/picture.svg").string());
         EXPECT_EQ(outcome.status, 1);
         EXPECT_EQ(tooltest::ReadBytes(t.Path("kept.musicxml").string()), t.before);
         EXPECT_NE(outcome.err.find("notes changed:"), std::string::npos) << outcome.err;
         EXPECT_NE(outcome.err.find("cantilexia: "), std::string::npos) << outcome.err;
         EXPECT_TRUE(outcome.out.empty());
     }},
    {"WithRenderAndNoOutputNothingGoesToStandardOutput",
     {},
     [](OutputTargetTest& t) {
         // With --render and no -o, the score must not fall back to standard output; the status is
         // not checked here.
         const Outcome outcome =
             t.Run("apply " + t.input + " --render " + t.Path("nowhere/picture.svg").string());
         EXPECT_TRUE(outcome.out.empty());
     }},
};

// ASSERT and GTEST_SKIP inside the check function return only from that function, so the test
// checks for a fatal failure or a skip itself before counting leftovers.
TEST_P(OutputTargetTest, Writes) {
    GetParam().check(*this);
    if (HasFatalFailure() || IsSkipped()) return;
    EXPECT_EQ(Leftovers(GetParam().leftovers), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Targets, OutputTargetTest, testing::ValuesIn(kOutputTargets),
                         [](const testing::TestParamInfo<OutputTargetCase>& each) {
                             return std::string(each.param.name);
                         });

// A path registered as scratch is removed when a signal stops the program,
// and the program ends by that signal.
TEST_F(FilesTest, AnInterruptionRemovesTheScratchPaths) {
    // Each signal gets a fresh scratch folder with a nested file and a separate kept file; the
    // scratch folder must vanish as a whole, and the file registered then unregistered must stay.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path scratch = Path("scratch");
        fs::create_directories(scratch / "inside");
        tooltest::WriteBytes(scratch / "inside" / "file", "x");
        tooltest::WriteBytes(Path("kept"), "x");
        // The signal is raised in a forked child so that the handler and the signal end that
        // process rather than the test.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            cantilexia::InstallScratchCleanup();
            cantilexia::ScratchPath registered(scratch.string());
            const int gone = cantilexia::RegisterScratchPath(Path("kept").string());
            cantilexia::UnregisterScratchPath(gone);
            // The pause loop keeps the child from falling back into the test's code if the signal
            // does not end it.
            std::raise(signal);
            while (true) ::pause();
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must end by the same signal, not by a normal exit, so the cleanup has to let
        // the signal take its course after removing the paths.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(fs::exists(scratch));
        EXPECT_TRUE(fs::exists(Path("kept")));
    }
}

}  // namespace
