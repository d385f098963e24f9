#include "converter/conversion.h"

#include <memory>
#include <thread>

#include "converter/column_file_reader.h"
#include "converter/column_table.h"
#include "converter/dialogue.h"
#include "converter/refusal.h"

namespace ringfold {

namespace {

// The series that were written: the columns that hold a value, as the writing found them.
void noteSeries(const ColumnTable& table, const RunSettings& settings, ConversionSummary& summary) {
  for (int j = 1; j < settings.columnCount; ++j) {
    const ColumnRange range = findColumnRange(table, j);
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

void readColumnTable(IoSession& io, const RunSettings& settings, ColumnTable& table,
                     const RowThreads& threads) {
  if (settings.columnCount > MaxColumns) {
    refuse(io, messages::tooManyColumns());
  }
  readColumnFile(io, settings, table, threads);
}

ConversionSummary convertColumnFile(IoSession& io, const RunSettings& settings,
                                    RecordSink& decadalFile, NegativeValues negatives,
                                    const RowThreads& threads) {
  const auto table = std::make_unique<ColumnTable>();
  readColumnTable(io, settings, *table, threads);
  ConversionSummary summary;
  summary.negativeValues = table->smallestValue < 0.0f;
  summary.shift = prepareAndWriteSeries(
      io, *table, settings, decadalFile, negatives,
      threads.threadsFor(io.fileSize(ColumnFileUnit), std::thread::hardware_concurrency()));
  noteSeries(*table, settings, summary);
  return summary;
}

}  // namespace ringfold
