/*
 * Lets a script convert or inspect a table through plain C calls and then fetch the findings piece
 * by piece. Both calls start by clearing one shared static result and then fill it, and the small
 * getters only read from it. A getter therefore describes the latest call, and a pointer it
 * returned into that result must not be used after the next one. Nothing guards the shared result,
 * so the calls must come from one thread at a time.
 */
#include "frontend/page_bindings.h"

#include <algorithm>
#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "converter/column_ranges.h"
#include "converter/column_table.h"
#include "converter/constants.h"
#include "converter/conversion.h"
#include "converter/row_threads.h"
#include "converter/run_settings.h"
#include "converter/series_preparation.h"
#include "frontend/command_line.h"
#include "frontend/command_line_run.h"
#include "frontend/title_count.h"
#include "textio/io_session.h"
#include "textio/run_end.h"

namespace ringfold {

namespace {

// The column number counts the year column as 0, so a real span has column 1 or higher. The
// all-zero default serves as the answer for a series that doesn't exist.
struct SeriesSpan {
  std::int32_t column = 0;
  std::int32_t firstYear = 0;
  std::int32_t lastYear = 0;
};

// What the last call left for the page to take.
struct PageResult {
  std::string report;
  // The count as given or counted, not limited: it can be larger than the number of titles kept.
  std::int32_t columns = 0;
  std::vector<Title> titles;  // the year column's first
  bool negativeValues = false;
  std::vector<SeriesSpan> series;
};

// The object is created on first use and lives until the program ends. Assigning an empty result
// to it frees the texts that earlier getters pointed into.
PageResult& lastResult() {
  static PageResult result;
  return result;
}

// Never fails: with two spans stored, 0 and 1 find theirs, while 2 or -1 gives the all-zero span.
const SeriesSpan& seriesAt(std::int32_t series) {
  static const SeriesSpan none;
  const auto& spans = lastResult().series;
  if (series < 0 || static_cast<std::size_t>(series) >= spans.size()) return none;
  return spans[static_cast<std::size_t>(series)];
}

// The titles of the table as far as they were read, and the years of every series.
void noteTable(const ColumnTable& table, std::int32_t columns, bool complete, PageResult& result) {
  // The count may come from a command line or table that was refused, so it is limited before it
  // sizes the vector and indexes the table's titles.
  const std::int32_t kept = std::clamp(columns, 0, MaxColumns);
  result.columns = columns;
  result.titles.assign(static_cast<std::size_t>(kept), Title{});
  for (std::int32_t j = 0; j < kept; ++j) {
    // The table stores the year column's title apart from the others, which shifts the rest by
    // one: column 2 here is titles[1] there.
    result.titles[static_cast<std::size_t>(j)] =
        j == 0 ? table.indexTitle : table.titles[static_cast<std::size_t>(j - 1)];
  }
  // A table read only in part keeps its titles, but its smallest value and year ranges would cover
  // only some of the rows. With one column or none there are no series.
  if (!complete || kept <= 1) return;
  result.negativeValues = table.smallestValue < 0.0f;
  const auto ranges = std::make_unique<ColumnRanges>(table, kept - 1);
  for (std::int32_t j = 1; j < kept; ++j) {
    const ColumnRange& range = (*ranges)[j];
    // Columns without a value are skipped, so a series number isn't a column number: if column 2
    // of three value columns is empty, series 1 is column 3.
    if (range.found) result.series.push_back({j, range.firstYear, range.lastYear});
  }
}

}  // namespace

}  // namespace ringfold

using ringfold::lastResult;
using ringfold::seriesAt;

extern "C" {

// Keeps only the error stream. What the run writes to `out` is dropped, and the titles and series
// of an earlier inspection are gone afterwards.
int ringfold_page_convert(int argc, const char* const* argv) {
  lastResult() = {};
  std::ostringstream out;
  std::ostringstream err;
  // The page has one thread: the rows are read, and the series formatted, on it.
  const int status = ringfold::runCommandLine(argc, argv, out, err, ringfold::RowThreads::one());
  lastResult().report = err.str();
  return status;
}

int ringfold_page_inspect(int argc, const char* const* argv) {
  using namespace ringfold;
  PageResult& result = lastResult();
  result = {};
  std::ostringstream out;
  std::ostringstream err;
  const ParsedCommandLine parsed = parseCommandLine(argc, argv, out, err);
  // Exactly one table can be inspected. When parsing itself ended the run, its own exit status is
  // passed on.
  if (!parsed.options || parsed.options->tables.size() != 1) {
    result.report = err.str();
    return parsed.options ? UsageErrorStatus : parsed.exitStatus;
  }
  const CommandLineOptions& options = *parsed.options;
  const std::string& name = options.tables.front();

  // No dialogue: the console takes nothing and shows nothing.
  std::istringstream noAnswers;
  std::ostream noConsole(nullptr);
  IoSession session(noAnswers, noConsole, noConsole);
  const auto table = std::make_unique<ColumnTable>();
  std::int32_t columns = 0;
  bool read = false;
  bool refused = false;
  const int status = session.run([&](IoSession& io) {
    try {
      io.openForReading(ColumnFileUnit, name);
      RunSettings settings;
      settings.columnCount = options.columnCount ? *options.columnCount : countTableTitles(name);
      settings.padValue = options.padValue;
      settings.outputKind = options.outputKind;
      settings.depthColumns = options.depthColumns;
      // Copied before the rows are read, so that a table refused during reading still reports its
      // column count and the titles reached.
      columns = settings.columnCount;
      readColumnTable(io, settings, *table, RowThreads::one());
      read = true;
      io.close(ColumnFileUnit);
    } catch (const RunEnd& end) {
      // The status alone is not used to tell a refusal from a failure, so the kind is noted here.
      // Rethrowing lets the session end the run as usual.
      refused = end.kind() == RunEnd::Kind::Refusal;
      throw;
    }
  });
  noteTable(*table, columns, read, result);
  // `read` is set before the file is closed, so a failure on closing still returns -1 although the
  // findings are complete.
  if (read && status == 0) return 0;
  return refused ? 1 : -1;
}

const char* ringfold_page_report() {
  return lastResult().report.data();
}

std::int32_t ringfold_page_report_size() {
  return static_cast<std::int32_t>(lastResult().report.size());
}

std::int32_t ringfold_page_columns() {
  return lastResult().columns;
}

// A column outside the kept titles gives an empty string of a single zero byte, not eight blanks.
const char* ringfold_page_title(std::int32_t column) {
  const auto& titles = lastResult().titles;
  if (column < 0 || static_cast<std::size_t>(column) >= titles.size()) return "";
  return titles[static_cast<std::size_t>(column)].data();
}

std::int32_t ringfold_page_negative_values() {
  return lastResult().negativeValues ? 1 : 0;
}

// Zero after a conversion and after an inspection that didn't reach the end of the table, as well
// as for a table without values.
std::int32_t ringfold_page_series_count() {
  return static_cast<std::int32_t>(lastResult().series.size());
}

std::int32_t ringfold_page_series_column(std::int32_t series) {
  return seriesAt(series).column;
}

std::int32_t ringfold_page_series_first_year(std::int32_t series) {
  return seriesAt(series).firstYear;
}

std::int32_t ringfold_page_series_last_year(std::int32_t series) {
  return seriesAt(series).lastYear;
}
}
