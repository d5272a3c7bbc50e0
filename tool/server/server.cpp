#include "server.h"

#include <httplib.h>
#include <sys/socket.h>

#include "api.h"
#include "request_checks.h"
#include "simhost.h"
#include "tool_error.h"

namespace cantilexia::server {

namespace {

constexpr const char* kAddress = "127.0.0.1";
// Connections the system holds for the server before it accepts them: the
// library's own 5 loses connections when a few dozen arrive at once.
constexpr int kBacklog = 128;

// Headers of every answer: nothing is cached, guessed at, framed or sent on;
// the page runs only its own script.
const httplib::Headers kHeaders = {
    {"Cache-Control", "no-store"},
    {"X-Content-Type-Options", "nosniff"},
    {"X-Frame-Options", "DENY"},
    {"Referrer-Policy", "no-referrer"},
    {"Content-Security-Policy",
     "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' "
     "data:; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
};

// As --max-size is written: "512 MB", "64 KB".
std::string SizeText(std::uint64_t bytes) {
    // Whole mebibytes come first, then whole kibibytes, else plain bytes: 536870912 gives "512
    // MB", 65536 gives "64 KB" and 1000 gives "1000 bytes". Zero is excluded from both units, so
    // it reads "0 bytes".
    if (bytes != 0 && bytes % (std::uint64_t{1} << 20) == 0) {
        return std::to_string(bytes >> 20) + " MB";
    }
    if (bytes != 0 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

struct Server::Parts {
    // Members are built in declaration order, so scores and jobs exist before api takes them. The
    // job runner captures the options by value and does not depend on this object.
    explicit Parts(const ServeOptions& chosen)
        : options(chosen),
          scores(),
          jobs(chosen.limits,
               [chosen](const JobSpec& spec, std::stop_token stop,
                        const std::function<void(JobStage)>& stage) {
                   JobHooks hooks;
                   hooks.stage = stage;
                   hooks.stop = std::move(stop);
                   hooks.timeLimit = chosen.renderTimeLimit;
                   hooks.programs = chosen.programs;
                   return RunScoreJob(spec, hooks);
               }),
          api{scores, jobs, chosen.maxSize, simhost::Host().maxLayers} {}

    ServeOptions options;
    ScoreStore scores;
    JobQueue jobs;
    Api api;
    httplib::Server http;
    int port = 0;
    int listening = -1;  // the listening socket
};

// The handlers below capture parts by reference; parts_ owns it for the Server's whole life.
Server::Server(const ServeOptions& options) : parts_(std::make_unique<Parts>(options)) {
    httplib::Server& http = parts_->http;
    Parts& parts = *parts_;
    http.set_default_headers(kHeaders);
    // The address may be taken again at once after a restart, but never
    // shared with another server on the same port (the library's own
    // options would let a second one share it).
    http.set_socket_options([&parts](socket_t socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Recorded so that Bind can call listen again on this socket with a larger backlog.
        parts.listening = socket;
    });
    http.set_payload_max_length(static_cast<std::size_t>(options.maxSize));
    http.set_pre_routing_handler(
        [&parts](const httplib::Request& request, httplib::Response& response) {
            // Compares against the port Bind chose, so any other host name or port is refused
            // before a route runs.
            if (!IsOwnHost(request.get_header_value("Host"), parts.port)) {
                SetError(response, 403,
                         "refused: this server answers only at http://127.0.0.1:" +
                             std::to_string(parts.port) + "/");
                return httplib::Server::HandlerResponse::Handled;
            }
            // A request without an Origin header passes; one from a foreign origin is refused.
            if (request.has_header("Origin") &&
                !IsOwnOrigin(request.get_header_value("Origin"), parts.port)) {
                SetError(response, 403, "refused: a request from another web site");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    http.set_error_handler(httplib::Server::HandlerWithResponse(
        [&parts](const httplib::Request&, httplib::Response& response) {
            // A body already set by a handler is left as it is; only bare statuses get a message
            // here.
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            switch (response.status) {
                case 413:
                    SetError(response, 413,
                             "the score is larger than " + SizeText(parts.options.maxSize) +
                                 ", the most this server reads (cantilexia serve --max-size)");
                    break;
                case 404:
                    SetError(response, 404, "not found");
                    break;
                default:
                    SetError(response, response.status,
                             "the request was refused (" + std::to_string(response.status) + ")");
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    AddRoutes(http, parts.api);
}

Server::~Server() {
    Stop();
}

int Server::Bind() {
    httplib::Server& http = parts_->http;
    const int wanted = parts_->options.port;
    if (wanted == 0) {
        // Port 0 lets the library choose a free port and report it; a failed choice leaves a value
        // that is not positive and ends in the throw below.
        parts_->port = http.bind_to_any_port(kAddress);
    } else if (http.bind_to_port(kAddress, wanted)) {
        parts_->port = wanted;
    }
    // Listening again on a listening socket only changes its backlog.
    if (parts_->port > 0 && ::listen(parts_->listening, kBacklog) != 0) parts_->port = 0;
    // The message names the requested port, so a failed --port 0 shows 0.
    if (parts_->port <= 0) {
        throw ToolError(std::string("cannot listen on ") + kAddress + ":" + std::to_string(wanted) +
                        " (the port is taken; is cantilexia serve running already? choose "
                        "another with --port, or --port 0 for any free one)");
    }
    return parts_->port;
}

std::string Server::Url() const {
    return std::string("http://") + kAddress + ":" + std::to_string(parts_->port) + "/";
}

void Server::Run() {
    parts_->http.listen_after_bind();
}

void Server::Stop() {
    parts_->http.stop();
}

}  // namespace cantilexia::server
