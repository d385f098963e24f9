#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "converter/column_table.h"
#include "converter/constants.h"

namespace ringfold {

// What the reading notes of the values of consecutive rows (the cells other than the pad value):
// the smallest value of all, and for each value column the first and last row that holds one,
// how many rows do, and the smallest and largest of them, as in ColumnTable::ColumnValues. Held
// column by column in arrays of their own, so that noting a row runs on vector lanes.
class RowStatistics {
 public:
  // Starts afresh for `valueColumns` value columns.
  void reset(int valueColumns);

  // Notes row `row`'s value cells, in column order. Every cell takes the same steps, selects in
  // place of branches; the results are those of taking the cells one by one and passing over
  // the pad cells.
  void note(std::span<const float> values, float pad, std::int32_t row) {
    const std::size_t count = values.size();
    const float* const cells = values.data();
    // Column by column: masks and selects, no branch, so that the loop runs on vector lanes.
    for (std::size_t c = 0; c < count; ++c) {
      const float v = cells[c];
      const std::int32_t isValue = v != pad ? 1 : 0;
      const std::int32_t valueMask = -isValue;
      const std::int32_t noRowYet = firstRow_[c] == 0 ? -1 : 0;
      firstRow_[c] += row & valueMask & noRowYet;
      lastRow_[c] = (row & valueMask) | (lastRow_[c] & ~valueMask);
      count_[c] += isValue;
      const bool lower = static_cast<bool>(isValue) & (v < smallest_[c]);
      smallest_[c] = lower ? v : smallest_[c];
      // A not-a-number, once met, stays the largest (v != v holds for it alone).
      const bool higher = static_cast<bool>(isValue) & ((v > largest_[c]) | (v != v));
      largest_[c] = higher ? v : largest_[c];
    }
    smallestValue_ = smallestInReadingOrder(cells, count, pad, smallestValue_);
  }

  // The smallest of `least` and the value cells among `count` cells, taken in reading order,
  // where the first of equal ones stays; a pad cell counts as none.
  static float smallestInReadingOrder(const float* cells, std::size_t count, float pad,
                                      float least);

  // Adds the statistics of rows that follow those noted here, as if noted one by one after them.
  void append(const RowStatistics& later);

  // Adds these statistics to what the table holds of the rows before them.
  void addTo(ColumnTable& table) const;

 private:
  int valueColumns_ = 0;
  float smallestValue_ = std::numeric_limits<float>::infinity();
  std::array<std::int32_t, MaxColumns> firstRow_{};
  std::array<std::int32_t, MaxColumns> lastRow_{};
  std::array<std::int32_t, MaxColumns> count_{};
  std::array<float, MaxColumns> smallest_{};
  std::array<float, MaxColumns> largest_{};
};

}  // namespace ringfold
