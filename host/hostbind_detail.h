// Inside the binding layer: the raw bound call of every host function (lookup
// once, fallback when missing, no extra work), from which the wrappers with
// extra behaviour are built.
#pragma once

#include <cstdint>
#include <type_traits>

#include "fx_pp.h"
#include "hostbind.h"

namespace hostbind::detail {

struct Required {};  // assumed present; missing: answers 0
struct Nothing {};   // missing: returns at once, no result
template <long long Value>
struct Returns {};              // missing: answers Value
struct ReturnsOneSpaceText {};  // missing: answers the constant text " "

template <typename Fallback>
struct FixedValue {
    static constexpr bool kHasValue = false;
};
template <long long Value>
struct FixedValue<Returns<Value>> {
    static constexpr bool kHasValue = true;
    static constexpr long long kValue = Value;
};

template <typename R, typename Fallback>
R FallbackResult() {
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<Fallback, ReturnsOneSpaceText>) {
        static const char kOneSpace[] = " ";
        return kOneSpace;
    } else if constexpr (FixedValue<Fallback>::kHasValue) {
        return static_cast<R>(FixedValue<Fallback>::kValue);
    } else {
        return R{};  // Required and missing: the zero result of a failed call
    }
}

// Calls the bound host function, or answers the fallback when it is missing.
template <typename Fallback, typename Signature>
struct HostCall;
template <typename Fallback, typename R, typename... A>
struct HostCall<Fallback, R(A...)> {
    static R Call(zvplatform::ProcAddress proc, A... args) {
        if (proc == nullptr) [[unlikely]]
            return FallbackResult<R, Fallback>();
        const auto host = reinterpret_cast<fxabi::HostFunctionPointer<R(A...)>>(proc);
        if constexpr (std::is_void_v<R>) {
            host(fxabi::ToSlot<A>(args)...);
        } else {
            return fxabi::FromResultSlot<R>(host(fxabi::ToSlot<A>(args)...));
        }
    }
};

// Asks the host module for one export by its exact name.
zvplatform::ProcAddress LookUpHostFunction(const char* name);

// Bind_X() binds X once and answers its address (null when missing);
// Raw_X(...) binds and calls X, or answers X's fallback. Both are inline, so
// that a wrapper reaches the host without a call of its own in between; the
// lookup flag and address are statics of the inline Bind_ function, one pair
// for the whole module.
#define FX_FUNCTION(kind, name, result, fallback, ...)                                  \
    inline zvplatform::ProcAddress Bind_##name() {                                      \
        static bool bLookedUp = false;                                                  \
        static zvplatform::ProcAddress fpProc = nullptr;                                \
        if (!bLookedUp) [[unlikely]] {                                                  \
            fpProc = LookUpHostFunction(#name);                                         \
            bLookedUp = true;                                                           \
        }                                                                               \
        return fpProc;                                                                  \
    }                                                                                   \
    inline result Raw_##name(FX_PP_PARAMS(__VA_ARGS__)) {                               \
        return HostCall<fallback, result(__VA_ARGS__)>::Call(Bind_##name(),             \
                                                             FX_PP_NAMES(__VA_ARGS__)); \
    }
#include "fx_functions.inc"
#undef FX_FUNCTION

}  // namespace hostbind::detail
