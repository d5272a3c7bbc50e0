// What the server checks of a request before it does anything for it, and
// how it names what it hands back:
// - the Host header must name this server on the loopback address, with its
//   port, so that a web page whose own name has been made to point at this
//   computer (DNS rebinding) is refused;
// - an Origin header, where there is one, must be this server's own, so that
//   no other web page open in the browser can send it scores or read results;
// - an uploaded file's name is only a label: a name with a folder in it is
//   refused, never looked up.
#pragma once

#include <string>

namespace cantilexia::server {

// "127.0.0.1:PORT", "localhost:PORT" or "[::1]:PORT".
bool IsOwnHost(const std::string& host, int port);

// "http://" followed by one of the hosts IsOwnHost accepts.
bool IsOwnOrigin(const std::string& origin, int port);

// The uploaded file's name, to be shown and to name the downloads. Throws
// ToolError when it is empty, longer than 255 bytes, holds a folder (a / or
// a \), a control character, or does not end in .musicxml, .xml or .mxl.
std::string CheckedUploadName(const std::string& name);

// The name a download is offered under: the upload's name without its
// extension, with "-letters" and `extension` (".musicxml", ".mxl", ".pdf")
// added.
std::string DownloadName(const std::string& uploadName, const std::string& extension);

// A Content-Disposition header offering `name` as an attachment: a plain
// ASCII name for every browser, and the name itself in UTF-8 for those that
// read it.
std::string AttachmentHeader(const std::string& name);

}  // namespace cantilexia::server
