/*
 * Turns HTTP requests into calls on the score store and the job queue held by Api, and turns their
 * answers into JSON. An upload or the demo goes through AddScore to the store and comes back with
 * the score's entry. A job request is checked by SpecOf against that stored score, handed to the
 * queue, then polled through StatusJson until it ends. The page and download routes fetch a
 * finished result through ResultOf, which writes the error response itself when there is none, so
 * those handlers only return when given nothing. Errors go through SetError as {"error": message}.
 */
#include "api.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "demo_score.h"
#include "page_assets.h"
#include "request_checks.h"
#include "tool_error.h"

namespace cantilexia::server {

namespace {

using nlohmann::json;

constexpr const char* kJsonType = "application/json";
// Thirty-two lowercase hex digits, the form RandomId produces, so an id of any other form is
// refused by routing before the queue is asked. The id is capture group 1 here and in every route
// built on this pattern.
constexpr const char* kJobPath = R"(/api/jobs/([0-9a-f]{32}))";

// A byte that is not UTF-8 (in a file's name, say) is sent as U+FFFD.
void SetJson(httplib::Response& response, int status, const json& body) {
    response.status = status;
    // An indent of -1 writes the body on one line, and false leaves non-ASCII characters as UTF-8
    // rather than escaping them.
    response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), kJsonType);
}

// Staves are listed in the store's order, each as {"number", "label"}.
json InfoJson(const ScoreInfo& info) {
    json staves = json::array();
    for (const StaffInfo& staff : info.staves) {
        staves.push_back({{"number", staff.number}, {"label", staff.label}});
    }
    return {{"id", info.id}, {"name", info.name}, {"measures", info.measures}, {"staves", staves}};
}

void AddScore(Api& api, httplib::Response& response, const std::string& name, std::string bytes) {
    ScoreSource source;
    ScoreInfo info;
    try {
        // ReadScoreInfo fills source with the score as read, and the bytes are moved in. Its
        // ToolError is about the file's content, hence 422 rather than the 400 used for a bad
        // request.
        info = ReadScoreInfo(name, std::move(bytes), api.maxSize, api.layerCount, source);
    } catch (const ToolError& error) {
        SetError(response, 422, error.what());
        return;
    }
    // The info and source are moved into the store, and the entry Add returns is what the page
    // receives, with status 201.
    SetJson(response, 201, InfoJson(api.scores.Add(std::move(info), std::move(source))));
}

// The job the page asks for; throws ToolError with what is wrong in it.
JobSpec SpecOf(Api& api, const std::string& body) {
    // With exceptions off, text that is not JSON parses to a discarded value, which is not an
    // object. It therefore falls into the same error as valid JSON of the wrong shape.
    const json request = json::parse(body, nullptr, false);
    if (!request.is_object()) throw ToolError("the request is not a JSON object");
    // Only json exceptions are caught here: a missing "score", "first" or "last", or a value of
    // the wrong type, becomes a ToolError. The ToolErrors thrown inside this block pass through
    // unchanged.
    try {
        const auto stored = api.scores.Find(request.at("score").get<std::string>());
        if (!stored) throw ToolError("the score is no longer held here; read it again");
        JobSpec spec;
        spec.source = stored->source;
        spec.name = stored->info.name;
        // A missing style means english, and any other string is refused. For example, "Northern"
        // fails because the comparison is exact.
        const std::string style = request.value("style", "english");
        if (style != "english" && style != "northern") {
            throw ToolError("style: english or northern, not " + style);
        }
        spec.request.style = style == "northern" ? NamingStyle::kNorthern : NamingStyle::kEnglish;
        // Measures and staves are each optional, but when present both ends are required: strings
        // for measures, integers for staves.
        if (request.contains("measures")) {
            const json& measures = request.at("measures");
            spec.request.selection.measures = {measures.at("first").get<std::string>(),
                                               measures.at("last").get<std::string>()};
        }
        if (request.contains("staves")) {
            const json& staves = request.at("staves");
            spec.request.selection.staves = {staves.at("first").get<int>(),
                                             staves.at("last").get<int>()};
        }
        // Pictures default to on, so a request without the field gets the SVG pages and the PDF.
        spec.pictures = request.value("pictures", true);
        return spec;
    } catch (const json::exception& error) {
        throw ToolError(std::string("the request is not understood: ") + error.what());
    }
}

