#pragma once

#include "converter/column_table.h"
#include "converter/row_threads.h"
#include "converter/run_settings.h"
#include "textio/io_session.h"

namespace ringfold {

// Reads the open column file into the table: the title line (one 8-character text per column),
// then one row of reals per read until the end of the file, keeping the smallest value that is
// not the pad value. A row that cannot be read ends the run with its message; so does a row
// beyond the table's room. Threads read the rows of a large file, with the same result.
void readColumnFile(IoSession& io, const RunSettings& settings, ColumnTable& table,
                    const RowThreads& threads = {});

}  // namespace ringfold
