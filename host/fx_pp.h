// Preprocessor helpers for the host function table: they give the unnamed
// parameter types of a table row names (a1, a2, ...) so that one row expands
// to a whole function definition. A row has 1 to 20 parameters.
#pragma once

// The inner step pastes its operands exactly as written. It is reached only through FX_PP_CAT, so
// that its arguments are macro-expanded before they are pasted.
#define FX_PP_CAT_(a, b) a##b
// Expanding first is what lets a computed count become part of a name. FX_PP_CAT(FX_PP_PARAMS_,
// FX_PP_NARGS(int, bool)) becomes FX_PP_CAT_(FX_PP_PARAMS_, 2) and then FX_PP_PARAMS_2. A direct
// ## would glue the unexpanded token FX_PP_NARGS onto the prefix, which names no defined macro.
#define FX_PP_CAT(a, b) FX_PP_CAT_(a, b)

// Yields whatever argument lands in the 21st position, n. The caller's arguments come first and
// push the countdown to the right. With three types the list reads T1, T2, T3, 20, 19, and so on,
// so the 21st entry is 3. The trailing ... swallows the rest of the countdown.
#define FX_PP_NARGS_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, \
                     _18, _19, _20, n, ...)                                                      \
    n
// An empty list still fills _1 with an empty argument, so FX_PP_NARGS() yields 1, not 0; a row
// therefore needs at least one type. A type spelled with a top-level comma, such as a template
// with two arguments, splits into two arguments and is miscounted, so it needs an alias first.
// More than 20 types put a caller's type in position n instead of a count.
#define FX_PP_NARGS(...) \
    FX_PP_NARGS_(__VA_ARGS__, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)

// FX_PP_PARAMS(T1, T2) gives `T1 a1, T2 a2`; FX_PP_NAMES(T1, T2) gives `a1, a2`.
#define FX_PP_PARAMS(...) FX_PP_CAT(FX_PP_PARAMS_, FX_PP_NARGS(__VA_ARGS__))(__VA_ARGS__)
// Both dispatchers paste the same count onto their own prefix. For one type list, FX_PP_PARAMS and
// FX_PP_NAMES therefore agree on the arity and on the names a1 to an. A definition can declare its
// parameters with the first macro and forward them with the second.
#define FX_PP_NAMES(...) FX_PP_CAT(FX_PP_NAMES_, FX_PP_NARGS(__VA_ARGS__))(__VA_ARGS__)

