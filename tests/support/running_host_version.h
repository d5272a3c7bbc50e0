// Sets the running host version for one test and puts the old one back.
#pragma once

#include <cstdint>

#include "hostbind.h"

class RunningHostVersion {
  public:
    explicit RunningHostVersion(std::uint32_t version) : saved_(RunningFinaleVersion) {
        SetTessellaneVersion(version);
    }
    ~RunningHostVersion() { SetTessellaneVersion(saved_); }
    RunningHostVersion(const RunningHostVersion&) = delete;
    RunningHostVersion& operator=(const RunningHostVersion&) = delete;

  private:
    std::uint32_t saved_;
};