json StatusJson(const std::string& id, const JobStatus& status) {
    // Every state gives id, name and state, and only the fields that state has are added. For
    // example, a queued job gets "place", while a cancelled one gets nothing more.
    json body = {{"id", id}, {"name", status.name}, {"state", JobStateName(status.state)}};
    switch (status.state) {
        case JobState::kQueued:
            body["place"] = status.place;
            break;
        case JobState::kRunning:
            body["stage"] = StageName(status.stage);
            break;
        case JobState::kFailed:
            body["error"] = status.error;
            break;
        case JobState::kCancelled:
            break;
        case JobState::kDone: {
            // Relies on a done job carrying its result.
            const JobResult& result = *status.result;
            body["summary"] = result.summary;
            body["warnings"] = result.warnings;
            body["notesChanged"] = result.notesChanged;
            // Only the count of pages is sent; the page fetches each one by number, from 1,
            // through the pages route.
            body["pages"] = result.pages.size();
            const std::string base = "/api/jobs/" + id + "/score";
            json downloads = json::object();
            for (const char* extension : {".musicxml", ".mxl", ".pdf"}) {
                // The PDF is offered only when the job made one, so a job run without pictures
                // lists two downloads.
                if (std::string(extension) == ".pdf" && result.pdf.empty()) continue;
                // extension + 1 skips the dot. For example, ".pdf" gives the key "pdf" with
                // {"url": "/api/jobs/ID/score.pdf", "name": DownloadName(name, ".pdf")}, the same
                // URL the score route serves.
                downloads[extension + 1] = {{"url", base + extension},
                                            {"name", DownloadName(status.name, extension)}};
            }
            body["downloads"] = downloads;
            break;
        }
    }
    return body;
}

// The finished job's result, or the error response saying why there is none.
std::shared_ptr<const JobResult> ResultOf(Api& api, const std::string& id,
                                          httplib::Response& response, std::string& name) {
    // Status also drops finished jobs past the queue's limits, so an id that was done earlier may
    // now get 404.
    const auto status = api.jobs.Status(id);
    if (!status) {
        SetError(response, 404, "no such job (results are kept for an hour)");
        return nullptr;
    }
    // The name is set before the state is checked, so the caller has it for the download name.
    name = status->name;
    switch (status->state) {
        case JobState::kDone:
            return status->result;
        case JobState::kCancelled:
            // 410 for a cancelled job, and 409 for a failed or unfinished one. A failed job's own
            // error is sent as the message.
            SetError(response, 410, "the job was cancelled");
            return nullptr;
        case JobState::kFailed:
            SetError(response, 409, status->error);
            return nullptr;
        case JobState::kQueued:
        case JobState::kRunning:
            SetError(response, 409, "the job is not finished yet");
            return nullptr;
    }
    // Reached only for a state value outside the enum's cases.
    return nullptr;
}

}  // namespace

void SetError(httplib::Response& response, int status, const std::string& message) {
    SetJson(response, status, {{"error", message}});
}

