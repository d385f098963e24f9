#include "converter/table_change.h"

#include <cmath>

namespace ringfold {

namespace {

constexpr float Margin = 0.1f;         // added beyond the smallest value by the shift
constexpr float RescaleFactor = 0.1f;  // one rescale pass
constexpr double RescaleLimit = 9.0;

// A result above the limit asks for one more rescale pass. An infinite value never does: no
// number of passes would bring it down.
bool exceedsLimit(double result) {
  return result > RescaleLimit && std::isfinite(result);
}

// The two changes of a value, each formed in double precision and rounded to single.
double shiftedExactly(float v, float amount) {
  return static_cast<double>(v) + static_cast<double>(amount);
}
double rescaledExactly(float v) {
  return static_cast<double>(v) * static_cast<double>(RescaleFactor);
}

// Applies `change` to every value of the table that is not missing, in place; true when any
// result (in double precision, before rounding to single) exceeds the rescale limit.
template <class Change>
bool changeValues(ColumnTable& table, const RunSettings& settings, const MissingCells& missing,
                  Change change) {
  bool exceeded = false;
  const int width = settings.valueColumnCount();
  for (int i = 1; i <= table.rowCount; ++i) {
    for (int j = 1; j <= width; ++j) {
      if (missing(j, i)) continue;
      float& v = table.value(j, i);
      const double result = change(v);
      exceeded = exceeded || exceedsLimit(result);
      v = toSingle(result);
    }
  }
  return exceeded;
}

}  // namespace

void MissingCells::noteBeforeChange() {
  const std::size_t cells = static_cast<std::size_t>(table_.rowCount) * width_;
  bits_ = std::make_unique<std::uint64_t[]>(cells / 64 + 1);
  for (int i = 1; i <= table_.rowCount; ++i) {
    for (int j = 1; j <= width_; ++j) {
      if (table_.value(j, i) != pad_) continue;
      const std::size_t at = position(j, i);
      bits_[at / 64] |= std::uint64_t{1} << (at % 64);
    }
  }
}

float TableChange::apply(float asRead) const {
  if (!shifted) return asRead;
  float v = toSingle(shiftedExactly(asRead, amount));
  for (int pass = 0; pass < rescalePasses; ++pass) v = toSingle(rescaledExactly(v));
  return v;
}

TableChange shiftAboveZero(ColumnTable& table, const RunSettings& settings, MissingCells& missing) {
  TableChange change;
  change.shifted = true;
  change.amount =
      toSingle(std::fabs(static_cast<double>(table.smallestValue)) + static_cast<double>(Margin));
  missing.noteBeforeChange();
  const float amount = change.amount;
  bool rescale = changeValues(table, settings, missing,
                              [amount](float v) { return shiftedExactly(v, amount); });
  while (rescale) {
    ++change.rescalePasses;
    rescale = changeValues(table, settings, missing, rescaledExactly);
  }
  return change;
}

}  // namespace ringfold