// clang-format off
#define FX_PP_PARAMS_1(t1) t1 a1
// The preprocessor cannot loop, so each arity has its own macro. For example,
// FX_PP_PARAMS_2(std::int16_t, bool) gives `std::int16_t a1, bool a2`. Raising the limit past 20
// means adding an entry here and in each of the three families below. FX_PP_NARGS_ must also gain
// one parameter, and its countdown one leading number.
#define FX_PP_PARAMS_2(t1, t2) t1 a1, t2 a2
#define FX_PP_PARAMS_3(t1, t2, t3) t1 a1, t2 a2, t3 a3
#define FX_PP_PARAMS_4(t1, t2, t3, t4) t1 a1, t2 a2, t3 a3, t4 a4
#define FX_PP_PARAMS_5(t1, t2, t3, t4, t5) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5
#define FX_PP_PARAMS_6(t1, t2, t3, t4, t5, t6) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6
#define FX_PP_PARAMS_7(t1, t2, t3, t4, t5, t6, t7) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7
#define FX_PP_PARAMS_8(t1, t2, t3, t4, t5, t6, t7, t8) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8
#define FX_PP_PARAMS_9(t1, t2, t3, t4, t5, t6, t7, t8, t9) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9
#define FX_PP_PARAMS_10(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10
// Every entry follows one pattern: the k-th type is paired with the name ak in the order given, so
// the definition's parameter order is the row's order.
#define FX_PP_PARAMS_11(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11
#define FX_PP_PARAMS_12(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12
#define FX_PP_PARAMS_13(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13
#define FX_PP_PARAMS_14(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14
#define FX_PP_PARAMS_15(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, t15 a15
#define FX_PP_PARAMS_16(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, t15 a15, t16 a16
#define FX_PP_PARAMS_17(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, t15 a15, t16 a16, t17 a17
#define FX_PP_PARAMS_18(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, t15 a15, t16 a16, t17 a17, t18 a18
#define FX_PP_PARAMS_19(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, t15 a15, t16 a16, t17 a17, t18 a18, t19 a19
// Twenty is the largest count FX_PP_NARGS can produce, so this is the last entry any row can
// reach.
#define FX_PP_PARAMS_20(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20) t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7, t8 a8, t9 a9, t10 a10, t11 a11, t12 a12, t13 a13, t14 a14, t15 a15, t16 a16, t17 a17, t18 a18, t19 a19, t20 a20
// The types are accepted and dropped. They are there only so that the same argument list selects
// an entry by its count. The result is the argument list of a call that forwards parameters
// declared with the matching FX_PP_PARAMS entry.
#define FX_PP_NAMES_1(t1) a1
#define FX_PP_NAMES_2(t1, t2) a1, a2
#define FX_PP_NAMES_3(t1, t2, t3) a1, a2, a3
#define FX_PP_NAMES_4(t1, t2, t3, t4) a1, a2, a3, a4
#define FX_PP_NAMES_5(t1, t2, t3, t4, t5) a1, a2, a3, a4, a5
#define FX_PP_NAMES_6(t1, t2, t3, t4, t5, t6) a1, a2, a3, a4, a5, a6
#define FX_PP_NAMES_7(t1, t2, t3, t4, t5, t6, t7) a1, a2, a3, a4, a5, a6, a7
#define FX_PP_NAMES_8(t1, t2, t3, t4, t5, t6, t7, t8) a1, a2, a3, a4, a5, a6, a7, a8
#define FX_PP_NAMES_9(t1, t2, t3, t4, t5, t6, t7, t8, t9) a1, a2, a3, a4, a5, a6, a7, a8, a9
#define FX_PP_NAMES_10(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10
#define FX_PP_NAMES_11(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11
// Each entry here must take as many parameters as the PARAMS entry with the same number. Otherwise
// the dispatcher invokes it with the wrong number of arguments, and the preprocessor rejects the
// expansion.
#define FX_PP_NAMES_12(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12
#define FX_PP_NAMES_13(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13
#define FX_PP_NAMES_14(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14
#define FX_PP_NAMES_15(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15
#define FX_PP_NAMES_16(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16
#define FX_PP_NAMES_17(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17
#define FX_PP_NAMES_18(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18
#define FX_PP_NAMES_19(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19
// Like the PARAMS family, this one stops at twenty; both must grow together.
#define FX_PP_NAMES_20(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20
// clang-format on

