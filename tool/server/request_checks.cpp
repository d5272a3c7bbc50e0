/*
 * Checks a request's Host and Origin against the loopback names with the server's port, checks an
 * uploaded file's name, and builds the names and header used for downloads.
 */
#include "request_checks.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include "batch.h"
#include "tool_error.h"

namespace cantilexia::server {

namespace {

constexpr std::size_t kLongestName = 255;

const std::array<std::string, 3> kLoopbackNames = {"127.0.0.1", "localhost", "[::1]"};

}  // namespace

bool IsOwnHost(const std::string& host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    for (const std::string& name : kLoopbackNames) {
        // The match is exact, case-sensitive and includes the port. For port 8080,
        // "localhost:8080" passes, but "localhost" or "LOCALHOST:8080" does not.
        if (host == name + suffix) return true;
    }
    return false;
}

bool IsOwnOrigin(const std::string& origin, int port) {
    const std::string scheme = "http://";
    return origin.rfind(scheme, 0) == 0 && IsOwnHost(origin.substr(scheme.size()), port);
}

std::string CheckedUploadName(const std::string& name) {
    // The checks run in order, so an empty or overlong name is reported before its characters are
    // looked at.
    if (name.empty()) throw ToolError("the score has no file name");
    if (name.size() > kLongestName) {
        throw ToolError("the file name is longer than " + std::to_string(kLongestName) + " bytes");
    }
    for (const char c : name) {
        if (c == '/' || c == '\\') {
            throw ToolError(name + ": give the file's name alone, without a folder");
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            throw ToolError("the file name holds a control character");
        }
    }
    if (!IsScoreFileName(name)) {
        throw ToolError(name + ": not a score file (.musicxml, .xml or .mxl)");
    }
    return name;
}

std::string DownloadName(const std::string& uploadName, const std::string& extension) {
    // stem drops only the last extension; for example, "a.b.mxl" with ".pdf" gives
    // "a.b-letters.pdf".
    return std::filesystem::path(uploadName).stem().string() + "-letters" + extension;
}

std::string AttachmentHeader(const std::string& name) {
    std::string plain;
    std::string encoded;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool safe = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= 'a' && byte <= 'z') || c == '.' || c == '-' || c == '_';
        // The plain name keeps letters, digits, ".", "-", "_" and spaces and turns every other
        // byte into "_". The encoded name percent-encodes every byte outside the safe set, spaces
        // included. For example, "é" (UTF-8 C3 A9) gives "__" and "%C3%A9".
        plain += safe || c == ' ' ? c : '_';
        if (safe) {
            encoded += c;
        } else {
            // Four bytes hold the percent sign, two hex digits and the NUL.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            encoded += escape;
        }
    }
    return "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace cantilexia::server
