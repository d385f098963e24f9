#pragma once

#include "converter/column_ranges.h"
#include "converter/column_table.h"
#include "converter/run_settings.h"
#include "converter/table_change.h"
#include "textio/record_sink.h"

namespace ringfold {

// Cuts every value column to its first and last value and writes it as one series to
// `decadalFile`, in column order; a column without a value gives none. With `threads` above 1
// the series are formatted on that many threads and written in column order, byte for byte as
// on one; every thread has ended before this returns, also when it raises a failure.
void writeAllSeries(const ColumnTable& table, const ColumnRanges& ranges,
                    const RunSettings& settings, const MissingCells& missing, int threads,
                    RecordSink& decadalFile);

}  // namespace ringfold
