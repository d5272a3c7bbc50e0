// The lookup of the host's exports and every wrapper without extra behaviour,
// expanded from the host function table (the binding itself is inline in
// hostbind_detail.h).
#include "hostbind.h"

#include "hostbind_detail.h"

std::uint32_t RunningFinaleVersion = kTessellaneVersion;
std::int32_t LoadedTGFCounter = 0;
std::int32_t MassEditDepth = 0;
std::int32_t FinaleEditDepth = 0;

void SetTessellaneVersion(std::uint32_t version) {
    RunningFinaleVersion = version;
}

zvplatform::ModuleHandle GetFinaleHandle() {
    static bool bLookedUp = false;
    static zvplatform::ModuleHandle hFinale = nullptr;
    if (!bLookedUp) {
        hFinale = zvplatform::GetModuleHandleA("FINALE.EXE");
        if (hFinale == nullptr) hFinale = zvplatform::GetModuleHandleA("FINDEMO.EXE");
        bLookedUp = true;
    }
    return hFinale;
}

namespace hostbind::detail {

zvplatform::ProcAddress LookUpHostFunction(const char* name) {
    const zvplatform::ModuleHandle module = GetFinaleHandle();
    return module == nullptr ? nullptr : zvplatform::GetProcAddress(module, name);
}

}  // namespace hostbind::detail

// The public wrappers of the PLAIN rows; CUSTOM rows are in hostbind_wrappers.cpp.
#define FX_WRAPPER_PLAIN(name, result, ...)                            \
    result name(FX_PP_PARAMS(__VA_ARGS__)) {                           \
        return hostbind::detail::Raw_##name(FX_PP_NAMES(__VA_ARGS__)); \
    }
#define FX_WRAPPER_CUSTOM(name, result, ...)
#define FX_FUNCTION(kind, name, result, fallback, ...) FX_WRAPPER_##kind(name, result, __VA_ARGS__)
#include "fx_functions.inc"
#undef FX_FUNCTION
