// The benchmark program's own operator new and delete, which count the bytes
// the caller of the simulated host holds: only blocks allocated while no
// host call is running, and only while a watch is on. The simulated host's
// own allocations stay out of the count.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

struct HeapCount {
    std::size_t highWater = 0;     // the most bytes held at once
    std::size_t stillHeld = 0;     // bytes not given back when the watch ended
    std::int64_t allocations = 0;  // blocks allocated
    // Blocks allocated once the first cell is done: from the host's first
    // FX_FreeTGF on (a cell frees its frames last).
    std::int64_t allocationsAfterFirstCell = 0;
};

// Starts counting from zero.
void StartHeapWatch();
// Stops counting and answers what was counted.
HeapCount StopHeapWatch();

}  // namespace bench
