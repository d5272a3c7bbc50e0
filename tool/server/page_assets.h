// The page the server shows, built into the program: its HTML, style sheet
// and script, from the files in page/.
#pragma once

#include <string>
#include <string_view>

namespace cantilexia::server {

struct PageAsset {
    std::string_view path;  // "/", "/page.css", "/page.js"
    std::string_view type;  // its Content-Type
    std::string_view body;
};

// None for a path that is not one of the page's files.
const PageAsset* FindPageAsset(const std::string& path);

}  // namespace cantilexia::server
