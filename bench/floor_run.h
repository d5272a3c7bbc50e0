// The floor of the benchmark: the host calls the command makes, in the same
// order and with the same arguments, made by hand-written code straight
// against the host's exported functions, without the framework or the
// binding layer. Whatever the command costs above this is the price of the
// framework.
#pragma once

#include <cstdint>

#include "records.h"

namespace bench {

// Gives every note of the region a letter-name notehead as the command does
// (English names unless `northernEuropean`), on the host's current document.
void RunFloor(const EREGION& region, bool northernEuropean);

}  // namespace bench
