// The server over real HTTP on the loopback address: a score in, the same
// processed score out as the command line writes, its pictures, its errors
// in the command line's words, and every request it must refuse.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "demo_score.h"
#include "server.h"
#include "tool_error.h"
#include "tool_support.h"

namespace cantilexia::server {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A server of the test's own on a free port, answering on a thread.
class Running {
  public:
    // The port is set to 0 on this by-value copy of the options before the Server is built, so
    // Bind takes a free port and parallel tests never collide.
    explicit Running(ServeOptions options)
        : server_([&] {
              options.port = 0;
              return options;
          }()) {
        // Binding happens before the thread starts, so the port is known and listening when the
        // constructor returns; Run then serves on the thread.
        port_ = server_.Bind();
        thread_ = std::thread([this] { server_.Run(); });
    }
    ~Running() {
        // Stop makes Run return; without it, join would wait forever.
        server_.Stop();
        thread_.join();
    }
    int port() const { return port_; }
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port_);
        // Sixty seconds, because an answer that involves rendering can take a long time.
        client.set_read_timeout(60, 0);
        return client;
    }

  private:
    Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The answer's JSON; an empty object when there is none.
json Body(const httplib::Result& result, const std::string& what) {
    EXPECT_TRUE(result) << what << ": " << httplib::to_string(result.error());
    if (!result) return json::object();
    // Parsing is done without exceptions, and an invalid or non-object body becomes an empty
    // object, so callers' value() lookups fall back to their defaults.
    const json body = json::parse(result->body, nullptr, false);
    return body.is_object() ? body : json::object();
}

json Upload(httplib::Client& client, const std::string& name, const std::string& bytes) {
    // The name goes into the query exactly as given, so callers pass it already percent-encoded
    // where needed.
    return Body(client.Post("/api/scores?name=" + name, bytes, "application/octet-stream"),
                "upload " + name);
}

std::string Submit(httplib::Client& client, const json& request) {
    const auto result = client.Post("/api/jobs", request.dump(), "application/json");
    // A job is accepted with 202 and a body holding its id. Any other answer records a failure and
    // yields an empty id, so later lookups fail instead of throwing.
    EXPECT_TRUE(result && result->status == 202) << (result ? result->body : "no answer");
    return result && result->status == 202 ? json::parse(result->body).at("id").get<std::string>()
                                           : std::string();
}

json WaitDone(httplib::Client& client, const std::string& id) {
    // Polls every 100 ms until the state leaves queued and running, or returns the last status as
    // it stands after 300 s.
    const auto until = std::chrono::steady_clock::now() + 300s;
    for (;;) {
        const json status = Body(client.Get("/api/jobs/" + id), "state of " + id);
        const std::string state = status.value("state", "");
        if ((state != "queued" && state != "running") || std::chrono::steady_clock::now() > until) {
            return status;
        }
        std::this_thread::sleep_for(100ms);
    }
}

class ServerApi : public tooltest::FolderTest {
  protected:
    ServerApi() : tooltest::FolderTest("server_api_") {}
    // The command line in the test's folder, where the scores are.
    tooltest::Outcome RunHere(const std::string& arguments) {
        // Runs from the test's folder so that relative score names in the arguments resolve there.
        return tooltest::RunShell(
            "cd " + dir_.string() + " && " + ZV_CANTILEXIA_PROGRAM + " " + arguments, dir_);
    }
};

TEST_F(ServerApi, DemoScoreComesBackAsTheCommandLineWritesIt) {
    Running server({});
    httplib::Client client = server.Client();
    const json info = Upload(client, "demo.musicxml", DemoScore().text);
    ASSERT_TRUE(info.contains("id")) << info.dump();
    // Measure labels are strings, "1" to "8" for the demo.
    EXPECT_EQ(info["measures"], json({"1", "2", "3", "4", "5", "6", "7", "8"}));
    ASSERT_EQ(info["staves"].size(), 3u);
    EXPECT_NE(info["staves"][0]["label"].get<std::string>().find("Melody"), std::string::npos);

    const std::string id = Submit(client, {{"score", info["id"]}, {"style", "northern"}});
    const json done = WaitDone(client, id);
    ASSERT_EQ(done["state"], "done") << done.dump();
    EXPECT_GT(done["notesChanged"].get<int>(), 0);
    EXPECT_NE(done["summary"].get<std::string>().find("Northern European names"),
              std::string::npos);
    EXPECT_GE(done["pages"].get<int>(), 1);

    // The same demo bytes are written for the command line, so the server and the program read
    // identical input.
    tooltest::WriteBytes(Path("demo.musicxml"), DemoScore().text);
    ASSERT_EQ(RunHere("apply demo.musicxml --style northern -q -o demo-letters.musicxml").status,
              0);
    ASSERT_EQ(RunHere("apply demo.musicxml --style northern -q -o demo-letters.mxl").status, 0);
    const auto musicxml = client.Get("/api/jobs/" + id + "/score.musicxml");
    ASSERT_TRUE(musicxml && musicxml->status == 200);
    // The server's MusicXML and MXL must equal the command line's output byte for byte.
    EXPECT_EQ(musicxml->body, tooltest::ReadBytes(Path("demo-letters.musicxml")));
    EXPECT_NE(musicxml->body.find("<display-text>H</display-text>"), std::string::npos);
    const auto mxl = client.Get("/api/jobs/" + id + "/score.mxl");
    ASSERT_TRUE(mxl && mxl->status == 200);
    EXPECT_EQ(mxl->body, tooltest::ReadBytes(Path("demo-letters.mxl")));
    // The download name follows the upload name, with "-letters" before the extension.
    EXPECT_EQ(
        mxl->get_header_value("Content-Disposition").find("demo-letters.mxl") != std::string::npos,
        true);

    const auto pdf = client.Get("/api/jobs/" + id + "/score.pdf");
    ASSERT_TRUE(pdf && pdf->status == 200);
    // rfind with position 0 checks only the prefix.
    EXPECT_EQ(pdf->body.rfind("%PDF", 0), 0u);
    const auto page = client.Get("/api/jobs/" + id + "/pages/1.svg");
    ASSERT_TRUE(page && page->status == 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "image/svg+xml");
    // Letters are drawn as SVG text, so the H can be found as a tspan.
    EXPECT_NE(page->body.find(">H</tspan>"), std::string::npos) << "letters are text";
    // A page number beyond the score's pages answers 404.
    EXPECT_EQ(client.Get("/api/jobs/" + id + "/pages/99.svg")->status, 404);
}

