// Identifiers nobody can guess: the names of uploaded scores and of jobs,
// so that one page cannot reach another's score or results by counting.
#pragma once

#include <string>

namespace cantilexia::server {

// 128 random bits from the kernel, as 32 lowercase hex digits. Throws
// ToolError when the kernel gives none.
std::string RandomId();

}  // namespace cantilexia::server
