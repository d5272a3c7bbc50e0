/*
 * Replaces the global operator new and delete with malloc-backed versions that put a Prefix before
 * every block. A block is counted only when a watch is on and no simulated host call is running.
 * The Prefix remembers that choice, so a block's release subtracts exactly what its allocation
 * added.
 */
#include "heap_watch.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "simhost.h"

namespace bench {
namespace {

bool watching = false;
std::size_t held = 0;
HeapCount count;

// Every block carries its size and whether it was counted, in front of the
// caller's bytes (keeping the alignment operator new promises).
struct alignas(alignof(std::max_align_t)) Prefix {
    std::size_t size;
    bool counted;
};

void* Allocate(std::size_t size) {
    // Even a request of 0 bytes asks malloc for the prefix, so each call gets its own pointer.
    void* block = std::malloc(sizeof(Prefix) + size);
    if (block == nullptr) throw std::bad_alloc();
    auto* prefix = static_cast<Prefix*>(block);
    prefix->size = size;
    prefix->counted = watching && simhost::HostCallDepth() == 0;
    if (prefix->counted) {
        held += size;
        ++count.allocations;
        if (simhost::Host().CallCount(simhost::kIndex_FX_FreeTGF) > 0) {
            ++count.allocationsAfterFirstCell;
        }
        count.highWater = std::max(count.highWater, held);
    }
    return prefix + 1;
}

void Release(void* pointer) noexcept {
    if (pointer == nullptr) return;
    Prefix* prefix = static_cast<Prefix*>(pointer) - 1;
    if (prefix->counted) held -= prefix->size;
    std::free(prefix);
}

}  // namespace

void StartHeapWatch() {
    held = 0;
    count = HeapCount{};
    watching = true;
}

HeapCount StopHeapWatch() {
    watching = false;
    count.stillHeld = held;
    return count;
}

}  // namespace bench

void* operator new(std::size_t size) {
    return bench::Allocate(size);
}
void* operator new[](std::size_t size) {
    return bench::Allocate(size);
}
// The nothrow forms turn the bad_alloc of a failed malloc into null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept {
    bench::Release(pointer);
}
void operator delete[](void* pointer) noexcept {
    bench::Release(pointer);
}
// Sized deletes ignore the size given; the prefix already holds it.
void operator delete(void* pointer, std::size_t) noexcept {
    bench::Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    bench::Release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    bench::Release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    bench::Release(pointer);
}
