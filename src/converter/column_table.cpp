#include "converter/column_table.h"

#include <cstdint>

#include "platform/os_file.h"

namespace ringfold {

float* ColumnTable::allocateZeroedCells() {
  constexpr std::size_t bytes = sizeof(float) * MaxRowWidth * MaxSeriesLength;
  auto* cells = static_cast<float*>(std::calloc(1, bytes));
  if (cells == nullptr) throw std::bad_alloc();
  // The block is filled in one pass from the start. Beyond its first large page, large pages
  // take a few faults where small ones take thousands; a small table stays within that first
  // part, where small pages zero no more than it fills. Only advice: where it is refused,
  // small pages serve as well.
  constexpr std::size_t largePage = std::size_t{2} << 20;
  char* const block = reinterpret_cast<char*>(cells);
  const std::size_t skip =
      (largePage - reinterpret_cast<std::uintptr_t>(block) % largePage) % largePage + largePage;
  const std::size_t length = bytes > skip ? (bytes - skip) / largePage * largePage : 0;
  if (length > 0) adviseLargePages(block + skip, length);
  return cells;
}

}  // namespace ringfold
