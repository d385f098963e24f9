#pragma once

#include <functional>

#include "converter/column_table.h"
#include "converter/run_settings.h"
#include "textio/io_session.h"

namespace ringfold {

struct ShiftResult {
  bool shiftAnswer = false;
  float shiftAmount = 0.0f;
};

// The rows that hold a value of a column (not the pad value, as read), and the years of the
// first and last of them. `found` is false for a column of pad cells only, or a table without
// rows; only a column that is found gives a series.
struct ColumnRange {
  bool found = false;
  int firstRow = 0;
  int lastRow = 0;
  std::int32_t firstYear = 0;
  std::int32_t lastYear = 0;
  std::int32_t length = 0;  // lastYear - firstYear + 1, wrapping at 32 bits
};

ColumnRange findColumnRange(const ColumnTable& table, int column);

// Every column that gives a series must hold, in every row of its range (pad rows included),
// the year of the row before plus one; the first column that does not ends the run with its
// message.
void checkColumnYears(IoSession& io, const ColumnTable& table, const RunSettings& settings);

// No two series may be written under one identifier, as their records write it (narrowed for
// years below -999); the first such pair of columns ends the run with its message.
void checkSeriesIdentifiers(IoSession& io, const ColumnTable& table, const RunSettings& settings);

// The answer to the negative-values question, which the front end gives (asking the user or
// not): called only when the smallest value of the table is below zero, with that value; true
// shifts the values above zero.
using ShiftQuestion = std::function<bool(float smallestValue)>;

// Checks the years and the identifiers, asks the negative-values question when the smallest
// value is below zero, shifts and rescales the table when the answer is true, checks that every
// field of every record holds its digits, then cuts every value column to its first and last
// value and writes it as one series to `decadalFile`. Every refusal comes before anything is
// written. With `threads` above 1 the series are formatted on that many threads and written in
// column order, byte for byte as on one.
ShiftResult prepareAndWriteSeries(IoSession& io, ColumnTable& table, const RunSettings& settings,
                                  RecordSink& decadalFile, const ShiftQuestion& askToShift,
                                  int threads = 1);

}  // namespace ringfold
