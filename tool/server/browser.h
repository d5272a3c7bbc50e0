// Starting the user's browser on the server's page.
#pragma once

#include <string>

namespace cantilexia::server {

// Runs `xdg-open URL` (no shell, bounded in time) on a thread of its own and
// returns at once; says on standard error when the browser does not start.
void OpenInBrowser(const std::string& url);

}  // namespace cantilexia::server
