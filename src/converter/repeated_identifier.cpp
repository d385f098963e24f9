#include "converter/repeated_identifier.h"

#include <algorithm>
#include <vector>

namespace ringfold {

std::optional<RepeatedIdentifier> firstRepeatedIdentifier(
    std::span<const std::string_view> identifiers) {
  std::vector<std::size_t> order;
  order.reserve(identifiers.size());
  for (std::size_t k = 0; k < identifiers.size(); ++k) {
    if (!identifiers[k].empty()) order.push_back(k);
  }
  // Equal identifiers end up side by side in list order, the earliest first.
  std::stable_sort(order.begin(), order.end(), [&identifiers](std::size_t a, std::size_t b) {
    return identifiers[a] < identifiers[b];
  });
  std::optional<RepeatedIdentifier> found;
  for (std::size_t at = 0; at < order.size();) {
    std::size_t groupEnd = at + 1;
    while (groupEnd < order.size() && identifiers[order[groupEnd]] == identifiers[order[at]]) {
      ++groupEnd;
    }
    // Within a group the second is the first repeat; the earliest of those over the groups wins.
    if (groupEnd - at > 1 && (!found || order[at + 1] < found->repeat)) {
      found = RepeatedIdentifier{order[at], order[at + 1]};
    }
    at = groupEnd;
  }
  return found;
}

}  // namespace ringfold
