// Starting the user's browser on the server's page.
#pragma once

#include <string>

namespace cantilexia::server {

// Runs `xdg-open URL` (no shell) and does not wait for the browser; says on
// standard error when it cannot be started or fails. Returns whether it
// could be started.
bool OpenInBrowser(const std::string& url);

}  // namespace cantilexia::server
