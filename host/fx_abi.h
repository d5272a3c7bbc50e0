// The calling convention between the plug-in and its host: every argument of a
// host function occupies one machine slot (a double takes two on the 32-bit
// target) and the result is one slot. The binding layer widens its arguments to
// slots and narrows the host's result; the simulated host does the reverse.
#pragma once

#include <cstdint>
#include <type_traits>

#if defined(_WIN32)
#define FXAPI __stdcall
#else
#define FXAPI
#endif

namespace fxabi {

// One argument or result slot: 32 bits on the real target, pointer-sized in
// native builds so that pointers pass through unchanged.
using HostSlot = std::uintptr_t;

template <typename T>
inline constexpr bool kIsPointerSlot = std::is_pointer_v<T>;

// The slot type of one argument: a double stays a double (two slots on the
// 32-bit target); every other argument is one HostSlot.
template <typename T>
struct SlotOf {
    using type = HostSlot;
};
template <>
struct SlotOf<double> {
    using type = double;
};
template <typename T>
using SlotOfT = typename SlotOf<T>::type;

// Widening of one argument to its slot (codes S, U, B, L, D).
template <typename T>
constexpr SlotOfT<T> ToSlot(T value) {
    if constexpr (std::is_same_v<T, double>) {
        return value;  // D: unchanged
    } else if constexpr (kIsPointerSlot<T>) {
        return reinterpret_cast<HostSlot>(value);  // L: pointer unchanged
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? 1u : 0u;  // B: zero-extended byte
    } else if constexpr (std::is_same_v<T, std::int16_t>) {
        return static_cast<HostSlot>(static_cast<std::intptr_t>(value));  // S: sign-extended
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return static_cast<HostSlot>(value);  // U: zero-extended
    } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t>) {
        return static_cast<HostSlot>(static_cast<std::uint32_t>(value));  // L: 32 bits unchanged
    } else {
        static_assert(sizeof(T) == 0, "type has no host slot code");
    }
}

// Reading one argument back from its slot, as the host reads its stack.
template <typename T>
constexpr T FromSlot(SlotOfT<T> slot) {
    if constexpr (std::is_same_v<T, double>) {
        return slot;
    } else if constexpr (kIsPointerSlot<T>) {
        return reinterpret_cast<T>(slot);
    } else if constexpr (std::is_same_v<T, bool>) {
        return (slot & 0xFFu) != 0;
    } else {
        return static_cast<T>(slot);  // the low bits of the slot
    }
}

// Narrowing of the host's result to the wrapper's result type (codes S, U, B, L).
template <typename R>
constexpr R FromResultSlot(HostSlot slot) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<R, bool>) {
        return (slot & 0xFFu) != 0;  // B: the low byte
    } else {
        return FromSlot<R>(slot);  // S, U: low 16 bits; L: unchanged
    }
}

template <typename R>
constexpr HostSlot ToResultSlot(R value) {
    if constexpr (std::is_same_v<R, double>) {
        static_assert(sizeof(R) == 0, "a host result is never a double");
    } else {
        return ToSlot<R>(value);
    }
}

// The host function's own signature for a wrapper signature R(A...).
template <typename Signature>
struct HostSignature;
template <typename R, typename... A>
struct HostSignature<R(A...)> {
    using type = HostSlot(FXAPI*)(SlotOfT<A>...);
};
template <typename Signature>
using HostFunctionPointer = typename HostSignature<Signature>::type;

}  // namespace fxabi