TEST_F(ServerApi, BrokenScoreGivesTheCommandLinesMessage) {
    Running server({});
    httplib::Client client = server.Client();
    const std::string broken = "<score-partwise><part";
    tooltest::WriteBytes(Path("broken.musicxml"), broken);
    // The command line exits with 1 and writes "cantilexia: ", the message and a newline to
    // stderr; the server's error must be that same message.
    const tooltest::Outcome outcome = RunHere("apply broken.musicxml -o out.musicxml");
    ASSERT_EQ(outcome.status, 1);
    const auto result =
        client.Post("/api/scores?name=broken.musicxml", broken, "application/octet-stream");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 422);
    EXPECT_EQ("cantilexia: " + json::parse(result->body)["error"].get<std::string>() + "\n",
              outcome.err);

    // A selection the score does not have fails the job with the same words.
    const json info = Upload(client, "demo.musicxml", DemoScore().text);
    tooltest::WriteBytes(Path("demo.musicxml"), DemoScore().text);
    const tooltest::Outcome reversed =
        RunHere("apply demo.musicxml --measures 5-2 -o out.musicxml");
    const json failed = WaitDone(
        client,
        Submit(client, {{"score", info["id"]}, {"measures", {{"first", "5"}, {"last", "2"}}}}));
    ASSERT_EQ(failed["state"], "failed");
    EXPECT_EQ("cantilexia: " + failed["error"].get<std::string>() + "\n", reversed.err);
}

struct Refusal {
    const char* name;
    int status;
    const char* message;  // part of the error
};

