// The data-record browsers: one working object reloaded in place, bracketed
// by the handler's preparation and completion calls.
#include <memory>

#include "tessellane_collections.h"
#include "tessellane_core.h"

// Returns how many elements the handler asked to go on after; the element it stops on is not
// counted. One working object is reloaded for each element and destroyed on return, so the handler
// must not keep the pointer. PostProcessIfExist runs only when the first load and
// PreProcessIfExist succeed; PostProcess runs whenever PreProcess did.
std::int32_t __FCBrowserBaseData::ForEach(FCIteratorHandler* handler) {
    if (handler == nullptr || !handler->PreProcess()) return 0;
    std::int32_t goOns = 0;
    const std::unique_ptr<__FCBaseData> working(CreateAnObject());
    if (working != nullptr && working->LoadFirst() && handler->PreProcessIfExist()) {
        do {
            if (!handler->Iterate(working.get())) break;
            ++goOns;
        } while (working->LoadNext());
        handler->PostProcessIfExist();
    }
    handler->PostProcess();
    return goOns;
}

// The caller owns the returned match and must delete it; with no match the answer is null.
__FCBase* __FCBrowserBaseData::FindFirst(FCIteratorHandler* handler) {
    if (handler == nullptr || !handler->PreProcess()) return nullptr;
    std::unique_ptr<__FCBaseData> working(CreateAnObject());
    if (working != nullptr && working->LoadFirst() && handler->PreProcessIfExist()) {
        do {
            if (handler->Match(working.get())) {
                // The match goes to the caller; the walk's completion call is
                // left out on this path.
                handler->PostProcessIfExist();
                return working.release();
            }
        } while (working->LoadNext());
    }
    handler->PostProcess();
    return nullptr;
}

// A new element loaded at itemNo and owned by the caller, or null when it cannot be loaded.
__FCBaseData* __FCBrowserNoInciOther::LoadAnElement(std::uint16_t itemNo) {
    std::unique_ptr<__FCNoInciOther> element(CreateAnObject());
    if (element == nullptr || !element->Load(itemNo)) return nullptr;
    return element.release();
}

// Starts at itemNo and makes none of the handler's preparation or completion calls.
std::int32_t __FCBrowserNoInciOther::ToEndFrom(std::uint16_t itemNo, FCIteratorHandler* handler) {
    if (handler == nullptr) return 0;
    const std::unique_ptr<__FCBaseData> working(LoadAnElement(itemNo));
    if (working == nullptr) return 0;
    std::int32_t goOns = 0;
    do {
        if (!handler->Iterate(working.get())) break;
        ++goOns;
    } while (working->LoadNext());
    return goOns;
}

// Loads every element from item 0 in turn, one host load per element; the count is 0 when item 0
// cannot be loaded.
std::int32_t __FCBrowserNoInciOther::GetCount() {
    const std::unique_ptr<__FCBaseData> working(LoadAnElement(0));
    if (working == nullptr) return 0;
    std::int32_t count = 1;
    while (working->LoadNext()) ++count;
    return count;
}
