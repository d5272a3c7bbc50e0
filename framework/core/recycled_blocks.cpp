// The free lists of the framework's small blocks while a walk runs.
#include <new>

#include "tessellane_core.h"

namespace tessellane_blocks {

FreeList freeLists[kClasses];
int walkDepth = 0;

}  // namespace tessellane_blocks

namespace {

using namespace tessellane_blocks;

std::size_t ClassOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule;
}

// Every block of a class is allocated with the class's whole size, inside a
// walk or not, so that any block kept on a list fits every request of it.
bool OfAClass(std::size_t size) {
    return kRecycles && size > 0 && size <= kLargestKept;
}

void ReleaseAll() noexcept {
    for (FreeList& list : freeLists) {
        while (list.first != nullptr) {
            FreeBlock* block = list.first;
            list.first = block->next;
            ::operator delete(block);
        }
        list.count = 0;
    }
}

}  // namespace

void* _TakeFrameworkBlock(std::size_t size) {
    if (!OfAClass(size)) return ::operator new(size);
    const std::size_t sizeClass = ClassOf(size);
    FreeList& list = freeLists[sizeClass];
    if (walkDepth == 0 || list.first == nullptr) return ::operator new(sizeClass* kGranule);
    FreeBlock* block = list.first;
    list.first = block->next;
    --list.count;
    return block;
}

void _GiveFrameworkBlock(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    // Outside a walk (and past the bound) a block goes straight back to the heap.
    if (walkDepth == 0 || !OfAClass(size)) {
        ::operator delete(block);
        return;
    }
    FreeList& list = freeLists[ClassOf(size)];
    if (list.count >= kMostKept) {
        ::operator delete(block);
        return;
    }
    auto* kept = static_cast<FreeBlock*>(block);
    kept->next = list.first;
    list.first = kept;
    ++list.count;
}

__FCRecyclingScope::__FCRecyclingScope() {
    // Without recycling (under the address sanitizer) nothing is ever kept.
    if (kRecycles) ++walkDepth;
}

__FCRecyclingScope::~__FCRecyclingScope() {
    if (kRecycles && --walkDepth == 0) ReleaseAll();
}
