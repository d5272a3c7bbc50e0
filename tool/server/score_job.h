// One job of the server: a score processed as the command line processes
// it (import, the plug-in's command through its entry points, export), and
// engraved into SVG pages and a PDF. The host is one simulated document, so
// its part runs under the host lock; the engraving runs outside it.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "picture_rendering.h"
#include "score_file.h"
#include "score_processing.h"

namespace cantilexia::server {

struct JobSpec {
    ScoreSource source;
    ProcessRequest request;
    std::string name;      // the uploaded file's name, for the downloads
    bool pictures = true;  // the SVG pages and the PDF as well
};

struct JobResult {
    std::string musicxml;            // as `cantilexia apply ... -o NAME.musicxml` writes it
    std::string mxl;                 // as `-o NAME.mxl` writes it
    std::string pdf;                 // empty without pictures
    std::vector<std::string> pages;  // SVG, one per page
    std::string summary;             // as the command line prints it
    std::vector<std::string> warnings;
    int notesChanged = 0;
};

enum class JobStage { kProcessing, kPages, kPdf };

const char* StageName(JobStage stage);

// The one simulated host of the process: held while it works.
std::mutex& HostMutex();

struct JobHooks {
    std::function<void(JobStage)> stage;
    // A stop request ends a running LilyPond and begins no further stage.
    std::stop_token stop;
    // LilyPond's converter and LilyPond are each ended after this long.
    std::chrono::milliseconds timeLimit{0};
    engraving::EngravingPrograms programs;
};

// Throws ToolError with the message the command line gives for the same
// score, or when the engraving runs too long or is stopped.
JobResult RunScoreJob(const JobSpec& spec, const JobHooks& hooks);

}  // namespace cantilexia::server
