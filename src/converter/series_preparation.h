#pragma once

#include "converter/column_table.h"
#include "converter/run_settings.h"
#include "textio/io_session.h"

namespace ringfold {

struct ShiftResult {
  bool shiftAnswer = false;
  float shiftAmount = 0.0f;
};

// The rows that hold a value of a column (not the pad value), and the years of the first and
// last of them. `found` is false for a column of pad cells only, or a table without rows.
struct ColumnRange {
  bool found = false;
  int firstRow = 0;
  int lastRow = 0;
  std::int32_t firstYear = 0;
  std::int32_t lastYear = 0;
  std::int32_t length = 0;  // lastYear - firstYear + 1, wrapping at 32 bits
};

ColumnRange findColumnRange(const ColumnTable& table, int column, float padValue);

// True when the column's years can be written from its rows: the year span is not larger than
// the row span nor than the series buffer.
bool yearsStepByOne(const ColumnRange& range);

// Checks every value column's years before anything is asked or written; the first column whose
// years do not step by one ends the run with its message.
void checkColumnYears(IoSession& io, const ColumnTable& table, const RunSettings& settings);

// Asks the negative-values question when the smallest value is below zero, shifts and rescales
// the table when the answer is true, then cuts every value column to its first and last value
// and writes it as one series.
ShiftResult prepareAndWriteSeries(IoSession& io, ColumnTable& table, const RunSettings& settings);

}  // namespace ringfold
