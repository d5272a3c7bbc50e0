// What the tool reports to its user when it cannot go on: one message that
// names the file (and the line where there is one).
#pragma once

#include <stdexcept>
#include <string>

namespace cantilexia {

class ToolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace cantilexia
