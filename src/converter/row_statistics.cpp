#include "converter/row_statistics.h"

#include <algorithm>
#include <cmath>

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
