#pragma once

#include <array>
#include <cstdint>

#include "converter/column_table.h"
#include "converter/constants.h"

namespace ringfold {

// The rows that hold a value of a column (not the pad value, as read), and the years of the
// first and last of them. `found` is false for a column of pad cells only, or a table without
// rows; only a column that is found gives a series.
struct ColumnRange {
  bool found = false;
  int firstRow = 0;
  int lastRow = 0;
  std::int32_t firstYear = 0;
  std::int32_t lastYear = 0;
  std::int32_t length = 0;  // lastYear - firstYear + 1, wrapping at 32 bits

  int rows() const { return lastRow - firstRow + 1; }
};

ColumnRange findColumnRange(const ColumnTable& table, int column);

// The ranges of every value column, worked out once after the table is read: which cells are
// missing is decided on the values as read, so the ranges hold for the whole run.
class ColumnRanges {
 public:
  ColumnRanges(const ColumnTable& table, int valueColumns);

  int valueColumns() const { return valueColumns_; }
  // Value column j, counted from 1.
  const ColumnRange& operator[](int column) const {
    return ranges_[static_cast<std::size_t>(column - 1)];
  }

 private:
  int valueColumns_;
  std::array<ColumnRange, MaxColumns> ranges_{};
};

}  // namespace ringfold
