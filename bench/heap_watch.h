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
};

// Starts counting from zero.
void StartHeapWatch();
// Stops counting and answers what was counted.
HeapCount StopHeapWatch();

}  // namespace bench
