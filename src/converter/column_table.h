#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "converter/constants.h"
#include "textio/invariant.h"

namespace ringfold {

using Title = std::array<char, TitleLength>;

// The column file in memory: one fixed block sized by the limits, zero-filled, rows and value
// columns numbered from 1. Each row keeps its index value and its values side by side, so that
// one free-form read fills one row in place; rows are packed at the file's own column count, so
// a narrow table touches only as much of the block as it fills.
class ColumnTable {
 public:
  static constexpr int MaxRowWidth = MaxColumns;  // the index value, then up to 499 values

  ColumnTable() : cells_(allocateZeroedCells()) {
    indexTitle.fill('\0');
    for (Title& each : titles) each.fill('\0');
  }

  Title indexTitle;
  std::array<Title, MaxColumns> titles;  // value column j at position j - 1
  std::int32_t rowCount = 0;
  float smallestValue = InitialSmallestValue;

  // The first and last row of each value column (at position j - 1) that holds a value other
  // than the pad value, noted while the file is read (0 for none). They hold only while the
  // values are those read: a change of the values in place clears valueRowsAsRead.
  std::array<std::int32_t, MaxColumns> firstValueRow{};
  std::array<std::int32_t, MaxColumns> lastValueRow{};
  bool valueRowsAsRead = false;

  std::string_view title(int column) const {
    const Title& t = titles[static_cast<std::size_t>(column - 1)];
    return {t.data(), t.size()};
  }
  float indexValue(int row) const { return cell(row, 0); }
  float& value(int column, int row) { return cell(row, column); }
  float value(int column, int row) const { return cell(row, column); }

  // Sets the cells of a row: the index value and `columnCount` - 1 values (at least the index
  // value, at most MaxRowWidth). Called once, before the first row is stored.
  void setColumnCount(int columnCount) {
    rowWidth_ = columnCount < 1 ? 1 : columnCount > MaxRowWidth ? MaxRowWidth : columnCount;
  }

  // The index value and the values of a row, in file order.
  std::span<float> row(int row) {
    RINGFOLD_CHECK(row >= 1 && row <= MaxSeriesLength);
    return {cells_.get() + offset(row, 0), static_cast<std::size_t>(rowWidth_)};
  }

 private:
  struct FreeCells {
    void operator()(float* cells) const { std::free(cells); }
  };

  std::size_t offset(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(rowWidth_) +
           static_cast<std::size_t>(column);
  }
  float& cell(int row, int column) { return cells_.get()[offset(row, column)]; }
  float cell(int row, int column) const { return cells_.get()[offset(row, column)]; }

  // The block comes zero-filled from the system, without touching the pages a file never
  // reaches, and in large pages where the system offers them.
  static float* allocateZeroedCells();

  std::unique_ptr<float[], FreeCells> cells_;
  int rowWidth_ = MaxRowWidth;
};

}  // namespace ringfold
