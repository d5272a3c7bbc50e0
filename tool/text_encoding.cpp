/*
 * Turns a score's bytes into UTF-8 text. DecodeToUtf8 first looks for a UTF-16 or UTF-32
 * byte-order mark or a wide "<". Failing that, it reads the encoding the XML declaration names and
 * converts with iconv unless that name is UTF-8. Last, it rewrites the declaration's encoding
 * value in the result to "UTF-8".
 */
#include "text_encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>

#include "tool_error.h"

namespace cantilexia {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool StartsWith(const std::string& bytes, std::string_view prefix) {
    return std::string_view(bytes).substr(0, prefix.size()) == prefix;
}

struct Detected {
    std::string encoding;  // empty: an 8-bit or UTF-8 file, see its declaration
    std::size_t markLength = 0;
};

// The byte-order mark, or the first characters "<?" or "<" in a wide
// encoding, tell the encoding before any declaration can be read.
Detected DetectWide(const std::string& bytes) {
    using namespace std::string_view_literals;
    // Four-byte marks come first because the UTF-32LE mark FF FE 00 00 begins with the UTF-16LE
    // mark FF FE; the same order holds for "<" below.
    if (StartsWith(bytes, "\xFF\xFE\0\0"sv)) return {"UTF-32LE", 4};
    if (StartsWith(bytes, "\0\0\xFE\xFF"sv)) return {"UTF-32BE", 4};
    if (StartsWith(bytes, "\xFF\xFE"sv)) return {"UTF-16LE", 2};
    if (StartsWith(bytes, "\xFE\xFF"sv)) return {"UTF-16BE", 2};
    // With no mark, the zero bytes around the first '<' show the width and byte order. markLength
    // stays 0, so those bytes are converted too.
    if (StartsWith(bytes, "<\0\0\0"sv)) return {"UTF-32LE", 0};
    if (StartsWith(bytes, "\0\0\0<"sv)) return {"UTF-32BE", 0};
    if (StartsWith(bytes, "<\0"sv)) return {"UTF-16LE", 0};
    if (StartsWith(bytes, "\0<"sv)) return {"UTF-16BE", 0};
    return {};
}

// Where the value of the declaration's encoding pseudo-attribute lies in
// `text` (after an optional UTF-8 mark); npos when there is none.
std::pair<std::size_t, std::size_t> DeclaredEncoding(std::string_view text) {
    constexpr std::pair<std::size_t, std::size_t> kNone{std::string_view::npos, 0};
    // Only a declaration of "<?xml" plus white space at the very start, after at most a UTF-8
    // mark, is read.
    const std::size_t start = text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
    if (text.substr(start, 5) != "<?xml" || text.size() <= start + 5 ||
        !std::isspace(static_cast<unsigned char>(text[start + 5]))) {
        return kNone;
    }
    const std::size_t end = text.find("?>", start);
    if (end == std::string_view::npos) return kNone;
    // The search for "encoding" stops at the first "?>", so the word later in the document is not
    // taken. Offsets stay valid for `text`, since the declaration is a prefix of it.
    const std::string_view declaration = text.substr(0, end);
    std::size_t at = declaration.find("encoding", start);
    if (at == std::string_view::npos) return kNone;
    // Steps past "encoding". For `encoding = 'latin1'`, spaces, '=', spaces and the quote are
    // skipped, and the result is the offset of 'l' with length 6.
    at += 8;
    const auto skipSpace = [&] {
        while (at < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[at])))
            ++at;
    };
    skipSpace();
    if (at >= declaration.size() || declaration[at] != '=') return kNone;
    ++at;
    skipSpace();
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) {
        return kNone;
    }
    const char quote = declaration[at++];
    const std::size_t close = declaration.find(quote, at);
    if (close == std::string_view::npos) return kNone;
    return {at, close - at};
}

bool IsUtf8Name(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name == "UTF-8" || name == "UTF8";
}

std::string Convert(const std::string& name, const std::string& encoding, std::string_view input) {
    const iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw ToolError(name + ": unsupported: the text encoding " + encoding);
    }
    std::string output;
    char buffer[16384];
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    bool failed = false;
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<std::size_t>(out - buffer));
        // E2BIG only means the 16384-byte buffer filled; what was written is already appended and
        // the loop continues. Any other error stops conversion.
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            failed = true;
            break;
        }
    }
    ::iconv_close(converter);
    if (failed) {
        const auto line = 1 + std::count(output.begin(), output.end(), '\n');
        throw ToolError(name + ":" + std::to_string(line) + ": malformed text: not valid " +
                        encoding);
    }
    return output;
}

}  // namespace

DecodedText DecodeToUtf8(const std::string& name, std::string bytes) {
    const Detected wide = DetectWide(bytes);
    DecodedText decoded;
    if (!wide.encoding.empty()) {
        decoded.encoding = wide.encoding;
        decoded.text =
            Convert(name, wide.encoding, std::string_view(bytes).substr(wide.markLength));
    } else {
        const auto [at, length] = DeclaredEncoding(bytes);
        const std::string declared =
            at == std::string::npos ? std::string() : bytes.substr(at, length);
        // No declared name, or a UTF-8 name, returns the bytes as they are, with no rewrite.
        if (declared.empty() || IsUtf8Name(declared)) return {std::move(bytes), "UTF-8"};
        if (StartsWith(bytes, kUtf8Mark)) {
            // The mark outweighs a declaration that names another encoding.
            decoded = {std::move(bytes), "UTF-8"};
        } else {
            decoded.encoding = declared;
            decoded.text = Convert(name, declared, bytes);
        }
    }
    // The text is UTF-8 now, and its declaration says so.
    const auto [at, length] = DeclaredEncoding(decoded.text);
    if (at != std::string::npos) decoded.text.replace(at, length, "UTF-8");
    return decoded;
}

}  // namespace cantilexia
