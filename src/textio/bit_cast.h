#pragma once

#include <type_traits>

namespace ringfold {

// The bits of `from` read as a `To` of the same size, as std::bit_cast does; ours, since not
// every standard library the converter is built with has std::bit_cast (emscripten's libc++).
template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "the same number of bytes");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                "plain bytes only");
  return __builtin_bit_cast(To, from);
}

}  // namespace ringfold
