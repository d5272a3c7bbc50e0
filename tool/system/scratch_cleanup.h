// Paths to remove if the program is interrupted: scratch files and folders
// that must not outlive a run stopped by SIGINT, SIGTERM or SIGHUP. While a
// path is registered, such a signal removes it (a folder with everything in
// it), then ends the program as the signal would have. Unregister a path
// once it is gone or has become a real result.
#pragma once

#include <string>

namespace cantilexia {

// Installs the handlers; called once, early, by the program. Registering
// works without it, but then nothing is removed.
void InstallScratchCleanup();

// Returns a token for UnregisterScratchPath. Thread-safe.
int RegisterScratchPath(const std::string& path);
void UnregisterScratchPath(int token);

// Registers a path for its own lifetime.
class ScratchPath {
  public:
    explicit ScratchPath(const std::string& path) : token_(RegisterScratchPath(path)) {}
    ~ScratchPath() { UnregisterScratchPath(token_); }
    ScratchPath(const ScratchPath&) = delete;
    ScratchPath& operator=(const ScratchPath&) = delete;

  private:
    int token_;
};

}  // namespace cantilexia
