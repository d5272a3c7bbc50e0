// The host's FX_ functions numbered by their row in the host function table,
// so that the simulated host counts a call by its number, not by its name.
#pragma once

#include <array>
#include <string_view>

namespace simhost {

enum FunctionIndex : int {
#define FX_FUNCTION(kind, name, result, fallback, ...) kIndex_##name,
#include "fx_functions.inc"
#undef FX_FUNCTION
    kFunctionCount
};

inline constexpr std::array<const char*, kFunctionCount> kFunctionNames{{
#define FX_FUNCTION(kind, name, result, fallback, ...) #name,
#include "fx_functions.inc"
#undef FX_FUNCTION
}};

// The row of a function name; -1 for a name the host does not export.
inline int FunctionIndexOf(std::string_view name) {
    for (int index = 0; index < kFunctionCount; ++index) {
        if (name == kFunctionNames[static_cast<std::size_t>(index)]) return index;
    }
    return -1;
}

}  // namespace simhost