// FX_PP_SLOT_PARAMS(T1, T2) gives `fxabi::SlotOfT<T1> a1, ...`: the host's side;
// FX_PP_FROM_SLOTS(T1, T2) gives `fxabi::FromSlot<T1>(a1), ...`: what the host reads.
#define FX_PP_SLOT_PARAMS(...) FX_PP_CAT(FX_PP_SLOT_PARAMS_, FX_PP_NARGS(__VA_ARGS__))(__VA_ARGS__)
// The two macros are used as a pair on one type list. FX_PP_SLOT_PARAMS declares the host-side
// parameters, and FX_PP_FROM_SLOTS converts them back inside the body. Both rely on the same names
// a1 to an, so the two lists must be identical for the expressions to refer to the right
// parameters.
#define FX_PP_FROM_SLOTS(...) FX_PP_CAT(FX_PP_FROM_SLOTS_, FX_PP_NARGS(__VA_ARGS__))(__VA_ARGS__)
// clang-format off
#define FX_PP_SLOT_PARAMS_1(t1) fxabi::SlotOfT<t1> a1
// Each parameter takes fxabi::SlotOfT of its type. FX_PP_SLOT_PARAMS_2(std::int16_t, double)
// therefore declares a HostSlot a1 and a double a2, the same slot list that fxabi::HostSignature
// builds for those types. Pointers, bools and 16- or 32-bit integers all become a single HostSlot
// here; only double keeps its own type.
#define FX_PP_SLOT_PARAMS_2(t1, t2) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2
#define FX_PP_SLOT_PARAMS_3(t1, t2, t3) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3
#define FX_PP_SLOT_PARAMS_4(t1, t2, t3, t4) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4
#define FX_PP_SLOT_PARAMS_5(t1, t2, t3, t4, t5) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5
#define FX_PP_SLOT_PARAMS_6(t1, t2, t3, t4, t5, t6) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6
#define FX_PP_SLOT_PARAMS_7(t1, t2, t3, t4, t5, t6, t7) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7
#define FX_PP_SLOT_PARAMS_8(t1, t2, t3, t4, t5, t6, t7, t8) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8
#define FX_PP_SLOT_PARAMS_9(t1, t2, t3, t4, t5, t6, t7, t8, t9) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9
#define FX_PP_SLOT_PARAMS_10(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10
// The host-side signature never shows the original integer widths. The narrowing that recovers
// them happens only in the matching FX_PP_FROM_SLOTS entry, so a definition must not use a slot
// parameter directly where the original type is meant.
#define FX_PP_SLOT_PARAMS_11(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10, fxabi::SlotOfT<t11> a11
#define FX_PP_SLOT_PARAMS_12(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10, fxabi::SlotOfT<t11> a11, fxabi::SlotOfT<t12> a12
#define FX_PP_SLOT_PARAMS_13(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10, fxabi::SlotOfT<t11> a11, fxabi::SlotOfT<t12> a12, fxabi::SlotOfT<t13> a13
#define FX_PP_SLOT_PARAMS_14(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10, fxabi::SlotOfT<t11> a11, fxabi::SlotOfT<t12> a12, fxabi::SlotOfT<t13> a13, fxabi::SlotOfT<t14> a14
#define FX_PP_SLOT_PARAMS_15(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10, fxabi::SlotOfT<t11> a11, fxabi::SlotOfT<t12> a12, fxabi::SlotOfT<t13> a13, fxabi::SlotOfT<t14> a14, fxabi::SlotOfT<t15> a15
#define FX_PP_SLOT_PARAMS_16(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10, fxabi::SlotOfT<t11> a11, fxabi::SlotOfT<t12> a12, fxabi::SlotOfT<t13> a13, fxabi::SlotOfT<t14> a14, fxabi::SlotOfT<t15> a15, fxabi::SlotOfT<t16> a16
#define FX_PP_SLOT_PARAMS_17(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10, fxabi::SlotOfT<t11> a11, fxabi::SlotOfT<t12> a12, fxabi::SlotOfT<t13> a13, fxabi::SlotOfT<t14> a14, fxabi::SlotOfT<t15> a15, fxabi::SlotOfT<t16> a16, fxabi::SlotOfT<t17> a17
#define FX_PP_SLOT_PARAMS_18(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10, fxabi::SlotOfT<t11> a11, fxabi::SlotOfT<t12> a12, fxabi::SlotOfT<t13> a13, fxabi::SlotOfT<t14> a14, fxabi::SlotOfT<t15> a15, fxabi::SlotOfT<t16> a16, fxabi::SlotOfT<t17> a17, fxabi::SlotOfT<t18> a18
#define FX_PP_SLOT_PARAMS_19(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10, fxabi::SlotOfT<t11> a11, fxabi::SlotOfT<t12> a12, fxabi::SlotOfT<t13> a13, fxabi::SlotOfT<t14> a14, fxabi::SlotOfT<t15> a15, fxabi::SlotOfT<t16> a16, fxabi::SlotOfT<t17> a17, fxabi::SlotOfT<t18> a18, fxabi::SlotOfT<t19> a19
// The twentieth slot entry closes this family at the same limit as FX_PP_NARGS.
#define FX_PP_SLOT_PARAMS_20(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20) fxabi::SlotOfT<t1> a1, fxabi::SlotOfT<t2> a2, fxabi::SlotOfT<t3> a3, fxabi::SlotOfT<t4> a4, fxabi::SlotOfT<t5> a5, fxabi::SlotOfT<t6> a6, fxabi::SlotOfT<t7> a7, fxabi::SlotOfT<t8> a8, fxabi::SlotOfT<t9> a9, fxabi::SlotOfT<t10> a10, fxabi::SlotOfT<t11> a11, fxabi::SlotOfT<t12> a12, fxabi::SlotOfT<t13> a13, fxabi::SlotOfT<t14> a14, fxabi::SlotOfT<t15> a15, fxabi::SlotOfT<t16> a16, fxabi::SlotOfT<t17> a17, fxabi::SlotOfT<t18> a18, fxabi::SlotOfT<t19> a19, fxabi::SlotOfT<t20> a20
// Each argument is read back with fxabi::FromSlot of its original type. For std::int16_t, a slot
// holding all ones, as the sign extension of -1 leaves it, gives back -1 through its low bits. For
// bool only the low byte is tested, so a slot holding 0x100 reads as false.
#define FX_PP_FROM_SLOTS_1(t1) fxabi::FromSlot<t1>(a1)
// The results are separate call arguments, evaluated in no specified order. FromSlot only converts
// its argument, so the order has no effect on the values produced.
#define FX_PP_FROM_SLOTS_2(t1, t2) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2)
#define FX_PP_FROM_SLOTS_3(t1, t2, t3) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3)
#define FX_PP_FROM_SLOTS_4(t1, t2, t3, t4) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4)
#define FX_PP_FROM_SLOTS_5(t1, t2, t3, t4, t5) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5)
#define FX_PP_FROM_SLOTS_6(t1, t2, t3, t4, t5, t6) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6)
#define FX_PP_FROM_SLOTS_7(t1, t2, t3, t4, t5, t6, t7) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7)
#define FX_PP_FROM_SLOTS_8(t1, t2, t3, t4, t5, t6, t7, t8) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8)
#define FX_PP_FROM_SLOTS_9(t1, t2, t3, t4, t5, t6, t7, t8, t9) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9)
#define FX_PP_FROM_SLOTS_10(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10)
// A pointer type passes through reinterpret_cast from its HostSlot, and a double is returned as it
// came, so neither changes between FX_PP_SLOT_PARAMS and this read.
#define FX_PP_FROM_SLOTS_11(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10), fxabi::FromSlot<t11>(a11)
#define FX_PP_FROM_SLOTS_12(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10), fxabi::FromSlot<t11>(a11), fxabi::FromSlot<t12>(a12)
#define FX_PP_FROM_SLOTS_13(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10), fxabi::FromSlot<t11>(a11), fxabi::FromSlot<t12>(a12), fxabi::FromSlot<t13>(a13)
#define FX_PP_FROM_SLOTS_14(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10), fxabi::FromSlot<t11>(a11), fxabi::FromSlot<t12>(a12), fxabi::FromSlot<t13>(a13), fxabi::FromSlot<t14>(a14)
#define FX_PP_FROM_SLOTS_15(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10), fxabi::FromSlot<t11>(a11), fxabi::FromSlot<t12>(a12), fxabi::FromSlot<t13>(a13), fxabi::FromSlot<t14>(a14), fxabi::FromSlot<t15>(a15)
#define FX_PP_FROM_SLOTS_16(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10), fxabi::FromSlot<t11>(a11), fxabi::FromSlot<t12>(a12), fxabi::FromSlot<t13>(a13), fxabi::FromSlot<t14>(a14), fxabi::FromSlot<t15>(a15), fxabi::FromSlot<t16>(a16)
#define FX_PP_FROM_SLOTS_17(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10), fxabi::FromSlot<t11>(a11), fxabi::FromSlot<t12>(a12), fxabi::FromSlot<t13>(a13), fxabi::FromSlot<t14>(a14), fxabi::FromSlot<t15>(a15), fxabi::FromSlot<t16>(a16), fxabi::FromSlot<t17>(a17)
#define FX_PP_FROM_SLOTS_18(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10), fxabi::FromSlot<t11>(a11), fxabi::FromSlot<t12>(a12), fxabi::FromSlot<t13>(a13), fxabi::FromSlot<t14>(a14), fxabi::FromSlot<t15>(a15), fxabi::FromSlot<t16>(a16), fxabi::FromSlot<t17>(a17), fxabi::FromSlot<t18>(a18)
#define FX_PP_FROM_SLOTS_19(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10), fxabi::FromSlot<t11>(a11), fxabi::FromSlot<t12>(a12), fxabi::FromSlot<t13>(a13), fxabi::FromSlot<t14>(a14), fxabi::FromSlot<t15>(a15), fxabi::FromSlot<t16>(a16), fxabi::FromSlot<t17>(a17), fxabi::FromSlot<t18>(a18), fxabi::FromSlot<t19>(a19)
// FromSlot<T> takes exactly SlotOfT<T>, the type FX_PP_SLOT_PARAMS declared for the same position.
// Each ak therefore reaches its conversion without any further implicit change, as long as both
// macros get the same type list.
#define FX_PP_FROM_SLOTS_20(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20) fxabi::FromSlot<t1>(a1), fxabi::FromSlot<t2>(a2), fxabi::FromSlot<t3>(a3), fxabi::FromSlot<t4>(a4), fxabi::FromSlot<t5>(a5), fxabi::FromSlot<t6>(a6), fxabi::FromSlot<t7>(a7), fxabi::FromSlot<t8>(a8), fxabi::FromSlot<t9>(a9), fxabi::FromSlot<t10>(a10), fxabi::FromSlot<t11>(a11), fxabi::FromSlot<t12>(a12), fxabi::FromSlot<t13>(a13), fxabi::FromSlot<t14>(a14), fxabi::FromSlot<t15>(a15), fxabi::FromSlot<t16>(a16), fxabi::FromSlot<t17>(a17), fxabi::FromSlot<t18>(a18), fxabi::FromSlot<t19>(a19), fxabi::FromSlot<t20>(a20)
// clang-format on
