// What the server accepts of a request's Host, Origin and file name, and how
// it names downloads.
#include "request_checks.h"

#include <gtest/gtest.h>

#include "random_id.h"
#include "tool_error.h"

namespace cantilexia::server {
namespace {

// Accepted hosts are loopback names carrying exactly the server's port. Refused are a missing
// port, another port, loopback-looking prefixes and suffixes on foreign names, and other 127
// addresses.
TEST(RequestChecks, HostMustBeLoopbackWithTheServersPort) {
    for (const char* host : {"127.0.0.1:8765", "localhost:8765", "[::1]:8765"}) {
        EXPECT_TRUE(IsOwnHost(host, 8765)) << host;
    }
    for (const char* host :
         {"127.0.0.1:8766", "127.0.0.1", "evil.example:8765", "127.0.0.1.evil.example:8765",
          "localhost:8765.evil", "", "127.0.0.2:8765", "LOCALHOST:80"}) {
        EXPECT_FALSE(IsOwnHost(host, 8765)) << host;
    }
}

// The origin must match exactly: http, a loopback host and the same port, with no trailing slash.
// The literal "null" origin is refused.
TEST(RequestChecks, OriginMustBeTheServersOwn) {
    EXPECT_TRUE(IsOwnOrigin("http://127.0.0.1:8765", 8765));
    EXPECT_TRUE(IsOwnOrigin("http://localhost:8765", 8765));
    for (const char* origin : {"null", "https://127.0.0.1:8765", "http://127.0.0.1:9000",
                               "http://evil.example", "http://127.0.0.1:8765/", ""}) {
        EXPECT_FALSE(IsOwnOrigin(origin, 8765)) << origin;
    }
}

struct NameCase {
    const char* name;
    const char* given;
    const char* refusal;  // part of the message; null: accepted
};

class UploadName : public testing::TestWithParam<NameCase> {};

// An accepted name comes back unchanged. A refused one throws ToolError whose message contains the
// case's fragment.
TEST_P(UploadName, IsALabelNeverAPath) {
    const NameCase& c = GetParam();
    if (c.refusal == nullptr) {
        EXPECT_EQ(CheckedUploadName(c.given), c.given);
        return;
    }
    try {
        CheckedUploadName(c.given);
        // This is reached only when nothing was thrown; an exception of another type escapes and
        // fails the test as well.
        FAIL() << "accepted " << c.given;
    } catch (const ToolError& error) {
        EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, UploadName,
    testing::Values(NameCase{"plain", "song.musicxml", nullptr},
                    NameCase{"utf8", "St\xC3\xA4ndchen.MXL", nullptr},
                    NameCase{"parent", "../song.musicxml", "without a folder"},
                    NameCase{"absolute", "/etc/passwd.xml", "without a folder"},
                    NameCase{"windows", "C:\\scores\\song.xml", "without a folder"},
                    NameCase{"empty", "", "no file name"},
                    NameCase{"dots", "..", "not a score file"},
                    NameCase{"other", "song.pdf", "not a score file"},
                    NameCase{"control", "so\nng.xml", "control character"}),
    [](const testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

TEST(RequestChecks, LongNameIsRefused) {
    // 251 plus 4 gives 255 characters, which pass; 256 characters are refused.
    EXPECT_THROW(CheckedUploadName(std::string(252, 'a') + ".xml"), ToolError);
    EXPECT_NO_THROW(CheckedUploadName(std::string(251, 'a') + ".xml"));
}

TEST(RequestChecks, DownloadNamesFollowTheUpload) {
    // Only the last extension is replaced, with "-letters" before the new one, so "my.song" keeps
    // its inner dot.
    EXPECT_EQ(DownloadName("song.mxl", ".pdf"), "song-letters.pdf");
    EXPECT_EQ(DownloadName("my.song.musicxml", ".mxl"), "my.song-letters.mxl");
    // In the plain filename, each non-ASCII byte and each quote becomes "_", so the two bytes of
    // the umlaut give "__". filename* carries the full name percent-encoded as UTF-8, with a space
    // as %20 and a quote as %22.
    EXPECT_EQ(AttachmentHeader("St\xC3\xA4nd \"x\".pdf"),
              "attachment; filename=\"St__nd _x_.pdf\"; "
              "filename*=UTF-8''St%C3%A4nd%20%22x%22.pdf");
}

TEST(RequestChecks, IdsAreRandomHex) {
    const std::string a = RandomId();
    const std::string b = RandomId();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos) << a;
}

}  // namespace
}  // namespace cantilexia::server
