/*
 * Turns the first and last value rows noted for each column during reading into years and a
 * length, without scanning the cells again.
 */
#include "converter/column_ranges.h"

#include <algorithm>

#include "decadal/scaled_integer.h"

namespace ringfold {

namespace {

std::int32_t wrappingLength(std::int32_t firstYear, std::int32_t lastYear) {
  // Unsigned arithmetic wraps where signed overflow would be undefined: 1900 to 1902 gives 3, and
  // years running backwards from 1902 to 1900 give -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(lastYear) -
                                   static_cast<std::uint32_t>(firstYear) + 1u);
}

}  // namespace

ColumnRange findColumnRange(const ColumnTable& table, int column) {
  ColumnRange range;
  const ColumnTable::ColumnValues& values = table.valuesOf(column);
  if (values.firstRow == 0) return range;
  range.found = true;
  range.firstRow = values.firstRow;
  range.lastRow = values.lastRow;
  range.firstYear = truncateToInteger(table.indexValue(range.firstRow));
  range.lastYear = truncateToInteger(table.indexValue(range.lastRow));
  range.length = wrappingLength(range.firstYear, range.lastYear);
  return range;
}

// The clamp keeps the loop inside ranges_; entries past the count stay at found = false.
ColumnRanges::ColumnRanges(const ColumnTable& table, int valueColumns)
    : valueColumns_(std::clamp(valueColumns, 0, MaxColumns - 1)) {
  for (int j = 1; j <= valueColumns_; ++j) {
    ranges_[static_cast<std::size_t>(j - 1)] = findColumnRange(table, j);
  }
}

}  // namespace ringfold
