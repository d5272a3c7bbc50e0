/*
 * Runs one score job. The score is processed and written as MusicXML and as an archive while the
 * host lock is held. Then, when pictures are asked for, it is engraved into SVG pages and a PDF
 * outside the lock. Progress is reported through the stage hook, and a stop request is checked
 * before each engraving stage.
 */
#include "score_job.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "report.h"
#include "request_checks.h"
#include "score_picture.h"
#include "tool_error.h"

namespace cantilexia::server {

namespace {

// What PrintSummary writes, as text.
std::string SummaryText(const ProcessedScore& processed) {
    char* buffer = nullptr;
    std::size_t size = 0;
    // open_memstream grows buffer as PrintSummary writes. After fclose, buffer and size hold the
    // text, size not counting the final NUL, and the buffer is the caller's to free.
    std::FILE* memory = ::open_memstream(&buffer, &size);
    if (memory == nullptr) throw ToolError("cannot write the summary (out of memory)");
    PrintSummary(memory, processed);
    std::fclose(memory);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

void Tell(const JobHooks& hooks, JobStage stage) {
    // A job with no stage hook runs without reporting.
    if (hooks.stage) hooks.stage(stage);
}

// The pages or the PDF (at least one page: the engraving throws when LilyPond
// draws none); a failure of the converter or LilyPond is the job's failure,
// with their own message.
engraving::RenderResult Engrave(ProcessedScore& processed, const std::string& path,
                                const JobHooks& hooks, JobResult& result) {
    PictureOptions options;
    options.path = path;
    options.timeLimit = hooks.timeLimit;
    options.stop = hooks.stop;
    engraving::RenderResult rendered = EngraveProcessedScore(processed, options, hooks.programs);
    for (const std::string& warning : rendered.warnings) {
        const std::string line = engraving::WarningLine(warning);
        bool seen = false;
        // A warning line already in result, from processing or from an earlier engraving, is not
        // added again, so the pages and the PDF do not report the same warning twice.
        for (const std::string& known : result.warnings) seen = seen || known == line;
        if (!seen) result.warnings.push_back(line);
    }
    return rendered;
}

}  // namespace

std::mutex& HostMutex() {
    // A function-local static, built on first use, so every caller shares the one mutex.
    static std::mutex host;
    return host;
}

const char* StageName(JobStage stage) {
    switch (stage) {
        case JobStage::kProcessing:
            return "processing";
        case JobStage::kPages:
            return "pages";
        case JobStage::kPdf:
            return "pdf";
    }
    return "processing";
}

JobResult RunScoreJob(const JobSpec& spec, const JobHooks& hooks) {
    JobResult result;
    Tell(hooks, JobStage::kProcessing);
    std::unique_ptr<ProcessedScore> processed;
    // With an empty extension this is the stem of the downloads. For example, "song.musicxml"
    // gives "song-letters", and the archive's entry becomes "song-letters.musicxml".
    const std::string stem = DownloadName(spec.name, "");
    {
        const std::lock_guard<std::mutex> lock(HostMutex());
        processed = std::make_unique<ProcessedScore>(ProcessScore(spec.source, spec.request));
        // Also under the lock: the archive library converts the entries'
        // time with localtime, whose result is shared by all threads.
        result.mxl = WriteScoreArchive(stem + ".musicxml", processed->output);
    }
    result.musicxml = processed->output;
    result.summary = SummaryText(*processed);
    result.notesChanged = NotesChanged(*processed);
    for (const std::string& warning : processed->warnings) result.warnings.push_back(warning);
    // Without pictures, or once stopped, the result is returned with no pages and an empty PDF.
    if (!spec.pictures || hooks.stop.stop_requested()) return result;

    Tell(hooks, JobStage::kPages);
    for (engraving::PicturePage& page : Engrave(*processed, stem + ".svg", hooks, result).pages) {
        result.pages.push_back(std::move(page.bytes));
    }
    // A stop during the pages returns what was made so far, without the PDF.
    if (hooks.stop.stop_requested()) return result;
    Tell(hooks, JobStage::kPdf);
    // Only the first page's bytes are taken, since the PDF is a single file.
    result.pdf = std::move(Engrave(*processed, stem + ".pdf", hooks, result).pages.front().bytes);
    return result;
}

}  // namespace cantilexia::server
