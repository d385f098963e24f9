// The row statistics, noted row by row and merged in file order from pieces, are those of taking
// every cell one by one and passing over the pad cells.

#include "converter/row_statistics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace ringfold {
namespace {

constexpr float Pad = -99.999f;

// The cells one by one, as the reading took them before.
void noteOneByOne(ColumnTable& table, const std::vector<float>& row, std::int32_t i) {
  for (std::size_t c = 0; c < row.size(); ++c) {
    const float v = row[c];
    if (v == Pad) continue;
    if (v < table.smallestValue) table.smallestValue = v;
    ColumnTable::ColumnValues& column = table.columnValues[c];
    if (column.firstRow == 0) column.firstRow = i;
    column.lastRow = i;
    ++column.count;
    if (v < column.smallest) column.smallest = v;
    if (v > column.largest || std::isnan(v)) column.largest = v;
  }
}

std::uint32_t bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

void expectSame(const ColumnTable& expected, const ColumnTable& got, std::size_t columns) {
  EXPECT_EQ(bits(got.smallestValue), bits(expected.smallestValue));
  for (std::size_t c = 0; c < columns; ++c) {
    const ColumnTable::ColumnValues& e = expected.columnValues[c];
    const ColumnTable::ColumnValues& g = got.columnValues[c];
    EXPECT_EQ(g.firstRow, e.firstRow) << c;
    EXPECT_EQ(g.lastRow, e.lastRow) << c;
    EXPECT_EQ(g.count, e.count) << c;
    EXPECT_EQ(bits(g.smallest), bits(e.smallest)) << c;
    EXPECT_EQ(bits(g.largest), bits(e.largest)) << c;
  }
}

// The rows noted in one piece, and in every split into two pieces merged in order, give what
// taking the cells one by one gives.
void expectNotedAsCellByCell(const std::vector<std::vector<float>>& rows) {
  const std::size_t columns = rows.front().size();
  auto expected = std::make_unique<ColumnTable>();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    noteOneByOne(*expected, rows[i], static_cast<std::int32_t>(i + 1));
  }
  for (std::size_t split = 0; split <= rows.size(); ++split) {
    SCOPED_TRACE(split);
    RowStatistics first;
    RowStatistics second;
    first.reset(static_cast<int>(columns));
    second.reset(static_cast<int>(columns));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      (i < split ? first : second).note(rows[i], Pad, static_cast<std::int32_t>(i + 1));
    }
    first.append(second);
    auto got = std::make_unique<ColumnTable>();
    first.addTo(*got);
    expectSame(*expected, *got, columns);
  }
}

TEST(RowStatistics, NotedAndMergedAsCellByCell) {
  // Pads, zeros of both signs, repeated extremes, a column of pads only, a not-a-number.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::vector<float>> rows = {
      {Pad, 0.0f, 2.5f, Pad, 1.0f, -0.0f, Pad},   {Pad, -0.0f, 2.5f, Pad, 1.0f, 0.0f, Pad},
      {3.0f, Pad, -1.5f, Pad, nan, 0.0f, Pad},    {Pad, 0.0f, 9999.5f, Pad, 2.0f, -3.0f, Pad},
      {-0.0f, Pad, -1.5f, Pad, 1.0f, -3.0f, Pad}, {Pad, Pad, Pad, Pad, Pad, Pad, Pad},
      {7.0f, 0.25f, 0.0f, Pad, 1.0f, 4.0f, Pad},
  };
  expectNotedAsCellByCell(rows);
}

// Rows wider than the vector lanes: the smallest value of all is the first of equal ones in
// reading order also where zeros of both signs lie in different lanes, or in a lane and the
// tail, and a later row's smaller value takes over.
TEST(RowStatistics, WideRowsKeepTheFirstOfEqualSmallestValues) {
  constexpr std::size_t Wide = 19;  // blocks of four or eight lanes, and a tail
  const auto row = [](std::vector<std::pair<std::size_t, float>> cells) {
    std::vector<float> cellsOfRow(Wide, 1.5f);
    for (const auto& [column, value] : cells) cellsOfRow[column] = value;
    return cellsOfRow;
  };
  const std::vector<std::vector<std::vector<float>>> tables = {
      {row({{5, 0.0f}, {9, -0.0f}}), row({{1, -0.0f}})},
      {row({{6, -0.0f}, {8, 0.0f}, {12, -0.0f}}), row({{1, 0.0f}})},
      {row({{12, -0.0f}, {3, Pad}, {17, 0.0f}}), row({{0, 0.0f}})},
      {row({{17, -0.0f}, {2, Pad}}), row({{5, -2.0f}, {18, -2.0f}}), row({{9, -3.0f}})},
      {row({{0, Pad}, {8, 0.25f}}), row({{16, 0.0f}, {18, -0.0f}})},
  };
  for (const auto& rows : tables) expectNotedAsCellByCell(rows);
}

}  // namespace
}  // namespace ringfold
