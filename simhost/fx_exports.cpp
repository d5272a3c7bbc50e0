// The host's exported FX_ functions, one for every row of the host function
// table: each counts the call, logs its argument slots, reads its arguments
// back from the slots as the host does, and runs the simulated host's
// implementation. The Windows harness exports them under their exact names.
#include <bit>
#include <cstdint>
#include <vector>

#include "fx_abi.h"
#include "fx_pp.h"
#include "records.h"
#include "sim_functions.h"
#include "simhost.h"

#if defined(SIMHOST_DLLEXPORT)
#define SIMHOST_EXPORT extern "C" __declspec(dllexport)
#else
#define SIMHOST_EXPORT extern "C"
#endif

namespace simhost {
namespace {

template <typename T>
std::uint64_t Logged(T slot) {
    if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<std::uint64_t>(slot);
    } else {
        return static_cast<std::uint64_t>(slot);
    }
}

template <typename... Slots>
std::vector<std::uint64_t> LoggedArguments(Slots... slots) {
    return {Logged(slots)...};
}

// Runs an implementation and turns its result into the host's result slot.
template <typename Call>
fxabi::HostSlot ResultSlot(Call call) {
    using R = decltype(call());
    if constexpr (std::is_void_v<R>) {
        call();
        return 0;
    } else {
        return fxabi::ToResultSlot<R>(call());
    }
}

}  // namespace

namespace exports {

// The implementation is looked up through a template parameter, so that a
// function the simulated host lacks compiles to the unimplemented branch.
#define FX_FUNCTION(kind, name, result, fallback, ...)                                           \
    SIMHOST_EXPORT fxabi::HostSlot FXAPI name(FX_PP_SLOT_PARAMS(__VA_ARGS__)) {                  \
        const HostCallScope inHost;                                                              \
        SimHost& host = Host();                                                                  \
        host.NoteCall(kIndex_##name, [&] { return LoggedArguments(FX_PP_NAMES(__VA_ARGS__)); }); \
        if (host.HasRawResults()) {                                                              \
            if (const auto raw = host.RawResultFor(#name)) return *raw;                          \
        }                                                                                        \
        auto run = [&]<typename F>() -> fxabi::HostSlot {                                        \
            if constexpr (requires { &F::name; }) {                                              \
                return ResultSlot([&] { return F::name(FX_PP_FROM_SLOTS(__VA_ARGS__)); });       \
            } else {                                                                             \
                host.NoteUnimplemented(#name);                                                   \
                return 0;                                                                        \
            }                                                                                    \
        };                                                                                       \
        return run.template operator()<SimFunctions>();                                          \
    }
#include "fx_functions.inc"
#undef FX_FUNCTION

}  // namespace exports

std::map<std::string, zvplatform::ProcAddress> ExportedFunctions() {
    return {
#define FX_FUNCTION(kind, name, result, fallback, ...) \
    {#name, reinterpret_cast<zvplatform::ProcAddress>(&exports::name)},
#include "fx_functions.inc"
#undef FX_FUNCTION
    };
}

}  // namespace simhost
