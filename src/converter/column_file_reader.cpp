#include "converter/column_file_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "converter/constants.h"
#include "converter/depth_columns.h"
#include "converter/messages.h"
#include "converter/refusal.h"
#include "converter/repeated_identifier.h"
#include "converter/row_statistics.h"
#include "converter/threaded_row_reader.h"
#include "converter/title_cells.h"
#include "decadal/series_writer.h"

namespace ringfold {

namespace {

// Every problem of a data row ends the run with a message that names its line and column.
[[noreturn]] void refuseRow(IoSession& io, const LineReadResult& result, int itemsPerRow) {
  switch (result.kind) {
    case LineReadResult::Kind::WrongCount:
      refuse(io, lineCountMessage(result.line, itemsPerRow, "values", result.found));
    case LineReadResult::Kind::Null:
    case LineReadResult::Kind::Blank:
      refuse(io, lineColumnMessage(result.line, result.item,
                                   "is empty: fill every blank cell with the pad value"));
    case LineReadResult::Kind::NotFinite:
      refuse(io, lineColumnMessage(result.line, result.item, "is not a finite number"));
    case LineReadResult::Kind::NotWhole:
      refuse(io, lineColumnMessage(result.line, result.item, "is not a number"));
    case LineReadResult::Kind::Error:
    case LineReadResult::Kind::Ok:
    case LineReadResult::Kind::EndOfFile:
      break;
  }
  showMessage(io.console(), messages::ReadError);
  refuse(io, lineColumnMessage(result.line, result.item, "is not a number"));
}

// The title line: one title per column on one line, none of them empty or blank.
void readTitleLine(IoSession& io, int itemsPerRow, ColumnTable& table) {
  std::vector<char> texts(static_cast<std::size_t>(itemsPerRow) * TitleLength);
  const auto checkCells = [itemsPerRow](std::string_view line, std::int64_t lineNumber) {
    if (const auto problem = findTitleCellProblem(line, itemsPerRow)) {
      throw RunEnd::refusal(titleCellMessage(*problem, lineNumber));
    }
  };
  const LineReadResult result = io.readTextLine(ColumnFileUnit, texts, TitleLength, checkCells);
  switch (result.kind) {
    case LineReadResult::Kind::Ok:
      break;
    case LineReadResult::Kind::WrongCount:
      refuse(io, lineCountMessage(result.line, itemsPerRow, "titles", result.found));
    default:
      refuse(io, noTitleMessage(result.item));
  }
  std::copy_n(texts.begin(), TitleLength, table.indexTitle.begin());
  for (int j = 1; j < itemsPerRow; ++j) {
    std::copy_n(texts.begin() + static_cast<std::ptrdiff_t>(j) * TitleLength, TitleLength,
                table.titles[static_cast<std::size_t>(j - 1)].begin());
  }
}

// The identifier that the records of a value column would carry in their basic variant (the
// variant of any series that starts at a year of -999 or later).
std::string writtenIdentifier(std::string_view title, OutputKind kind) {
  return seriesIdentifier(seriesFormat(0, kind), title);
}

// Two value columns whose records would carry one identifier would be merged by every reader:
// the first column that repeats an earlier one's identifier ends the run. A depth column writes
// no records.
void checkIdentifiers(IoSession& io, const ColumnTable& table, const RunSettings& settings) {
  const int valueColumns = settings.valueColumnCount();
  std::vector<std::string> identifiers;
  identifiers.reserve(static_cast<std::size_t>(std::max(valueColumns, 0)));
  for (int k = 1; k <= valueColumns; ++k) {
    identifiers.push_back(table.depths.isDepthColumn(k)
                              ? std::string()
                              : writtenIdentifier(table.title(k), settings.outputKind));
  }
  const std::vector<std::string_view> views(identifiers.begin(), identifiers.end());
  if (const auto repeated = firstRepeatedIdentifier(views)) {
    // Columns are counted with the year column as column 1.
    refuse(io, sameTitleMessage(static_cast<int>(repeated->first) + 2,
                                static_cast<int>(repeated->repeat) + 2, views[repeated->repeat]));
  }
}

// Rows beyond the last row read that threads wrote to go back to zero, as the one-thread reader
// leaves them.
void clearRowsAfter(ColumnTable& table, int lastRow, int lastRowTouched) {
  for (int i = lastRow + 1; i <= lastRowTouched; ++i) {
    const std::span<float> row = table.row(i);
    std::fill(row.begin(), row.end(), 0.0f);
  }
}

}  // namespace

void readColumnFile(IoSession& io, const RunSettings& settings, ColumnTable& table,
                    const RowThreads& threads) {
  const std::int32_t columnCount = settings.columnCount;
  const int itemsPerRow = std::max(columnCount, 1);
  const float pad = settings.padValue;
  table.smallestValue = InitialSmallestValue;
  table.setColumnCount(columnCount);
  readTitleLine(io, itemsPerRow, table);
  const bool depths = settings.depthColumns && settings.outputKind == OutputKind::Index;
  if (depths) markDepthColumns(table, settings.valueColumnCount());
  checkIdentifiers(io, table, settings);
  if (depths) pairDepthColumns(io, table, settings.valueColumnCount());

  RowStatistics statistics;
  statistics.reset(itemsPerRow - 1);
  std::optional<ThreadedRowReader> threaded;
  const int threadCount = threads.threadsForFile(io.fileSize(ColumnFileUnit));
  if (threadCount > 1) {
    threaded.emplace(threadCount, itemsPerRow, pad, threads.blockBytes,
                     io.fileSize(ColumnFileUnit));
  }
  bool threadsMayTake = threaded.has_value();
  std::uint64_t resumeAt = 0;
  RecordReader& lines = io.records(ColumnFileUnit);
  // The table gets the statistics of the rows read, and loses what threads wrote beyond them.
  const auto endAt = [&](int lastRow) {
    if (threaded) clearRowsAfter(table, lastRow, threaded->lastRowTouched());
    statistics.addTo(table);
  };

  for (int i = 1;; ++i) {
    while (threadsMayTake && i <= MaxSeriesLength && lines.position() >= resumeAt) {
      // The rows of a pass come from consecutive lines, those after the last line read.
      const std::int64_t lineBefore = lines.lineNumber();
      const ThreadedRowReader::Pass pass = threaded->readRows(lines, table, i, statistics);
      for (int k = 0; k < pass.rows; ++k) table.setLineOfRow(i + k, lineBefore + 1 + k);
      i += pass.rows;
      threadsMayTake = pass.more;
      resumeAt = pass.resumeAt;
    }
    if (i > MaxSeriesLength) {
      // One more row than the table holds: read it aside to tell.
      endAt(MaxSeriesLength);
      std::vector<float> beyond(static_cast<std::size_t>(itemsPerRow), 0.0f);
      const LineReadResult result = io.readDataRow(ColumnFileUnit, beyond, pad);
      if (result.kind == LineReadResult::Kind::Ok) refuse(io, messages::tooManyRows());
      if (result.kind != LineReadResult::Kind::EndOfFile) refuseRow(io, result, itemsPerRow);
      table.rowCount = MaxSeriesLength;
      return;
    }
    const std::span<float> row = table.row(i);
    const LineReadResult result = io.readDataRow(ColumnFileUnit, row, pad);
    if (result.kind == LineReadResult::Kind::EndOfFile) {
      endAt(i - 1);
      table.rowCount = i - 1;
      return;
    }
    if (result.kind != LineReadResult::Kind::Ok) {
      endAt(i);
      refuseRow(io, result, itemsPerRow);
    }
    table.setLineOfRow(i, result.line);
    statistics.note(row.subspan(1), pad, i);
  }
}

}  // namespace ringfold
