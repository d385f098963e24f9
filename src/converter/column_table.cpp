#include "converter/column_table.h"

#include <sys/mman.h>

#include <cstdint>

namespace ringfold {

float* ColumnTable::allocateZeroedCells() {
  constexpr std::size_t bytes = sizeof(float) * MaxRowWidth * MaxSeriesLength;
  auto* cells = static_cast<float*>(std::calloc(1, bytes));
  if (cells == nullptr) throw std::bad_alloc();
  // The block is filled in one pass from the start: large pages take a few faults where small
  // ones take thousands. Only advice: where it is refused, small pages serve as well.
  constexpr std::uintptr_t largePage = std::uintptr_t{2} << 20;
  const auto begin = (reinterpret_cast<std::uintptr_t>(cells) + largePage - 1) & ~(largePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(cells) + bytes) & ~(largePage - 1);
  if (end > begin) {
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
  return cells;
}

}  // namespace ringfold
