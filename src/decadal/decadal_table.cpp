/*
 * Manages the column slots and the common year span of a table whose cells sit in one block,
 * allocated at construction and kept through clear(). addColumn resets the slot it hands out, so
 * clear() can drop old columns by zeroing the count. takeYears widens the span across all columns,
 * and depthColumnCount reads kind, which has to be set before its result means anything.
 */
#include "decadal/decadal_table.h"

#include <algorithm>

namespace ringfold {

// Index values (4 columns, -999 to 9999) and depths (3 columns, -99 to 999) both fit 16 bits,
// and no packed pair can be NoCell, whose value part is -32768.
static_assert(DecadalTable::indexValue(DecadalTable::indexCell(-999, -99)) == -999);
static_assert(DecadalTable::indexDepth(DecadalTable::indexCell(9999, 999)) == 999);

DecadalTable::DecadalTable()
    : cells_(new std::int32_t[static_cast<std::size_t>(TableSeriesLimit) * TableRowLimit]) {}

void DecadalTable::clear() {
  kind = OutputKind::Increment;
  kindKnown = false;
  columnCount_ = 0;
  hasYears_ = false;
  firstYear_ = 0;
  lastYear_ = 0;
}

int DecadalTable::addColumn(std::string_view identifier, std::int32_t base, std::int64_t line) {
  const int k = columnCount_++;
  DecadalColumn& added = column(k);
  added = DecadalColumn{};
  const std::size_t length = std::min(identifier.size(), added.identifier.size());
  added.identifier.fill(' ');
  std::copy_n(identifier.begin(), length, added.identifier.begin());
  added.identifierLength = static_cast<int>(length);
  added.base = base;
  added.segments = 1;
  added.firstLine = line;
  return k;
}

int DecadalTable::findColumn(std::string_view identifier) const {
  for (int k = 0; k < columnCount_; ++k) {
    if (column(k).title() == identifier) return k;
  }
  return -1;
}

// The span is computed in 64 bits because the distance between two 32-bit years can overflow 32
// bits. With 1 to 8000 held, adding year 8001 would make 8001 rows, so it is refused before a
// member changes.
bool DecadalTable::takeYears(std::int32_t first, std::int32_t last) {
  const std::int64_t newFirst = hasYears_ ? std::min(firstYear_, first) : first;
  const std::int64_t newLast = hasYears_ ? std::max(lastYear_, last) : last;
  if (newLast - newFirst + 1 > TableRowLimit) return false;
  hasYears_ = true;
  firstYear_ = static_cast<std::int32_t>(newFirst);
  lastYear_ = static_cast<std::int32_t>(newLast);
  return true;
}

int DecadalTable::depthColumnCount() const {
  if (kind != OutputKind::Index) return 0;
  return static_cast<int>(std::count_if(columns_.begin(), columns_.begin() + columnCount_,
                                        [](const DecadalColumn& c) { return c.depthsNotAllOne; }));
}

}  // namespace ringfold
