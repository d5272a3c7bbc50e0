// The server's answers, one route each:
//   GET    /, /page.css, /page.js          the page
//   POST   /api/scores?name=NAME           the score file as the body: its
//                                          measures and staves (201), or its
//                                          error (422)
//   POST   /api/scores/demo                the built-in demo score, likewise
//   POST   /api/jobs                       {"score": ID, "style": "english" |
//                                          "northern", "measures": {"first",
//                                          "last"}, "staves": {"first", "last"},
//                                          "pictures": true} -> {"id"} (202),
//                                          503 when the line is full
//   GET    /api/jobs/ID                    state, place in line, stage,
//                                          summary, warnings, error
//   GET    /api/jobs/ID/pages/N.svg        page N (from 1)
//   GET    /api/jobs/ID/score.musicxml|mxl|pdf   the downloads
//   DELETE /api/jobs/ID                    cancels the job
// Every error is JSON {"error": MESSAGE}.
#pragma once

#include <cstdint>
#include <string>

#include "job_queue.h"
#include "score_store.h"

namespace httplib {
class Server;
class Response;
}  // namespace httplib

namespace cantilexia::server {

struct Api {
    ScoreStore& scores;
    JobQueue& jobs;
    std::uint64_t maxSize;
    int layerCount;  // the host's number of layers
};

void AddRoutes(httplib::Server& server, Api& api);

// Sets the response to JSON {"error": message} with the status.
void SetError(httplib::Response& response, int status, const std::string& message);

}  // namespace cantilexia::server