void AddRoutes(httplib::Server& server, Api& api) {
    // The pattern matches exactly the three paths the page is made of, so the asset lookup is
    // asked only for those.
    server.Get(R"(/|/page\.css|/page\.js)",
               [](const httplib::Request& request, httplib::Response& response) {
                   const PageAsset* asset = FindPageAsset(request.path);
                   // The type is a string_view, which need not end in a NUL, so it is copied into
                   // a string before c_str is taken.
                   response.set_content(asset->body.data(), asset->body.size(),
                                        std::string(asset->type).c_str());
               });

    server.Post("/api/scores",
                [&api](const httplib::Request& request, httplib::Response& response) {
                    std::string name;
                    try {
                        // The name comes from the query string and the score's bytes are the raw
                        // body. A bad name is the request's fault, hence 400 rather than
                        // AddScore's 422.
                        name = CheckedUploadName(request.get_param_value("name"));
                    } catch (const ToolError& error) {
                        SetError(response, 400, error.what());
                        return;
                    }
                    AddScore(api, response, name, request.body);
                });

    server.Post("/api/scores/demo", [&api](const httplib::Request&, httplib::Response& response) {
        // The demo goes through the same reading and storing as an upload, under the fixed name
        // demo.musicxml, which also names its downloads.
        AddScore(api, response, "demo.musicxml", DemoScore().text);
    });

    server.Post("/api/jobs", [&api](const httplib::Request& request, httplib::Response& response) {
        JobSpec spec;
        try {
            // SpecOf's ToolError covers bad JSON, a score no longer held and a bad style alike,
            // all answered with 400.
            spec = SpecOf(api, request.body);
        } catch (const ToolError& error) {
            SetError(response, 400, error.what());
            return;
        }
        const auto id = api.jobs.Submit(std::move(spec));
        // Submit gives no id when the running and waiting jobs already fill the queue's limit.
        if (!id) {
            SetError(response, 503,
                     "too many scores are waiting to be processed; try again in a minute");
            return;
        }
        const auto status = api.jobs.Status(*id);
        // The status is looked up again to give the job's place in line; if it is not found, the
        // page gets only the id.
        SetJson(response, 202, status ? StatusJson(*id, *status) : json{{"id", *id}});
    });

    server.Get(kJobPath, [&api](const httplib::Request& request, httplib::Response& response) {
        const std::string id = request.matches[1];
        const auto status = api.jobs.Status(id);
        if (!status) {
            SetError(response, 404, "no such job (results are kept for an hour)");
            return;
        }
        SetJson(response, 200, StatusJson(id, *status));
    });

    server.Delete(kJobPath, [&api](const httplib::Request& request, httplib::Response& response) {
        const std::string id = request.matches[1];
        // Cancel is false only for an unknown id. A job already finished is left as it is and
        // still answered with 200 and its status.
        if (!api.jobs.Cancel(id)) {
            SetError(response, 404, "no such job");
            return;
        }
        const auto status = api.jobs.Status(id);
        SetJson(response, 200, status ? StatusJson(id, *status) : json{{"id", id}});
    });

    server.Get(std::string(kJobPath) + R"(/pages/([0-9]{1,6})\.svg)",
               [&api](const httplib::Request& request, httplib::Response& response) {
                   std::string name;
                   const auto result = ResultOf(api, request.matches[1], response, name);
                   if (!result) return;
                   // The pattern allows at most six digits, so stoul cannot overflow. Pages count
                   // from 1: with 3 pages, "2.svg" is pages[1], while "0.svg" or "4.svg" get 404.
                   const std::size_t page = std::stoul(request.matches[2]);
                   if (page < 1 || page > result->pages.size()) {
                       SetError(response, 404, "no such page");
                       return;
                   }
                   response.set_content(result->pages[page - 1], "image/svg+xml");
               });

    server.Get(std::string(kJobPath) + R"(/score\.(musicxml|mxl|pdf))",
               [&api](const httplib::Request& request, httplib::Response& response) {
                   std::string name;
                   const auto result = ResultOf(api, request.matches[1], response, name);
                   if (!result) return;
                   const std::string kind = request.matches[2];
                   // musicxml is the default; the pattern's group 2 can only be musicxml, mxl or
                   // pdf.
                   const std::string* bytes = &result->musicxml;
                   const char* type = "application/vnd.recordare.musicxml+xml";
                   if (kind == "mxl") {
                       bytes = &result->mxl;
                       type = "application/vnd.recordare.musicxml";
                   } else if (kind == "pdf") {
                       bytes = &result->pdf;
                       type = "application/pdf";
                   }
                   // Only the PDF can be empty here, when the job ran without pictures.
                   if (bytes->empty()) {
                       SetError(response, 404, "this job made no pictures");
                       return;
                   }
                   response.set_content(*bytes, type);
                   // The attachment is named from the upload; for example, "song.mxl" with kind
                   // mxl gives "song-letters.mxl".
                   response.set_header("Content-Disposition",
                                       AttachmentHeader(DownloadName(name, "." + kind)));
               });
}

}  // namespace cantilexia::server
