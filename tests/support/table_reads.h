#pragma once

// Column tables read in the test process on chosen row threads, and the comparison of two reads:
// rows read on threads must give the one-thread result in every case.

#include <functional>
#include <memory>
#include <string>

#include "converter/column_table.h"
#include "converter/row_threads.h"

namespace ringfold::testsupport {

struct TableRead {
  int status = 0;
  std::string console;
  std::string errors;
  std::unique_ptr<ColumnTable> table = std::make_unique<ColumnTable>();
};

// Reads `bytes` as the column file "table.txt" of `columns` columns (pad -99.999), in a scratch
// directory of its own.
TableRead readTable(const std::string& bytes, int columns, const RowThreads& threads);

// The same table (every cell of every row bit for bit, the row count, the smallest value and the
// value rows of each column), the same console lines and the same exit status.
void expectSameRead(const TableRead& one, const TableRead& threaded, const std::string& what);

// A table of `columns` columns (the year first) and `rows` rows of cells with 3 or 4 decimals,
// the pad value before each series starts, after it ends and now and then inside it; `line`
// may replace the text of any data line (numbered from 1 after the title line).
std::string table(int columns, int rows,
                  const std::function<std::string(int, const std::string&)>& line = {});

}  // namespace ringfold::testsupport
