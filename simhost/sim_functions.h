// The simulated host's implementations of FX_ functions, with the host's own
// parameter types. A function without an implementation here is still
// exported; a call of it is counted and noted as unimplemented, and answers 0.
#pragma once

#include <cstdint>

#include "records.h"

namespace simhost {

struct SimFunctions {
    static std::int16_t FX_GetMaxLayers(std::uint32_t version);
    static std::int16_t FX_GetCurrentEnigmaDocument(std::uint32_t version);
    static std::int16_t FX_AlertMessage(void* window, std::uint16_t kind, std::uint32_t flags,
                                        const char* text, std::uint32_t version);
    static std::int16_t FX_AnalyzeChord(void* a1, void* a2, void* a3, std::uint32_t version);
    static std::uint32_t FX_ShowHideDlgItem(void* window, std::uint32_t item, std::int16_t show,
                                            std::uint32_t version);
    static std::uint32_t FX_StartFinaleEdit(void* a1, std::uint32_t version);
    static std::int16_t FX_EndFinaleEdit(std::uint32_t version);
    static void FX_CancelFinaleEdit(std::uint32_t version);
    static const char* FX_GetPartName(std::int16_t part, std::uint32_t version);
};

}  // namespace simhost
