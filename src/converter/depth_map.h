#pragma once

#include <array>
#include <cstdint>

#include "converter/constants.h"

namespace ringfold {

// Which value columns of a table hold sample depths, and of which value column each: a column
// titled ID.n gives the depths of the value column whose 6-character identifier is ID. Worked out
// once the title line is read, and empty unless depths were asked for. A depth column gives no
// series of its own and takes part in no rule of the values. Columns are value columns counted
// from 1.
class DepthMap {
 public:
  bool any() const { return any_; }
  bool isDepthColumn(int column) const { return isDepth_[at(column)]; }
  // The depth column of a value column, 0 for none.
  int depthColumnOf(int column) const { return depthColumnOf_[at(column)]; }

  void markDepthColumn(int column) {
    isDepth_[at(column)] = true;
    any_ = true;
  }
  void pair(int valueColumn, int depthColumn) {
    depthColumnOf_[at(valueColumn)] = static_cast<std::int16_t>(depthColumn);
  }

 private:
  static std::size_t at(int column) { return static_cast<std::size_t>(column - 1); }

  bool any_ = false;
  std::array<bool, MaxColumns> isDepth_{};
  std::array<std::int16_t, MaxColumns> depthColumnOf_{};
};

}  // namespace ringfold
