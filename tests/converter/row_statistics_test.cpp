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
constexpr int Columns = 7;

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

void expectSame(const ColumnTable& expected, const ColumnTable& got) {
  EXPECT_EQ(bits(got.smallestValue), bits(expected.smallestValue));
  for (std::size_t c = 0; c < Columns; ++c) {
    const ColumnTable::ColumnValues& e = expected.columnValues[c];
    const ColumnTable::ColumnValues& g = got.columnValues[c];
    EXPECT_EQ(g.firstRow, e.firstRow) << c;
    EXPECT_EQ(g.lastRow, e.lastRow) << c;
    EXPECT_EQ(g.count, e.count) << c;
    EXPECT_EQ(bits(g.smallest), bits(e.smallest)) << c;
    EXPECT_EQ(bits(g.largest), bits(e.largest)) << c;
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
  auto expected = std::make_unique<ColumnTable>();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    noteOneByOne(*expected, rows[i], static_cast<std::int32_t>(i + 1));
  }
  // Noted in one piece, and in every split into two pieces merged in order.
  for (std::size_t split = 0; split <= rows.size(); ++split) {
    SCOPED_TRACE(split);
    RowStatistics first;
    RowStatistics second;
    first.reset(Columns);
    second.reset(Columns);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      (i < split ? first : second).note(rows[i], Pad, static_cast<std::int32_t>(i + 1));
    }
    first.append(second);
    auto got = std::make_unique<ColumnTable>();
    first.addTo(*got);
    expectSame(*expected, *got);
  }
}

}  // namespace
}  // namespace ringfold
