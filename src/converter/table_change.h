#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "converter/column_table.h"
#include "converter/run_settings.h"
#include "textio/single_precision.h"

namespace ringfold {

// Which cells hold no value. That is decided once, on the values as read (a cell equal to the
// pad value), so that a value that the shift or a rescale pass moves onto the pad value stays a
// value. Until the values change in place, the pad test on the table itself says it; the shift
// notes the pad cells first, one bit each.
class MissingCells {
 public:
  MissingCells(const ColumnTable& table, const RunSettings& settings)
      : table_(table), pad_(settings.padValue), width_(settings.valueColumnCount()) {}

  // True while the cells that are missing are those that hold the pad value.
  bool toldByValues() const { return !bits_; }

  bool operator()(int column, int row) const {
    if (!bits_) return table_.value(column, row) == pad_;
    const std::size_t at = position(column, row);
    return (bits_[at / 64] >> (at % 64) & 1u) != 0;
  }

  // Notes every pad cell of the table, before its values change.
  void noteBeforeChange();

 private:
  std::size_t position(int column, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(column - 1);
  }

  const ColumnTable& table_;
  float pad_;
  int width_;
  std::unique_ptr<std::uint64_t[]> bits_;
};

// What the values of the table went through before the factor: the shift and the number of
// rescale passes. Applied to a value as read, it gives the value the table now holds.
struct TableChange {
  bool shifted = false;
  float amount = 0.0f;
  int rescalePasses = 0;

  float apply(float asRead) const;
};

// Shifts every value of the table that is not missing above zero by the smallest value's
// magnitude and a margin, then rescales them by tenths until none exceeds the limit; in place.
// The missing cells are noted before the first change.
TableChange shiftAboveZero(ColumnTable& table, const RunSettings& settings, MissingCells& missing);

// A value times the scaling factor, formed in double precision and rounded to single.
inline float scaledByFactor(float v, float factor) {
  return toSingle(static_cast<double>(v) * static_cast<double>(factor));
}

}  // namespace ringfold
