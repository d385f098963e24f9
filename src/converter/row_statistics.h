#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ringfold {

// Notes the values of data row `row` (its value cells only, in column order) in the statistics
// of the table: the smallest value other than the pad value, and the first and last row of each
// column that holds such a value (0 for none yet). Every cell takes the same steps, selects
// instead of branches, so that the loop runs on vector lanes; the results are those of taking the
// cells one by one and passing over the pad cells.
inline void noteRowStatistics(std::span<const float> values, float pad, std::int32_t row,
                              float& smallest, std::int32_t* firstValueRow,
                              std::int32_t* lastValueRow) {
  float least = smallest;
  const std::size_t count = values.size();
  const float* const cells = values.data();
  for (std::size_t c = 0; c < count; ++c) {
    const float v = cells[c];
    const bool isValue = v != pad;
    least = isValue && v < least ? v : least;
    firstValueRow[c] = isValue && firstValueRow[c] == 0 ? row : firstValueRow[c];
    lastValueRow[c] = isValue ? row : lastValueRow[c];
  }
  smallest = least;
}

}  // namespace ringfold
