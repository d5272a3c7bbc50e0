// Fuzz target: the cantilexia tool's reading of arbitrary bytes, end to end.
// The bytes go through the import alone, through the archive reader (as they
// are, and packed into an archive of the tool's own making), and through the
// whole processing: import, the plug-in's command, export. The only refusal
// allowed is the tool's own error; any other exception, a crash, a leak or
// undefined behaviour is a finding. A score that imports must leave a
// document that travels through its snapshot unchanged; an archive made from
// the bytes must give them back; a processed score must parse again and keep
// every note.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <pugixml.hpp>
#include <string>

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

void ImportAlone(const std::string& bytes) {
    simhost::SimDocument document;
    if (!RefusedOnlyByTheTool([&] {
            cantilexia::ImportScore({"fuzz.musicxml", bytes}, document, 4);
        })) {
        return;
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ImportAlone(bytes);
    ThroughArchives(bytes);
    ThroughTheCommand(bytes);
    return 0;
}
