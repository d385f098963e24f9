#include "converter/conversion.h"

#include <memory>

#include "converter/column_file_reader.h"
#include "converter/column_table.h"
#include "converter/messages.h"
#include "converter/refusal.h"

namespace ringfold {

namespace {

// The series that were written: the columns that hold a value, as the writing found them.
void noteSeries(const ColumnRanges& ranges, ConversionSummary& summary) {
  for (int j = 1; j <= ranges.valueColumns(); ++j) {
    const ColumnRange& range = ranges[j];
    if (!range.found) continue;
    if (summary.seriesCount == 0 || range.firstYear < summary.firstYear) {
      summary.firstYear = range.firstYear;
    }
    if (summary.seriesCount == 0 || range.lastYear > summary.lastYear) {
      summary.lastYear = range.lastYear;
    }
    ++summary.seriesCount;
  }
}

}  // namespace

ConversionSummary convertColumnFile(IoSession& io, const RunSettings& settings,
                                    RecordSink& decadalFile, const ShiftQuestion& askToShift,
                                    const RowThreads& threads) {
  if (settings.columnCount > MaxColumns) {
    refuse(io, messages::tooManyColumns());
  }
  const auto table = std::make_unique<ColumnTable>();
  readColumnFile(io, settings, *table, threads);
  ConversionSummary summary;
  summary.negativeValues = table->smallestValue < 0.0f;
  // Which cells are missing is decided on the values as read: the ranges hold for the whole run.
  const auto ranges = std::make_unique<ColumnRanges>(*table, settings.valueColumnCount());
  summary.shift = prepareAndWriteSeries(io, *table, *ranges, settings, decadalFile, askToShift,
                                        threads.threadsForFile(io.fileSize(ColumnFileUnit)));
  noteSeries(*ranges, summary);
  return summary;
}

}  // namespace ringfold
