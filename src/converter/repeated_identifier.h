#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace ringfold {

// Two positions in a list of identifiers: one that repeats an earlier one, and the earliest one
// it repeats.
struct RepeatedIdentifier {
  std::size_t first = 0;
  std::size_t repeat = 0;
};

// The first identifier in the list that repeats an earlier one, with the earliest one it
// repeats; nothing when all differ. Empty identifiers stand for none and are not compared. In
// order of the number of identifiers times its logarithm, so that 499 titles cost nothing.
std::optional<RepeatedIdentifier> firstRepeatedIdentifier(
    std::span<const std::string_view> identifiers);

}  // namespace ringfold
