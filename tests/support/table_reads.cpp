/*
 * Lets tests check that rows read on several threads give what one thread gives. The text of a
 * column file is computed from row and column numbers, so it is the same on each call; it is read
 * through a session on string streams, and two such reads are then compared field by field and bit
 * by bit.
 */
#include "support/table_reads.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "converter/column_file_reader.h"
#include "converter/run_settings.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "textio/io_session.h"

namespace ringfold::testsupport {

namespace {

// The cells compared bit for bit, so that -0.0 and 0.0 differ too.
bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

TableRead readTable(const std::string& bytes, int columns, const RowThreads& threads) {
  // Makes the scratch directory the working directory, so the bare name table.txt below means a
  // file inside it; it must outlive the session.
  const ScratchDirectory scratch;
  writeFileBytes("table.txt", bytes);
  std::istringstream consoleIn;
  std::ostringstream consoleOut;
  std::ostringstream errorOut;
  TableRead read;
  {
    // The inner block destroys the session before the streams are copied, so whatever it may still
    // write at its end is included.
    IoSession io(consoleIn, consoleOut, errorOut);
    read.status = io.run([&](IoSession& session) {
      session.openForReading(ColumnFileUnit, "table.txt");
      RunSettings settings;
      settings.columnCount = columns;
      settings.padValue = -99.999f;
      readColumnFile(session, settings, *read.table, threads);
    });
  }
  read.console = consoleOut.str();
  read.errors = errorOut.str();
  return read;
}

void expectSameRead(const TableRead& one, const TableRead& threaded, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(threaded.status, one.status);
  EXPECT_EQ(threaded.console, one.console);
  EXPECT_EQ(threaded.errors, one.errors);
  const ColumnTable& a = *one.table;
  const ColumnTable& b = *threaded.table;
  EXPECT_EQ(b.rowCount, a.rowCount);
  EXPECT_TRUE(sameBits(b.smallestValue, a.smallestValue))
      << b.smallestValue << " against " << a.smallestValue;
  for (std::size_t c = 0; c < a.columnValues.size(); ++c) {
    const ColumnTable::ColumnValues& ca = a.columnValues[c];
    const ColumnTable::ColumnValues& cb = b.columnValues[c];
    EXPECT_EQ(cb.firstRow, ca.firstRow) << "column " << c + 1;
    EXPECT_EQ(cb.lastRow, ca.lastRow) << "column " << c + 1;
    EXPECT_EQ(cb.count, ca.count) << "column " << c + 1;
    EXPECT_TRUE(sameBits(cb.smallest, ca.smallest)) << "column " << c + 1;
    EXPECT_TRUE(sameBits(cb.largest, ca.largest)) << "column " << c + 1;
  }
  // row is called through non-const references. The casts are valid because TableRead creates its
  // table as a non-const object, and the loop only reads.
  auto& rowsA = const_cast<ColumnTable&>(a);
  auto& rowsB = const_cast<ColumnTable&>(b);
  int differing = 0;
  // Goes through all the rows a table can hold, not just rowCount of them, so a stray value
  // written past the last row is found too. It stops after three differing rows to keep the report
  // short.
  for (int i = 1; i <= MaxSeriesLength && differing < 3; ++i) {
    const std::span<float> ra = rowsA.row(i);
    const std::span<float> rb = rowsB.row(i);
    ASSERT_EQ(ra.size(), rb.size());
    if (std::memcmp(ra.data(), rb.data(), ra.size_bytes()) != 0) {
      ADD_FAILURE() << "row " << i << " differs";
      ++differing;
    }
  }
}

std::string table(int columns, int rows,
                  const std::function<std::string(int, const std::string&)>& line) {
  std::string text = "Year";
  for (int j = 1; j < columns; ++j) text += "\tS" + std::to_string(1000 + j);
  text += '\n';
  for (int i = 1; i <= rows; ++i) {
    std::string cells = std::to_string(1700 + i);
    for (int j = 1; j < columns; ++j) {
      // With 100 rows, column j = 1 is padded in rows 1 to 6 (i < 7), in rows 96 to 100 (i > 95)
      // and in row 25, where 25 * 31 + 1 = 776 = 8 * 97.
      const bool pad = i < (j * 7) % 23 || i > rows - (j * 5) % 17 || (i * 31 + j) % 97 == 0;
      // Values run from 500 to 39999, written as 0.0500 to 3.9999. For i = 1 and j = 1, 112648 %
      // 39500 + 500 = 34148 gives 3.4148. Adding 10000 and cutting off the first digit keeps
      // leading zeros: 500 becomes 10500, then 0500.
      const int value = 500 + (i * 7919 + j * 104729) % 39500;
      cells += '\t';
      cells += pad ? "-99.999"
                   : std::to_string(value / 10000) + "." +
                         std::to_string(10000 + value % 10000).substr(1);
    }
    text += line ? line(i, cells) : cells;
    text += '\n';
  }
  return text;
}

}  // namespace ringfold::testsupport
