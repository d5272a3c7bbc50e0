// The owning collection: growth in steps of ten, walks that follow a changing
// count, and an in-place exchange sort.
#include <algorithm>

#include "tessellane_collections.h"
#include "tessellane_core.h"

namespace {
constexpr std::int32_t kGrowthStep = 10;
}  // namespace

namespace {
std::size_t ArrayBytes(std::int32_t capacity) {
    return static_cast<std::size_t>(capacity) * sizeof(__FCBase*);
}
}  // namespace

__FCCollection::~__FCCollection() {
    _ClearElements();
    if (_HasOwnBlock()) _GiveFrameworkBlock(_elements, ArrayBytes(_capacity));
    _elements = nullptr;
}

void __FCCollection::_RequireElement(std::int32_t further) {
    if (further <= 0 || _elementCount + further <= _capacity) return;
    // The smallest multiple of ten strictly above the size required.
    const std::int32_t capacity =
        (_elementCount + further + kGrowthStep) / kGrowthStep * kGrowthStep;
    if (_elements == nullptr && capacity <= kInlineSlots) {
        // The first capacity is the collection's own slots: there is nothing
        // to copy, and no slot is read before it is written (every read stops
        // at the count).
        _elements = _inlineElements;
        _capacity = capacity;
        return;
    }
    // Larger arrays (of a walk's cells, which come and go with them) are
    // recycled blocks.
    auto* elements = static_cast<__FCBase**>(_TakeFrameworkBlock(ArrayBytes(capacity)));
    std::copy_n(_elements, _elementCount, elements);
    std::fill(elements + _elementCount, elements + capacity, nullptr);
    if (_HasOwnBlock()) _GiveFrameworkBlock(_elements, ArrayBytes(_capacity));
    _elements = elements;
    _capacity = capacity;
}

void __FCCollection::_FreeElements() {
    for (std::int32_t i = 0; i < _elementCount; ++i) {
        __FCBase* element = _elements[i];
        if (element == nullptr) continue;
        _elements[i] = nullptr;
        // An object added twice is still destroyed only once.
        for (std::int32_t later = i + 1; later < _elementCount; ++later) {
            if (_elements[later] == element) _elements[later] = nullptr;
        }
        delete element;
    }
}

bool __FCCollection::ElementExists(const __FCBase* element) const {
    return std::find(_elements, _elements + _elementCount, element) != _elements + _elementCount;
}

bool __FCCollection::DeleteItemAt(std::int32_t index) {
    if (index < 0 || index >= _elementCount) return false;
    std::copy(_elements + index + 1, _elements + _elementCount, _elements + index);
    // The vacated slot must not keep a pointer the collection no longer owns.
    _elements[--_elementCount] = nullptr;
    return true;
}

std::int32_t __FCCollection::_Walk(std::int32_t startIndex, FCIteratorHandler* handler,
                                   WalkCall call) {
    if (handler == nullptr) return 0;
    std::int32_t trueAnswers = 0;
    std::int32_t count = GetCount();
    // Indices below 0 hold no element; starting at 0 visits the same ones.
    for (std::int32_t index = std::max(startIndex, 0); index < count; ++index) {
        __FCBase* element = GetItemAt(index);
        if (element == nullptr) continue;
        const bool goOn = call == WalkCall::kIterate ? handler->Iterate(element)
                                                     : handler->IterateIndex(element, index);
        if (!goOn) break;
        ++trueAnswers;
        // The handler may have appended or removed elements.
        count = GetCount();
    }
    return trueAnswers;
}

std::int32_t __FCCollection::ForEach(FCIteratorHandler* handler) {
    return _Walk(0, handler, WalkCall::kIterate);
}

std::int32_t __FCCollection::ForEachIndex(FCIteratorHandler* handler) {
    return _Walk(0, handler, WalkCall::kIterateIndex);
}

std::int32_t __FCCollection::ToEndFrom(std::int32_t startIndex, FCIteratorHandler* handler) {
    return _Walk(startIndex, handler, WalkCall::kIterate);
}

__FCBase* __FCCollection::FindFirst(FCIteratorHandler* handler) {
    if (handler == nullptr) return nullptr;
    for (std::int32_t index = 0; index < GetCount(); ++index) {
        __FCBase* element = GetItemAt(index);
        if (element == nullptr) continue;
        if (handler->Match(element)) return element;
    }
    return nullptr;
}

void __FCCollection::Sort(FCIteratorHandler* handler) {
    if (handler == nullptr) return;
    std::int32_t count = GetCount();
    for (std::int32_t i = 0; i < count - 1; ++i) {
        for (std::int32_t j = i + 1; j < count; ++j) {
            __FCBase* first = GetItemAt(i);
            __FCBase* second = GetItemAt(j);
            if (first == nullptr || second == nullptr) continue;
            const std::int32_t order = handler->Compare(first, second);
            count = GetCount();
            // Swap only what was compared: Compare may have changed the collection.
            if (order > 0 && GetItemAt(i) == first && GetItemAt(j) == second) {
                _elements[i] = second;
                _elements[j] = first;
            }
        }
    }
}

void __FCCollection::DebugDump() {
    __FCIteratorBase::DebugDump();
    DebugOutDigit("Array size: ", _capacity);
    DebugOutDigit("Number of items: ", _elementCount);
    for (std::int32_t index = 0; index < _elementCount; ++index) {
        DebugOutDigit("===> Object item: ", index);
        __FCBase* element = _elements[index];
        if (element != nullptr) {
            element->DebugDump();
        } else {
            DebugOut("(null element)");
        }
    }
}
