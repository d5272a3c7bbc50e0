// Fuzz target: the cantilexia tool's reading of arbitrary bytes, end to end.
// The bytes go through the import alone (parsed a part at a time and whole),
// through the archive reader (as they are, and packed into an archive of the
// tool's own making), and through the whole processing: import, the plug-in's
// command, export. The only refusal allowed is the tool's own error; any
// other exception, a crash, a leak or undefined behaviour is a finding. Both
// ways of parsing must refuse with the same message or read the same score;
// a score that imports must leave a document that travels through its
// snapshot unchanged; an archive made from the bytes must give them back; a
// processed score and its picture's copy must parse again, the score keeping
// every note.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <pugixml.hpp>
#include <string>

#include "musicxml_export.h"
#include "musicxml_import.h"
#include "score_file.h"
#include "score_processing.h"
#include "sim_document.h"
#include "tool_error.h"

namespace {

// Small enough that a bomb of an archive is refused quickly.
constexpr std::uint64_t kLimit = std::uint64_t{1} << 22;

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "musicxml import fuzzer: %s\n", what);
    std::abort();
}

template <typename Work>
bool RefusedOnlyByTheTool(Work work) {
    try {
        work();
        return true;
    } catch (const cantilexia::ToolError&) {
        return false;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "musicxml import fuzzer: not the tool's error: %s\n", error.what());
        std::abort();
    }
}

struct Reading {
    std::string error;
    cantilexia::ImportedScore score;
};

Reading ReadAs(const std::string& bytes, simhost::SimDocument& document,
               cantilexia::Parsing parsing) {
    Reading reading;
    RefusedOnlyByTheTool([&] {
        try {
            reading.score = cantilexia::ImportScore({"fuzz.musicxml", bytes}, document, 4, parsing);
        } catch (const cantilexia::ToolError& error) {
            reading.error = error.what();
            throw;
        }
    });
    return reading;
}

bool SamePlaces(const cantilexia::ImportedScore& a, const cantilexia::ImportedScore& b) {
    if (a.notes.size() != b.notes.size() || a.indents != b.indents ||
        a.ownTexts.size() != b.ownTexts.size() || a.partElements.size() != b.partElements.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.notes.size(); ++k) {
        const auto& x = a.notes[k];
        const auto& y = b.notes[k];
        if (x.textAt != y.textAt || x.textIndent != y.textIndent || x.endTagAt != y.endTagAt ||
            x.entryNumber != y.entryNumber) {
            return false;
        }
    }
    for (std::size_t k = 0; k < a.ownTexts.size(); ++k) {
        if (a.ownTexts[k].span.begin != b.ownTexts[k].span.begin ||
            a.ownTexts[k].span.end != b.ownTexts[k].span.end) {
            return false;
        }
    }
    for (std::size_t k = 0; k < a.partElements.size(); ++k) {
        if (a.partElements[k].span.begin != b.partElements[k].span.begin ||
            a.partElements[k].span.end != b.partElements[k].span.end) {
            return false;
        }
    }
    return true;
}

void ImportAlone(const std::string& bytes) {
    simhost::SimDocument document;
    simhost::SimDocument whole;
    const Reading byParts = ReadAs(bytes, document, cantilexia::Parsing::kPartByPart);
    const Reading read = ReadAs(bytes, whole, cantilexia::Parsing::kWhole);
    if (byParts.error != read.error) Finding("the two ways of parsing refuse differently");
    if (!byParts.error.empty()) return;
    if (document.Snapshot() != whole.Snapshot() || !SamePlaces(byParts.score, read.score)) {
        Finding("the two ways of parsing read different scores");
    }
    simhost::SimDocument copy;
    if (!copy.Restore(document.Snapshot()) || copy.Snapshot() != document.Snapshot()) {
        Finding("the document does not survive its snapshot");
    }
}

void ThroughArchives(const std::string& bytes) {
    RefusedOnlyByTheTool([&] { cantilexia::ReadScoreBytes("fuzz.mxl", bytes, kLimit); });
    if (bytes.size() > kLimit) return;
    const std::string archive = cantilexia::WriteScoreArchive("fuzz.musicxml", bytes);
    const cantilexia::ScoreSource source = cantilexia::ReadScoreBytes("fuzz.mxl", archive, kLimit);
    if (source.text != bytes || source.format != cantilexia::ScoreFormat::kArchive) {
        Finding("an archive of the bytes does not give them back");
    }
}

std::size_t NotesOf(const pugi::xml_node& root) {
    std::size_t notes = 0;
    for (const pugi::xml_node& part : root.children("part")) {
        for (const pugi::xml_node& measure : part.children("measure")) {
            for ([[maybe_unused]] const pugi::xml_node& note : measure.children("note")) ++notes;
        }
    }
    return notes;
}

void ThroughTheCommand(const std::string& bytes) {
    cantilexia::ProcessedScore processed;
    if (!RefusedOnlyByTheTool([&] {
            processed = cantilexia::ProcessScore({"fuzz.musicxml", bytes}, {});
        })) {
        return;
    }
    pugi::xml_document output;
    if (!output.load_buffer(processed.output.data(), processed.output.size(), pugi::parse_default,
                            pugi::encoding_utf8)) {
        Finding("the processed score does not parse");
    }
    if (NotesOf(output.child("score-partwise")) != processed.score.notes.size()) {
        Finding("the processed score lost or gained notes");
    }
    const std::string picture =
        cantilexia::SerializeForPicture(processed.score, processed.results, processed.region);
    pugi::xml_document copy;
    if (!copy.load_buffer(picture.data(), picture.size(), pugi::parse_default,
                          pugi::encoding_utf8)) {
        Finding("the picture's copy of the processed score does not parse");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ImportAlone(bytes);
    ThroughArchives(bytes);
    ThroughTheCommand(bytes);
    return 0;
}
