#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "converter/constants.h"
#include "converter/depth_map.h"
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

  // What the reading notes of each value column's values (the cells other than the pad value):
  // the first and last row that holds one (0 for none), how many rows hold one, and the smallest
  // and the largest of them (the largest is a not-a-number once any value is one). Which cells
  // are missing is decided on the values as read, so these hold for the whole run.
  struct ColumnValues {
    std::int32_t firstRow = 0;
    std::int32_t lastRow = 0;
    std::int32_t count = 0;
    float smallest = std::numeric_limits<float>::infinity();
    float largest = -std::numeric_limits<float>::infinity();
  };
  std::array<ColumnValues, MaxColumns> columnValues{};  // value column j at position j - 1

  // The sample-depth columns among the value columns (none unless depths were asked for).
  DepthMap depths;

  // The line of the file that row i came from (its own lines, counted from 1), for the messages
  // that name the line of a cell.
  std::int64_t lineOfRow(int row) const { return rowLines_[static_cast<std::size_t>(row - 1)]; }
  void setLineOfRow(int row, std::int64_t line) {
    rowLines_[static_cast<std::size_t>(row - 1)] = line;
  }

  const ColumnValues& valuesOf(int column) const {
    return columnValues[static_cast<std::size_t>(column - 1)];
  }

  std::string_view title(int column) const {
    const Title& t = titles[static_cast<std::size_t>(column - 1)];
    return {t.data(), t.size()};
  }
  float indexValue(int row) const { return cell(0, row); }
  float& value(int column, int row) { return cell(column, row); }
  float value(int column, int row) const { return cell(column, row); }

  // Sets the cells of a row: the index value and `columnCount` - 1 values (at least the index
  // value, at most MaxRowWidth). Called once, before the first row is stored.
  void setColumnCount(int columnCount) {
    rowWidth_ = columnCount < 1 ? 1 : columnCount > MaxRowWidth ? MaxRowWidth : columnCount;
  }

  // The address of a cell, and how far apart the cells of one column lie in consecutive rows:
  // for walking down a column.
  const float* cellAddress(int column, int row) const { return cells_.get() + offset(column, row); }
  std::size_t rowStride() const { return static_cast<std::size_t>(rowWidth_); }

  // The index value and the values of a row, in file order.
  std::span<float> row(int row) {
    RINGFOLD_CHECK(row >= 1 && row <= MaxSeriesLength);
    return {cells_.get() + offset(0, row), static_cast<std::size_t>(rowWidth_)};
  }

 private:
  struct FreeCells {
    void operator()(float* cells) const { std::free(cells); }
  };

  // Column 0 is the index value.
  std::size_t offset(int column, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(rowWidth_) +
           static_cast<std::size_t>(column);
  }
  float& cell(int column, int row) { return cells_.get()[offset(column, row)]; }
  float cell(int column, int row) const { return cells_.get()[offset(column, row)]; }

  // The block comes zero-filled from the system, without touching the pages a file never
  // reaches, and in large pages where the system offers them.
  static float* allocateZeroedCells();

  std::unique_ptr<float[], FreeCells> cells_;
  std::array<std::int64_t, MaxSeriesLength> rowLines_{};
  int rowWidth_ = MaxRowWidth;
};

}  // namespace ringfold
