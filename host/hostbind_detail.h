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

// Asks the host module for one export by its exact name.
zvplatform::ProcAddress LookUpHostFunction(const char* name);

// The binding of one host function (Row names it and gives its signature and
// fallback). Every call goes through one function pointer that is never
// null: until the first call it points at a binder, which looks the export
// up once and puts there either the host's function or, when the host lacks
// it, a stand-in that answers the fallback. A call thus costs one indirect
// call and no checks.
template <typename Row, typename Signature = typename Row::Signature>
class HostBinding;
template <typename Row, typename R, typename... A>
class HostBinding<Row, R(A...)> {
  public:
    using Target = fxabi::HostFunctionPointer<R(A...)>;

    // Looks the export up on the first use; its address, null when missing.
    static zvplatform::ProcAddress Bind() {
        if (!lookedUp) [[unlikely]] {
            address = LookUpHostFunction(Row::kName);
            target = address != nullptr ? reinterpret_cast<Target>(address) : &AnswerFallback;
            lookedUp = true;
        }
        return address;
    }

    static R Call(A... args) {
        if constexpr (std::is_void_v<R>) {
            target(fxabi::ToSlot<A>(args)...);
        } else {
            return fxabi::FromResultSlot<R>(target(fxabi::ToSlot<A>(args)...));
        }
    }

  private:
    static fxabi::HostSlot FXAPI BindAndCall(fxabi::SlotOfT<A>... slots) {
        Bind();
        return target(slots...);
    }
    // A missing function: nothing is called, the fallback is the result.
    static fxabi::HostSlot FXAPI AnswerFallback(fxabi::SlotOfT<A>...) {
        if constexpr (std::is_void_v<R>) {
            return 0;
        } else {
            return fxabi::ToResultSlot<R>(FallbackResult<R, typename Row::Fallback>());
        }
    }

    static inline bool lookedUp = false;
    static inline zvplatform::ProcAddress address = nullptr;
    static inline Target target = &BindAndCall;
};

// Bind_X() binds X once and answers its address (null when missing);
// Raw_X(...) calls X through its binding, or answers X's fallback. Both are
// inline, so that a wrapper reaches the host without a call of its own.
#define FX_FUNCTION(kind, name, result, fallback, ...)                  \
    struct Row_##name {                                                 \
        static constexpr const char kName[] = #name;                    \
        using Signature = result(__VA_ARGS__);                          \
        using Fallback = fallback;                                      \
    };                                                                  \
    inline zvplatform::ProcAddress Bind_##name() {                      \
        return HostBinding<Row_##name>::Bind();                         \
    }                                                                   \
    inline result Raw_##name(FX_PP_PARAMS(__VA_ARGS__)) {               \
        return HostBinding<Row_##name>::Call(FX_PP_NAMES(__VA_ARGS__)); \
    }
#include "fx_functions.inc"
#undef FX_FUNCTION

}  // namespace hostbind::detail