TEST(ServerRefusals, EachIsAnsweredWithItsReason) {
    ServeOptions options;
    // The limit is 65536 bytes, and the oversized body below is one byte more.
    options.maxSize = 64 << 10;
    Running server(options);
    httplib::Client client = server.Client();
    const std::string own = "127.0.0.1:" + std::to_string(server.port());
    const auto check = [](const Refusal& refusal, const httplib::Result& result) {
        ASSERT_TRUE(result) << refusal.name << ": " << httplib::to_string(result.error());
        EXPECT_EQ(result->status, refusal.status) << refusal.name;
        const json body = json::parse(result->body, nullptr, false);
        EXPECT_NE(body.value("error", "").find(refusal.message), std::string::npos)
            << refusal.name << ": " << result->body;
    };
    check({"oversized", 413, "larger than 64 KB"},
          client.Post("/api/scores?name=big.musicxml", std::string((64 << 10) + 1, ' '),
                      "application/octet-stream"));
    check({"path in name", 400, "without a folder"},
          client.Post("/api/scores?name=..%2F..%2Fetc%2Fpasswd.xml", DemoScore().text,
                      "application/octet-stream"));
    check(
        {"name not in UTF-8", 422, "demo\xEF\xBF\xBD.xml"},
        client.Post("/api/scores?name=demo%FF.xml", "<score-partwise", "application/octet-stream"));
    check({"foreign origin", 403, "another web site"},
          client.Post("/api/scores/demo", httplib::Headers{{"Origin", "http://evil.example"}}, "",
                      "text/plain"));
    check({"wrong host", 403, "answers only at"},
          client.Get("/",
                     httplib::Headers{{"Host", "evil.example:" + std::to_string(server.port())}}));
    check({"unknown job", 404, "no such job"},
          client.Get("/api/jobs/0123456789abcdef0123456789abcdef"));
    check({"not json", 400, "not a JSON object"},
          client.Post("/api/jobs", "score=1", "application/x-www-form-urlencoded"));
    // A second server on the same port is refused, not let share it.
    ServeOptions same;
    // Binding the port the running server holds throws ToolError instead of sharing it.
    same.port = server.port();
    Server second(same);
    EXPECT_THROW(second.Bind(), ToolError);
    // The server's own origin, and the page itself, are served.
    const auto page = client.Get("/", httplib::Headers{{"Origin", "http://" + own}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The page is served with a policy that limits scripts to the server's own.
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"),
              std::string::npos);
}

TEST(ServerQueue, CancelledJobsAreGoneAndAFullLineIsRefused) {
    ServeOptions options;
    options.limits.workers = 1;
    // One worker and one waiting place: a running job and a waiting one fill the line.
    options.limits.waiting = 1;
    Running server(options);
    httplib::Client client = server.Client();
    // POST to /api/scores/demo with no body loads the built-in demo score.
    const json info = Body(client.Post("/api/scores/demo"), "demo");
    const json job = {{"score", info["id"]}};
    const std::string running = Submit(client, job);  // with pictures: it takes a while
    // The first job must be running before the second is submitted, or the second would not be the
    // one waiting.
    while (Body(client.Get("/api/jobs/" + running), "running").value("state", "") == "queued") {
        std::this_thread::sleep_for(10ms);
    }
    const std::string waiting = Submit(client, job);
    EXPECT_EQ(Body(client.Get("/api/jobs/" + waiting), "waiting")["place"], 1);
    const auto full = client.Post("/api/jobs", job.dump(), "application/json");
    ASSERT_TRUE(full);
    // A third job finds the line full and gets 503 with a hint to retry.
    EXPECT_EQ(full->status, 503);
    EXPECT_NE(full->body.find("try again"), std::string::npos);

    // The waiting job is cancelled first, then the running one; each answers cancelled at once.
    for (const std::string& id : {waiting, running}) {
        const auto cancelled = client.Delete("/api/jobs/" + id);
        ASSERT_TRUE(cancelled);
        EXPECT_EQ(json::parse(cancelled->body)["state"], "cancelled");
    }
    // The running render is stopped: the one worker is free for the next job
    // long before LilyPond would have drawn the pages and the PDF.
    const auto cancelledAt = std::chrono::steady_clock::now();
    json next = job;
    next["pictures"] = false;
    EXPECT_EQ(WaitDone(client, Submit(client, next))["state"], "done");
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 4s);
    // The cancelled job stays cancelled even after its work has ended.
    EXPECT_EQ(WaitDone(client, running)["state"], "cancelled");
    for (const std::string& id : {waiting, running}) {
        const auto after = client.Get("/api/jobs/" + id + "/score.musicxml");
        ASSERT_TRUE(after);
        // Cancelled jobs answer 410 for their score and pages, unlike the 404 given for ids never
        // issued.
        EXPECT_EQ(after->status, 410) << after->body;
        EXPECT_EQ(client.Get("/api/jobs/" + id + "/pages/1.svg")->status, 410);
    }
}

TEST(ServerQueue, ARenderPastItsTimeLimitFailsTheJob) {
    ServeOptions options;
    // 50 ms is too short to render the demo's pictures, so the job must fail with a time-limit
    // message.
    options.renderTimeLimit = 50ms;
    Running server(options);
    httplib::Client client = server.Client();
    const json info = Body(client.Post("/api/scores/demo"), "demo");
    const json failed = WaitDone(client, Submit(client, {{"score", info["id"]}}));
    EXPECT_EQ(failed["state"], "failed");
    EXPECT_NE(failed.value("error", "").find("time limit"), std::string::npos) << failed.dump();
}

TEST(ServerQueue, TwentyAtOnceAreAllAnswered) {
    Running server({});
    constexpr int kClients = 20;
    std::vector<std::string> outputs(kClients);
    std::vector<std::thread> clients;
    for (int k = 0; k < kClients; ++k) {
        // Each thread uses its own client and writes only its own slot in outputs, so no lock is
        // needed.
        clients.emplace_back([&server, &outputs, k] {
            httplib::Client client = server.Client();
            const json info =
                Upload(client, "song" + std::to_string(k) + ".musicxml", DemoScore().text);
            const std::string id = Submit(client, {{"score", info.value("id", "")},
                                                   {"style", k % 2 ? "northern" : "english"},
                                                   {"pictures", false}});
            // A failed job leaves its slot empty, which then fails the comparison below.
            if (WaitDone(client, id).value("state", "") != "done") return;
            const auto result = client.Get("/api/jobs/" + id + "/score.musicxml");
            if (result && result->status == 200)
                outputs[static_cast<std::size_t>(k)] = result->body;
        });
    }
    for (std::thread& client : clients) client.join();
    for (int k = 0; k < kClients; ++k) {
        ProcessRequest request;
        request.style = k % 2 ? NamingStyle::kNorthern : NamingStyle::kEnglish;
        // Each output must equal the in-process result for the same style, so concurrent jobs
        // never mix results. EXPECT_TRUE keeps a failure report to the size instead of two whole
        // scores.
        EXPECT_TRUE(outputs[static_cast<std::size_t>(k)] ==
                    ProcessScore(DemoScore(), request).output)
            << "client " << k << " got " << outputs[static_cast<std::size_t>(k)].size() << " bytes";
    }
}

}  // namespace
}  // namespace cantilexia::server
