/*
 * Makes a fresh folder under the system's temporary folder, registers it for removal on interrupt,
 * and removes it with its contents on destruction. Make runs before the ScratchPath member is
 * built because path_ is declared first, so the registered path is the one made.
 */
#include "scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "tool_error.h"

namespace cantilexia {

namespace fs = std::filesystem;

fs::path ScratchFolder::Make(const std::string& prefix) {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) throw ToolError("cannot find the temporary folder: " + error.message());
    // mkdtemp fills in the six X's in place, so the pattern string becomes the folder's path.
    std::string pattern = (temporary / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw ToolError("cannot make a scratch folder in " + temporary.string() + ": " +
                        std::strerror(errno));
    }
    return pattern;
}

ScratchFolder::ScratchFolder(const std::string& prefix)
    : path_(Make(prefix)), removedOnInterrupt_(path_.string()) {}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace cantilexia
