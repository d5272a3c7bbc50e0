// A scratch folder of the tool's own under the system's temporary folder:
// made fresh for one piece of work, removed with everything in it when that
// work is done, whatever happened, and also when the program is interrupted.
#pragma once

#include <filesystem>
#include <string>

#include "scratch_cleanup.h"

namespace cantilexia {

class ScratchFolder {
  public:
    // "cantilexia-render" gives /tmp/cantilexia-render-XXXXXX. Throws
    // ToolError when the folder cannot be made.
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path File(const std::string& name) const { return path_ / name; }

  private:
    static std::filesystem::path Make(const std::string& prefix);

    std::filesystem::path path_;
    ScratchPath removedOnInterrupt_;
};

}  // namespace cantilexia
