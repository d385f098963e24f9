#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "converter/limits.h"

namespace ringfold {

using Title = std::array<char, TitleLength>;

// The column file in memory: one fixed block sized by the limits, zero-filled, rows and value
// columns numbered from 1. Each row keeps its index value and its values side by side, so that
// one free-form read fills one row in place.
class ColumnTable {
 public:
  static constexpr int RowWidth = MaxColumns;  // the index value, then up to 499 values

  ColumnTable()
      : cells_(static_cast<float*>(std::calloc(static_cast<std::size_t>(RowWidth) * MaxSeriesLength,
                                               sizeof(float)))) {
    if (!cells_) throw std::bad_alloc();
    indexTitle.fill('\0');
    for (Title& title : titles) title.fill('\0');
  }

  Title indexTitle;
  std::array<Title, MaxColumns> titles;  // value column j at position j - 1
  std::int32_t rowCount = 0;
  float smallestValue = 9999.0f;

  std::string_view title(int column) const {
    const Title& t = titles[static_cast<std::size_t>(column - 1)];
    return {t.data(), t.size()};
  }
  float indexValue(int row) const { return cell(row, 0); }
  float& value(int column, int row) { return cell(row, column); }
  float value(int column, int row) const { return cell(row, column); }

  // The index value and the first `count` - 1 values of a row, in file order.
  std::span<float> row(int row, int count) {
    return {cells_.get() + offset(row, 0), static_cast<std::size_t>(count)};
  }

 private:
  struct FreeCells {
    void operator()(float* cells) const { std::free(cells); }
  };

  static std::size_t offset(int row, int column) {
    return static_cast<std::size_t>(row - 1) * RowWidth + static_cast<std::size_t>(column);
  }
  float& cell(int row, int column) { return cells_.get()[offset(row, column)]; }
  float cell(int row, int column) const { return cells_.get()[offset(row, column)]; }

  // calloc: the block is zero-filled without touching pages the file never reaches.
  std::unique_ptr<float[], FreeCells> cells_;
};

}  // namespace ringfold
