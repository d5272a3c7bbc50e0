// The iterator handler's defaults: go on with every element, match none,
// treat every pair as equal, let every walk proceed.
#include "tessellane_collections.h"
#include "tessellane_core.h"

bool FCIteratorHandler::Iterate(__FCBase* /*element*/) {
    return true;
}

bool FCIteratorHandler::IterateIndex(__FCBase* /*element*/, std::int32_t /*index*/) {
    return true;
}

bool FCIteratorHandler::Match(__FCBase* /*element*/) {
    return false;
}

std::int32_t FCIteratorHandler::Compare(__FCBase* /*first*/, __FCBase* /*second*/) {
    return 0;
}

bool FCIteratorHandler::PreProcess() {
    return true;
}

bool FCIteratorHandler::PreProcessIfExist() {
    return true;
}

void FCIteratorHandler::PostProcess() {}

void FCIteratorHandler::PostProcessIfExist() {}
