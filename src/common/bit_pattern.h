// The bits of one value read as another type of the same size.
#pragma once

#include <bit>

// std::bit_cast where the standard library has it; the compiler's own
// built-in, which std::bit_cast is made of, where it does not yet (the
// libc++ of some WebAssembly tool chains). Both give the same bits.
template <class To, class From>
constexpr To bit_pattern_as(const From &from) {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
#endif
}
