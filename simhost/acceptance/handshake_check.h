// The acceptance check of the handshake: every answer of Zv Cantilexia and
// every byte of its command records, as the host expects them.
#pragma once

#include <cstdio>

#include "handshake.h"

namespace harness {

// Prints one line per check and a closing count line. Answers the number of
// failed checks.
int CheckHandshake(std::FILE* out, const HandshakeResult& result);

}  // namespace harness
