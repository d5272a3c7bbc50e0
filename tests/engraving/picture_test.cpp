// Pictures of processed scores: LilyPond's converter with letter-name heads,
// then LilyPond. Every processed note is drawn with the head its notehead
// record names, and failures of either program are reported, not hidden.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "demo_score.h"
#include "engraving_support.h"
#include "picture_rendering.h"
#include "score_file.h"
#include "score_picture.h"
#include "score_processing.h"
#include "sim_tags.h"
#include "simhost.h"
#include "tool_error_of.h"

namespace {

using namespace engraving_test;

// Processes the demo score in the given naming style, every other request field left at its
// default.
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
        // A note whose record names no head must not be drawn at all; one naming "none" is drawn
        // with "?".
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
    // No head beyond the expected ones may be drawn; the last check keeps the comparison from
    // passing on a score with no heads.
    EXPECT_EQ(drawn.size(), expected);
    EXPECT_GT(expected, 0u);
}

TEST(Picture, TheDemoIsDrawnWithTheHeadsOfItsRecordsInBothStyles) {
    // Runs for both naming styles, processing the demo afresh each time.
    for (const auto style :
         {cantilexia::NamingStyle::kEnglish, cantilexia::NamingStyle::kNorthern}) {
        cantilexia::ProcessedScore processed = ProcessDemo(style);
        // The demo must render to one SVG file under the path asked for.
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
    // `false` exits with status 1 and writes nothing, so the message must carry the program's name
    // and status.
    programs.lilypond = "false";
    const std::string message = tooltest::ToolErrorOf([&] {
        // RenderPictures is called directly on the serialized MusicXML, with a default request.
        engraving::RenderPictures(
            cantilexia::SerializeForPicture(processed.score, processed.results, processed.region),
            {}, programs);
    });
    EXPECT_NE(message.find("LilyPond could not engrave the score: false exited with status 1"),
              std::string::npos)
        << message;
}

TEST(Picture, AStoppedOrOverlongRenderEndsItsProgramAtOnce) {
    cantilexia::ProcessedScore processed = ProcessDemo(cantilexia::NamingStyle::kEnglish);
    // A converter that would take a minute.
    const std::filesystem::path slow = std::filesystem::path(testing::TempDir()) / "slow-converter";
    {
        std::ofstream script(slow);
        // exec makes sleep take the shell's place, so the process the renderer started is the one
        // that sleeps.
        script << "#!/bin/sh\nexec sleep 60\n";
    }
    // owner_all makes the script executable for its owner.
    std::filesystem::permissions(slow, std::filesystem::perms::owner_all);
    engraving::EngravingPrograms programs;
    programs.python = slow.string();
    const std::string musicxml =
        cantilexia::SerializeForPicture(processed.score, processed.results, processed.region);
    const auto started = std::chrono::steady_clock::now();
    engraving::PictureRequest limited;
    // 200 ms is far under the script's 60 s, so only ending the program early lets the render
    // return in time.
    limited.timeLimit = std::chrono::milliseconds(200);
    EXPECT_NE(tooltest::ToolErrorOf([&] {
                  engraving::RenderPictures(musicxml, limited, programs);
              }).find("ran past its time limit"),
              std::string::npos);
    std::stop_source stop;
    engraving::PictureRequest stopped;
    stopped.stop = stop.get_token();
    // Another thread asks for the stop after 200 ms while the render waits; the jthread joins when
    // the test ends.
    std::jthread cancel([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    EXPECT_EQ(
        tooltest::ToolErrorOf([&] { engraving::RenderPictures(musicxml, stopped, programs); }),
        "the picture was cancelled");
    // Both renders together must finish within 10 s, far under one 60 s sleep, so each program was
    // ended rather than waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

cantilexia::ProcessedScore ProcessFixture(const std::string& name,
                                          cantilexia::Selection selection = {}) {
    cantilexia::ProcessRequest request;
    request.style = cantilexia::NamingStyle::kEnglish;
    request.selection = std::move(selection);
    // Fixtures are read from the ZV_PICTURE_FIXTURES directory by name plus ".musicxml", and named
    // in English.
    return cantilexia::ProcessScore(
        cantilexia::ReadScoreFile(std::string(ZV_PICTURE_FIXTURES) + "/" + name + ".musicxml"),
        request);
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search resumes one character on, so overlapping matches count: "aa" occurs twice in
    // "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The letter-name heads written into a LilyPond source; the converter
// breaks long lines anywhere between words.
std::size_t HeadsWritten(const std::string& lilypond) {
    // \s+ lets a line break fall between the words; the regex is built once for all calls.
    static const std::regex head(R"re(\(id\s+\.\s+"cantilexia-note-\d+")re");
    return static_cast<std::size_t>(std::distance(
        std::sregex_iterator(lilypond.begin(), lilypond.end(), head), std::sregex_iterator()));
}

// The notes the records give a letter-name head (or the glyph without a letter).
std::size_t HeadsOfRecords(const cantilexia::ProcessedScore& processed) {
    std::size_t count = 0;
    for (const cantilexia::NoteResult& result : processed.results) {
        // Heads named "none" count too, since they are drawn with a "?".
        if (!RecordedHead(result).empty()) ++count;
    }
    return count;
}

// Each head of the records is written once into the LilyPond source and
// drawn once in the SVG pages, with its letter.
void ExpectEachHeadOnce(const cantilexia::ProcessedScore& processed,
                        const engraving::RenderResult& result) {
    const std::size_t heads = HeadsOfRecords(processed);
    EXPECT_EQ(HeadsWritten(result.lilypond), heads) << result.lilypond;
    std::string svg;
    // Pages are joined so a head counts once whichever page draws it.
    for (const engraving::PicturePage& page : result.pages) svg += page.bytes;
    EXPECT_EQ(Occurrences(svg, "<g id=\"cantilexia-note-"), heads);
    ExpectHeadsOfRecords(processed, svg);
}

engraving::RenderResult Engrave(cantilexia::ProcessedScore& processed,
                                const std::string& path = "picture.svg") {
    // The path's extension picks the output: "picture.pdf" yields PDF bytes, as the construct test
    // checks.
    return cantilexia::EngraveProcessedScore(processed, {.path = path});
}

// One fixture of our own per construct of the notation, what the converter
// must write for it into the LilyPond source, and words the SVG must show.
struct ConstructCase {
    const char* fixture;
    std::vector<std::string> lilypond;
    // Words the first SVG page must draw as the whole content of a text element.
    std::vector<std::string> words;
    // Also engrave as PDF and check the heads written for it.
    bool pdfToo = false;
};

// Test output names a case by its fixture instead of dumping the struct's bytes.
void PrintTo(const ConstructCase& c, std::ostream* out) {
    *out << c.fixture;
}

class PictureOfConstruct : public testing::TestWithParam<ConstructCase> {};

TEST_P(PictureOfConstruct, DrawsEveryHeadOnceWithItsLetterAndTheConstruct) {
    const ConstructCase& c = GetParam();
    cantilexia::ProcessedScore processed = ProcessFixture(c.fixture);
    const engraving::RenderResult result = Engrave(processed);
    ExpectEachHeadOnce(processed, result);
    for (const std::string& expected : c.lilypond) {
        EXPECT_NE(result.lilypond.find(expected), std::string::npos) << "no " << expected << " in\n"
                                                                     << result.lilypond;
    }
    for (const std::string& word : c.words) {
        // The ">" and "<" around the word match a whole text node, searched on the first page
        // only.
        EXPECT_NE(result.pages.front().bytes.find(">" + word + "<"), std::string::npos)
            << "no " << word << " drawn";
    }
    if (c.pdfToo) {
        const engraving::RenderResult pdf = Engrave(processed, "picture.pdf");
        ASSERT_EQ(pdf.pages.size(), 1u);
        // rfind from position 0 checks only that the bytes start with the PDF header.
        EXPECT_EQ(pdf.pages[0].bytes.rfind("%PDF-", 0), 0u);
        EXPECT_EQ(HeadsWritten(pdf.lilypond), HeadsOfRecords(processed));
    }
}

// One test per fixture. triple_accidentals expects ly:make-pitch with alterations of plus or minus
// 3/2, since LilyPond counts alterations in whole tones and 3/2 is a triple sharp;
// latin1_declared_utf8 and utf16 expect their accented names written as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PictureOfConstruct,
    testing::Values(
        ConstructCase{"tuplets", {"\\times 2/3", "\\times 4/5"}, {}, true},
        ConstructCase{"grace_notes", {"\\acciaccatura {", "\\grace {"}, {}, false},
        ConstructCase{"meters", {"\\time 2/2", "\\time 6/8"}, {}, false},
        ConstructCase{"pickup", {"\\partial 4", "currentBarNumber = #1"}, {}, false},
        ConstructCase{
            "bars_from_17", {"currentBarNumber = #17", "currentBarNumber = #20"}, {}, false},
        ConstructCase{"lyrics",
                      {"\\lyricmode", "Wake", "mor -- ning", "Sleep", "eve -- ning", "title ="},
                      {"Wake", "Sleep", "moon", "Morning Song"},
                      false},
        ConstructCase{
            "marks",
            {"\\tempo 4=96", "_\\p", "_\\<", "_\\f", "c''8 (", "f''8 )", "-.", "\\fermata"},
            {},
            false},
        ConstructCase{"repeats", {"\\repeat volta 2", "\\alternative"}, {}, false},
        ConstructCase{"piano", {"\\new PianoStaff", "Staff = \"2\""}, {}, true},
        ConstructCase{"part_group",
                      {"\\new StaffGroup", "\"Little Duet\"", "composer =  \"Anna Example\""},
                      {"Little Duet", "Anna Example"},
                      false},
        // Faults of the converter that stopped LilyPond or drew notes twice.
        ConstructCase{"unnamed_dynamics",
                      {"\\italic {cresc.}", "\\italic {p subito}", "_\\sfffz"},
                      {},
                      false},
        ConstructCase{
            "triple_accidentals",
            {"$(ly:make-pitch 0 4 3/2)", "$(ly:make-pitch 1 1 -3/2)", "$(ly:make-pitch -1 6 -3/2)"},
            {},
            false},
        ConstructCase{"grace_start", {"\\grace { s1*1/8 }\n", "#1 \\grace { s1*1/8 }"}, {}, false},
        ConstructCase{"key_mode_none", {"\\key d \\major"}, {}, false},
        ConstructCase{"latin1_declared_utf8", {"instrumentName = \"Flöte\""}, {"Flöte"}, false},
        ConstructCase{"lone_credit", {"\\clef \"bass\""}, {}, false},
        // The lines of a title keep its quotation marks.
        ConstructCase{"quoted_lines",
                      {"\\line { \"From \\\"Songs of the Sea\\\"\" }"},
                      {"From \"Songs of the Sea\"", "Second Book"},
                      false},
        ConstructCase{"tuplet_unclosed", {"e''8*2/3"}, {}, false},
        ConstructCase{"metronome_note_equals_note", {"\\note {2} #UP = "}, {}, false},
        // Read in UTF-16, handed to the converter in UTF-8.
        ConstructCase{"utf16", {"\"Chanson d'été\""}, {"Flûte"}, false}),
    [](const testing::TestParamInfo<ConstructCase>& param) {
        // The fixture names become test names, so they may hold only letters, digits and
        // underscores.
        return std::string(param.param.fixture);
    });

TEST(Picture, ANestedTupletIsWrittenOnceInsideTheOther) {
    cantilexia::ProcessedScore processed = ProcessFixture("tuplets");
    const engraving::RenderResult result = Engrave(processed);
    // A 2/3 group holding g'4 and a'4 whose next \times 2/3 opens before any closing brace, that
    // is, inside it.
    const std::regex nested(R"(\\times 2/3\s*\{[^}]*g'4[^}]*a'4[^}]*\\times 2/3\s*\{)");
    EXPECT_TRUE(std::regex_search(result.lilypond, nested)) << result.lilypond;
    // The fixture yields exactly four; a tuplet written twice would raise the count.
    EXPECT_EQ(Occurrences(result.lilypond, "\\times"), 4u);
}

TEST(Picture, ALongInstrumentNameStaysOnThePage) {
    cantilexia::ProcessedScore processed = ProcessFixture("part_group");
    const engraving::RenderResult result = Engrave(processed);
    // LilyPond's SVG places each text by a translation of its group.
    const std::regex name(
        R"re(<g transform="translate\((-?[\d.]+), -?[\d.]+\)">\s*<text[^>]*>\s*<tspan>Violino primo concertante</tspan>)re");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(result.pages.front().bytes, match, name));
    EXPECT_GE(std::stod(match[1].str()), 0.0);
}

// Where LilyPond's SVG draws the text `word`: the translation of its group.
std::optional<std::pair<double, double>> PlaceOfText(const std::string& svg,
                                                     const std::string& word) {
    const std::regex text(
        R"re(<g transform="translate\((-?[\d.]+), (-?[\d.]+)\)">\s*<text[^>]*>\s*<tspan>)re" +
        word + "</tspan>");
    std::smatch match;
    if (!std::regex_search(svg, match, text)) return std::nullopt;
    // The pair is the group's x and y translation.
    return std::pair{std::stod(match[1].str()), std::stod(match[2].str())};
}

TEST(Picture, ATitleWiderThanThePageWrapsWithinIt) {
    cantilexia::ProcessedScore processed = ProcessFixture("long_title");
    const engraving::RenderResult result = Engrave(processed);
    const std::string& svg = result.pages.front().bytes;
    std::smatch viewBox;
    ASSERT_TRUE(
        std::regex_search(svg, viewBox, std::regex(R"(viewBox="[-\d.]+ [-\d.]+ ([\d.]+))")));
    // The third number of viewBox is the page width.
    const double width = std::stod(viewBox[1].str());
    const auto first = PlaceOfText(svg, "Suite");
    const auto last = PlaceOfText(svg, "Overture");
    ASSERT_TRUE(first && last) << "the title is not set word by word";
    EXPECT_GE(first->first, 0.0);
    EXPECT_LT(last->first, width * 0.9);
    // SVG y grows downward, so a larger y for the last word puts it on a later line.
    EXPECT_GT(last->second, first->second) << "the title stays on one line";
    // Its "&amp;" is drawn as the ampersand it stands for.
    EXPECT_TRUE(PlaceOfText(svg, "&amp;"));
    // "&amp;" is the escaped ampersand; "amp;amp;" would be one escaped twice and drawn as text.
    EXPECT_EQ(svg.find("amp;amp;"), std::string::npos);
}

TEST(Picture, TheConvertersWarningsAreKeptOnceWithoutItsObjectAddresses) {
    // The converter warns of the repeat's marker with the address of its
    // object, which differs from run to run.
    cantilexia::ProcessedScore processed = ProcessFixture("long_title");
    const engraving::RenderResult result = Engrave(processed);
    // Exactly one warning is kept; its text names the marker but not the address the object had in
    // that run.
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings.front().find("RepeatMarker"), std::string::npos);
    EXPECT_EQ(result.warnings.front().find(" at 0x"), std::string::npos);
}

TEST(Picture, OnlyTheChosenMeasuresAreDrawnUnderTheirOwnNumbers) {
    cantilexia::Selection selection;
    // Measure numbers are given as text, from 18 to 19 inclusive.
    selection.measures = std::pair<std::string, std::string>("18", "19");
    cantilexia::ProcessedScore processed = ProcessFixture("bars_from_17", selection);
    const engraving::RenderResult result = Engrave(processed);
    EXPECT_EQ(HeadsOfRecords(processed), 4u);  // bar 18: two halves; bar 19: two notes, a rest
    ExpectEachHeadOnce(processed, result);
    // The excerpt is numbered from 18, and neither neighbour's number is set.
    EXPECT_NE(result.lilypond.find("currentBarNumber = #18"), std::string::npos);
    EXPECT_EQ(result.lilypond.find("currentBarNumber = #17"), std::string::npos);
    EXPECT_EQ(result.lilypond.find("currentBarNumber = #20"), std::string::npos);
}

TEST(Picture, AnExcerptOpeningWithGraceNotesGetsGraceSkipsInTheOtherVoices) {
    cantilexia::Selection selection;
    selection.measures = std::pair<std::string, std::string>("2", "2");
    cantilexia::ProcessedScore processed = ProcessFixture("grace_start", selection);
    const engraving::RenderResult result = Engrave(processed);
    ExpectEachHeadOnce(processed, result);
    // The right hand opens with a sixteenth's grace; the left hand waits as
    // long, and the bar's own number is set before the grace.
    EXPECT_EQ(Occurrences(result.lilypond, "\\grace { s1*1/16 }"), 2u) << result.lilypond;
    EXPECT_NE(result.lilypond.find("currentBarNumber = #2 \\grace { s1*1/16 }"), std::string::npos)
        << result.lilypond;
}

// A character of the letter-name font that draws `letter` in the same
// shape as `glyph`.
std::uint16_t CharacterOf(const std::string& letter, const cantilexia::NoteheadGlyph& glyph) {
    // Tries every byte value and keeps the first that decodes to a lettered head of `letter`
    // without accidental in the same glyph class; finding none fails the test and gives 0.
    for (int character = 0; character < 256; ++character) {
        const auto decoded = cantilexia::DecodeNoteheadGlyph(static_cast<std::uint8_t>(character));
        if (decoded && !decoded->fallback && decoded->letter == letter &&
            decoded->accidental == 0 && decoded->glyphClass == glyph.glyphClass) {
            return static_cast<std::uint16_t>(character);
        }
    }
    ADD_FAILURE() << "no glyph for " << letter;
    return 0;
}

TEST(Picture, ARecordChangedByHandShowsItsNewLetter) {
    cantilexia::ProcessedScore processed = ProcessFixture("meters");
    // The first note, F: its record is made to name a G.
    const cantilexia::NoteResult first = processed.results.front();
    ASSERT_EQ(RecordedHead(first), "F");
    const cantilexia::ImportedNote& note = processed.score.notes[first.note];
    simhost::RecordStore& records = simhost::Host().Document().Records();
    bool changed = false;
    // Walks increments as the readers do, ending at the first missing one, with 16 as a bound;
    // only the note's first record is changed, the one that decides its head.
    for (std::int16_t inci = 0; inci < 16 && !changed; ++inci) {
        EDataID id = EntryDetailDataID(note.entryNumber, inci);
        const simhost::RecordKey key = records.KeyOf(simhost::tags::kNoteheadMod, id);
        const simhost::RecordBytes* bytes = records.Find(key);
        if (bytes == nullptr) break;
        EDTNoteheadMod record;
        ASSERT_EQ(bytes->size(), sizeof record);
        std::memcpy(&record, bytes->data(), sizeof record);
        if (record.noteID != note.noteID) continue;
        // Same glyph class as before, only the letter changes.
        record.customChar = CharacterOf("G", *first.glyph);
        simhost::RecordBytes edited(sizeof record);
        std::memcpy(edited.data(), &record, sizeof record);
        // Stored back as a new byte record of the struct's size.
        records.Put(key, edited);
        changed = true;
    }
    ASSERT_TRUE(changed);
    // The results are read again from the edited document rather than kept from processing.
    processed.results =
        cantilexia::ApplyNoteheads(processed.score, simhost::Host().Document(), processed.region);
    ASSERT_EQ(RecordedHead(processed.results.front()), "G");
    const engraving::RenderResult result = Engrave(processed);
    ExpectEachHeadOnce(processed, result);
    EXPECT_EQ(DrawnHeads(result.pages.front().bytes).at(first.note).text, "G");
}

TEST(Picture, AFailingConverterGivesItsMessageAndNoPicture) {
    cantilexia::ProcessedScore processed = ProcessDemo(cantilexia::NamingStyle::kEnglish);
    engraving::EngravingPrograms programs;
    programs.python = "/nonexistent/python3";
    const std::string message = tooltest::ToolErrorOf(
        [&] { cantilexia::EngraveProcessedScore(processed, {.path = "demo.svg"}, programs); });
    EXPECT_NE(message.find("LilyPond's converter could not convert"), std::string::npos) << message;
    EXPECT_NE(message.find("/nonexistent/python3"), std::string::npos) << message;
}

// A long score built here: one part, `measures` bars of four quarters.
cantilexia::ScoreSource LongScore(int measures) {
    static const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\">"
        "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list>"
        "<part id=\"P1\">";
    for (int m = 1; m <= measures; ++m) {
        text += "<measure number=\"" + std::to_string(m) + "\">";
        if (m == 1) {
            // Key, time and clef come once, in bar 1; with divisions 1, a duration of 1 is a
            // quarter.
            text +=
                "<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>"
                "4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line>"
                "</clef></attributes>";
        }
        for (int beat = 0; beat < 4; ++beat) {
            // Steps cycle with measure and beat: bar 1 reads D E F G, bar 2 E F G A.
            text += std::string("<note><pitch><step>") + kSteps[(m + beat) % 7] +
                    "</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type>"
                    "</note>";
        }
        text += "</measure>";
    }
    text += "</part></score-partwise>\n";
    return {"long.musicxml", text};
}

TEST(Picture, ALongScoreGivesNumberedSvgPagesAndOnePdfOfSeveralPages) {
    cantilexia::ProcessRequest request;
    // A default request, unlike ProcessFixture's English one.
    cantilexia::ProcessedScore processed = cantilexia::ProcessScore(LongScore(120), request);
    const std::vector<cantilexia::OutputFile> svgs =
        cantilexia::RenderProcessedScore(processed, {.path = "out/long.svg"});
    ASSERT_GT(svgs.size(), 1u);
    std::string all;
    for (std::size_t page = 0; page < svgs.size(); ++page) {
        // Several pages are written as out/long-1.svg, out/long-2.svg and so on, numbered from 1.
        EXPECT_EQ(svgs[page].path, "out/long-" + std::to_string(page + 1) + ".svg");
        all += svgs[page].bytes;
    }
    ExpectHeadsOfRecords(processed, all);
    // 120 bars of 4 quarters give 480 heads.
    EXPECT_EQ(HeadsOfRecords(processed), 480u);

    const std::vector<cantilexia::OutputFile> pdf =
        cantilexia::RenderProcessedScore(processed, {.path = "out/long.pdf"});
    ASSERT_EQ(pdf.size(), 1u);
    EXPECT_EQ(pdf[0].path, "out/long.pdf");
    // [^s] keeps "/Type /Pages", the page tree's node, out of the count, leaving one match per
    // page object.
    const std::regex page(R"(/Type\s*/Page[^s])");
    const auto pages =
        std::distance(std::sregex_iterator(pdf[0].bytes.begin(), pdf[0].bytes.end(), page),
                      std::sregex_iterator());
    // The PDF has as many pages as the SVG output.
    EXPECT_EQ(static_cast<std::size_t>(pages), svgs.size());
}

}  // namespace
