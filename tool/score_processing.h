// The tool's work on one score: import it into the simulated host, run the
// chosen command of the plug-in on the chosen region, and export the score
// with the letter names the plug-in wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "imported_score.h"
#include "musicxml_export.h"
#include "records.h"
#include "score_file.h"

namespace cantilexia {

enum class NamingStyle : std::uint32_t {
    kEnglish = 0,   // the plug-in's command 0
    kNorthern = 1,  // command 1: B natural is H, B flat is B
};

// The user's selection; unset parts mean the whole score. Measures are
// named by the score's own measure numbers; staves count from 1 in score
// order; positions are in host units from the start of the first and of the
// last measure.
struct Selection {
    std::optional<std::pair<std::string, std::string>> measures;
    std::optional<std::pair<int, int>> staves;
    std::optional<std::int32_t> startPosition;
    std::optional<std::int32_t> endPosition;
};

struct ProcessRequest {
    NamingStyle style = NamingStyle::kEnglish;
    Selection selection;
    // Empty: the plug-in linked into this program. Otherwise the program
    // (with its first arguments) that runs the command: FINALE.EXE of the
    // Windows build with the real DLL, or its Linux twin.
    std::vector<std::string> finale;
    // Empties the host's document once the letter names are read from it,
    // before the export, so that the two are never held at once. Left unset,
    // the document stays for whoever looks at it after the run.
    bool releaseHostDocument = false;
};

// Where the time of a run went: the import (parsing, reading the score and
// building the host's document), the command with reading its notehead
// records back, and the export.
struct StageSeconds {
    double import = 0;
    double command = 0;
    double output = 0;
};

struct ProcessedScore {
    ImportedScore score;
    NamingStyle style = NamingStyle::kEnglish;
    EREGION region{};
    std::vector<NoteResult> results;
    std::string output;  // the score as written back (UTF-8 MusicXML)
    // What the user should know although the run succeeded: a region that
    // holds no notes, a start position past the end of its measure.
    std::vector<std::string> warnings;
    StageSeconds seconds;
};

// The region of the selection; throws ToolError when it lies outside the score.
EREGION RegionOfSelection(const ImportedScore& score, const Selection& selection);

// Imports into a freshly reset host document and runs the plug-in.
ProcessedScore ProcessScore(ScoreSource source, const ProcessRequest& request);

}  // namespace cantilexia
