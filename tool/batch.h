// Many scores at once: every input (files, folders of scores, "-" for
// standard input) is processed by a run of this program of its own, several
// at a time, one per processor core. Each run is independent (the simulated
// host is one per process), so a file that fails never stops the others.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "score_file.h"

namespace cantilexia {

struct BatchRequest {
    std::vector<std::string> inputs;
    std::string outDir;
    bool recursive = false;
    std::string suffix = "-letters";
    std::optional<ScoreFormat> format;  // unset: as the input was
    // Options every run gets (style, region, limits).
    std::vector<std::string> runOptions;
    unsigned jobs = 0;  // 0: one per core
    bool quiet = false;
    bool verbose = false;
    std::uint64_t maxSize = kDefaultMaxSize;
};

// The extensions a folder is searched for: .musicxml, .xml, .mxl (any case).
bool IsScoreFileName(const std::string& name);

// Runs the batch, printing a line per file, a progress bar when standard
// error is a terminal, and a closing table. Returns the exit status: 0 when
// every file was processed, 1 when any failed. Throws ToolError when the
// batch cannot start (no output folder, an input that does not exist).
int RunBatch(const BatchRequest& request);

// What a run of the batch prints to standard output on success.
constexpr const char* kBatchResultPrefix = "notes-changed ";

}  // namespace cantilexia
