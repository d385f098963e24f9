#pragma once

#include <cstdint>

#include "converter/column_table.h"
#include "converter/row_threads.h"
#include "converter/run_settings.h"
#include "converter/series_preparation.h"
#include "textio/io_session.h"
#include "textio/record_sink.h"

namespace ringfold {

// What one conversion wrote, for the summary of the dialogue and the report of the command line.
struct ConversionSummary {
  ShiftResult shift;
  bool negativeValues = false;  // a value below zero, as read
  int seriesCount = 0;          // value columns that gave a series
  std::int32_t firstYear = 0;   // the earliest and latest year of those series
  std::int32_t lastYear = 0;
};

// The first step of the conversion alone: reads the column file open on its channel into `table`,
// with the same checks and refusals as the conversion, and writes nothing. For a front end that
// shows what a table holds before it is converted (its titles, its series, negative values);
// after a refusal `table` holds what was read before it.
void readColumnTable(IoSession& io, const RunSettings& settings, ColumnTable& table,
                     const RowThreads& threads = {});

// The conversion shared by the dialogue and the command line: given the answers and the column
// file open on its channel, reads the table, checks it and writes every series to `decadalFile`.
// A table that cannot give a correct decadal file ends the run with its refusal; a failure of
// input or output ends it with the fatal report. `threads` says how many threads read the rows
// and format the series; the result is the same with any.
ConversionSummary convertColumnFile(IoSession& io, const RunSettings& settings,
                                    RecordSink& decadalFile, const ShiftQuestion& askToShift,
                                    const RowThreads& threads = {});

}  // namespace ringfold
