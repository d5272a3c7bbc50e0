// `cantilexia serve`: a web server on the loopback address that shows the
// page and answers its API (api.h), for this computer's browser only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "job_queue.h"
#include "picture_rendering.h"
#include "score_file.h"

namespace cantilexia::server {

constexpr int kDefaultPort = 8765;

struct ServeOptions {
    int port = kDefaultPort;  // 0: a free port
    std::uint64_t maxSize = kDefaultMaxSize;
    JobLimits limits;
    // LilyPond's converter and LilyPond are each ended after this long.
    std::chrono::milliseconds renderTimeLimit{std::chrono::seconds(120)};
    engraving::EngravingPrograms programs;
};

class Server {
  public:
    explicit Server(const ServeOptions& options);
    ~Server();  // stops the server and its jobs
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds 127.0.0.1 on the port; returns the port. Throws ToolError when
    // the port is taken.
    int Bind();
    std::string Url() const;  // "http://127.0.0.1:PORT/"
    // Answers requests until Stop; Bind first.
    void Run();
    void Stop();

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace cantilexia::server
