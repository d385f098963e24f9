#pragma once

#include <functional>

#include "converter/column_ranges.h"
#include "converter/column_table.h"
#include "converter/run_settings.h"
#include "textio/io_session.h"

namespace ringfold {

struct ShiftResult {
  bool shiftAnswer = false;
  float shiftAmount = 0.0f;
};

// The answer to the negative-values question, which the front end gives (asking the user or
// not): called only when the smallest value of the table is below zero, with that value; true
// shifts the values above zero.
using ShiftQuestion = std::function<bool(float smallestValue)>;

// Checks the years and the identifiers, asks the negative-values question when the smallest
// value is below zero, shifts and rescales the table when the answer is true, checks that every
// field of every record holds its digits, then writes every value column as one series to
// `decadalFile` (after the "Scaled values +" line of a shift). Every refusal comes before
// anything is written. `threads` format the series, with the same bytes as one.
ShiftResult prepareAndWriteSeries(IoSession& io, ColumnTable& table, const ColumnRanges& ranges,
                                  const RunSettings& settings, RecordSink& decadalFile,
                                  const ShiftQuestion& askToShift, int threads = 1);

}  // namespace ringfold
