#include "converter/row_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "textio/bit_cast.h"

namespace ringfold {

namespace {

// The smallest of an earlier and a later one: the earlier where they are equal.
float smallerOf(float earlier, float later) {
  return later < earlier ? later : earlier;
}

// The largest of an earlier and a later one: the earlier where they are equal, a not-a-number
// once either is one.
float largerOf(float earlier, float later) {
  return later > earlier || std::isnan(later) ? later : earlier;
}

}  // namespace

void RowStatistics::reset(int valueColumns) {
  valueColumns_ = std::clamp(valueColumns, 0, MaxColumns);
  const auto columns = static_cast<std::size_t>(valueColumns_);
  smallestValue_ = std::numeric_limits<float>::infinity();
  std::fill_n(firstRow_.begin(), columns, 0);
  std::fill_n(lastRow_.begin(), columns, 0);
  std::fill_n(count_.begin(), columns, 0);
  std::fill_n(smallest_.begin(), columns, std::numeric_limits<float>::infinity());
  std::fill_n(largest_.begin(), columns, -std::numeric_limits<float>::infinity());
}

float RowStatistics::smallestInReadingOrder(const float* cells, std::size_t count, float pad,
                                            float least) {
  // Four lanes at a time first, each lane a column of every fourth: bit masks in place of
  // branches, since whether a cell is the pad value is as good as random. A pad cell stands
  // as an infinity, which is never below the smallest so far.
  using Floats = float __attribute__((vector_size(16)));
  using Masks = std::int32_t __attribute__((vector_size(16)));
  constexpr float Infinity = std::numeric_limits<float>::infinity();
  const Floats pads = {pad, pad, pad, pad};
  const auto infinities = bitCast<Masks>(Floats{Infinity, Infinity, Infinity, Infinity});
  Masks lanes = infinities;
  std::size_t c = 0;
  for (; c + 4 <= count; c += 4) {
    Floats v;
    std::memcpy(&v, cells + c, sizeof v);
    const Masks isValue = v != pads;
    const Masks candidate = (bitCast<Masks>(v) & isValue) | (infinities & ~isValue);
    const Masks lower = bitCast<Floats>(candidate) < bitCast<Floats>(lanes);
    lanes = (candidate & lower) | (lanes & ~lower);
  }
  std::array<float, 4> laneValues;
  std::memcpy(laneValues.data(), &lanes, sizeof lanes);
  float row = *std::min_element(laneValues.begin(), laneValues.end());
  for (; c < count; ++c) {
    const float v = cells[c];
    if (v != pad && v < row) row = v;
  }
  // Values that compare equal are the same value but for a zero and a negative zero: which
  // of those came first is known only from the cells in order.
  if (row == 0.0f) {
    for (c = 0; c < count; ++c) {
      const float v = cells[c];
      if (v != pad && v < least) least = v;
    }
    return least;
  }
  return row < least ? row : least;
}

void RowStatistics::append(const RowStatistics& later) {
  smallestValue_ = smallerOf(smallestValue_, later.smallestValue_);
  for (std::size_t c = 0; c < static_cast<std::size_t>(valueColumns_); ++c) {
    if (firstRow_[c] == 0) firstRow_[c] = later.firstRow_[c];
    if (later.lastRow_[c] != 0) lastRow_[c] = later.lastRow_[c];
    count_[c] += later.count_[c];
    smallest_[c] = smallerOf(smallest_[c], later.smallest_[c]);
    largest_[c] = largerOf(largest_[c], later.largest_[c]);
  }
}

void RowStatistics::addTo(ColumnTable& table) const {
  table.smallestValue = smallerOf(table.smallestValue, smallestValue_);
  for (std::size_t c = 0; c < static_cast<std::size_t>(valueColumns_); ++c) {
    ColumnTable::ColumnValues& column = table.columnValues[c];
    if (column.firstRow == 0) column.firstRow = firstRow_[c];
    if (lastRow_[c] != 0) column.lastRow = lastRow_[c];
    column.count += count_[c];
    column.smallest = smallerOf(column.smallest, smallest_[c]);
    column.largest = largerOf(column.largest, largest_[c]);
  }
}

}  // namespace ringfold
