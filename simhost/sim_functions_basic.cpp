// The host functions of the first cut: layers, the current document, alert
// messages and the small services the binding layer's tests reach.
#include "sim_functions.h"
#include "simhost.h"

namespace simhost {

std::int16_t SimFunctions::FX_GetMaxLayers(std::uint32_t) {
    return Host().maxLayers;
}

std::int16_t SimFunctions::FX_GetCurrentEnigmaDocument(std::uint32_t) {
    return Host().currentDocument;
}

std::int16_t SimFunctions::FX_AlertMessage(void*, std::uint16_t, std::uint32_t, const char* text,
                                           std::uint32_t) {
    Host().alertMessages.emplace_back(text != nullptr ? text : "");
    return 1;
}

std::int16_t SimFunctions::FX_AnalyzeChord(void*, void*, void*, std::uint32_t) {
    return 1;
}

std::uint32_t SimFunctions::FX_ShowHideDlgItem(void*, std::uint32_t, std::int16_t, std::uint32_t) {
    ++Host().showHideCalls;
    return 1;
}

std::uint32_t SimFunctions::FX_StartFinaleEdit(void*, std::uint32_t) {
    return 1;
}
std::int16_t SimFunctions::FX_EndFinaleEdit(std::uint32_t) {
    return 1;
}
void SimFunctions::FX_CancelFinaleEdit(std::uint32_t) {}

const char* SimFunctions::FX_GetPartName(std::int16_t, std::uint32_t) {
    return "Score";
}

}  // namespace simhost
