// Fuzz target: the cantilexia tool's MusicXML import on arbitrary bytes. The
// only refusal allowed is the tool's own error; any other exception, a crash,
// a leak or undefined behaviour is a finding. A score that imports must leave
// a document that travels through its snapshot unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "musicxml_import.h"
#include "sim_document.h"
#include "tool_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    simhost::SimDocument document;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        cantilexia::ImportScore({"fuzz.musicxml", text}, document, 4);
    } catch (const cantilexia::ToolError&) {
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "musicxml import fuzzer: not the tool's error: %s\n", error.what());
        std::abort();
    }
    simhost::SimDocument copy;
    if (!copy.Restore(document.Snapshot()) || copy.Snapshot() != document.Snapshot()) {
        std::fprintf(stderr,
                     "musicxml import fuzzer: the document does not survive its snapshot\n");
        std::abort();
    }
    return 0;
}
