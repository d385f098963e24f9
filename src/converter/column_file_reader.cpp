#include "converter/column_file_reader.h"

#include <algorithm>
#include <vector>

#include "converter/constants.h"
#include "converter/dialogue.h"
#include "converter/refusal.h"

namespace ringfold {

namespace {

void readTitleLine(IoSession& io, std::int32_t columnCount, ColumnTable& table) {
  std::vector<ReadItem> items;
  items.reserve(static_cast<std::size_t>(std::max(columnCount, 1)));
  items.push_back(ReadItem::text(table.indexTitle));
  for (int j = 1; j < columnCount; ++j) {
    items.push_back(ReadItem::text(table.titles[static_cast<std::size_t>(j - 1)]));
  }
  io.read(ColumnFileUnit, items);
}

[[noreturn]] void endWithReadError(IoSession& io) {
  refuse(io, messages::ReadError);
}

}  // namespace

void readColumnFile(IoSession& io, const RunSettings& settings, ColumnTable& table) {
  const std::int32_t columnCount = settings.columnCount;
  const int itemsPerRow = std::max(columnCount, 1);
  const float pad = settings.padValue;
  table.smallestValue = InitialSmallestValue;
  table.setColumnCount(columnCount);
  readTitleLine(io, columnCount, table);

  for (int i = 1;; ++i) {
    if (i > MaxSeriesLength) {
      // One more complete row than the table holds: read it aside to tell.
      std::vector<float> beyond(static_cast<std::size_t>(itemsPerRow), 0.0f);
      switch (io.readRealsWithBranches(ColumnFileUnit, beyond)) {
        case ReadOutcome::Ok:
          refuse(io, messages::tooManyRows());
        case ReadOutcome::Error:
          endWithReadError(io);
        case ReadOutcome::EndOfFile:
          table.rowCount = MaxSeriesLength;
          table.valueRowsAsRead = true;
          return;
      }
    }
    const std::span<float> row = table.row(i);
    switch (io.readRealsWithBranches(ColumnFileUnit, row)) {
      case ReadOutcome::Ok:
        break;
      case ReadOutcome::Error:
        endWithReadError(io);
      case ReadOutcome::EndOfFile:
        table.rowCount = i - 1;
        table.valueRowsAsRead = true;
        return;
    }
    float smallest = table.smallestValue;
    for (int j = 1; j < columnCount; ++j) {
      const float v = row[static_cast<std::size_t>(j)];
      if (v == pad) continue;
      if (v < smallest) smallest = v;
      const auto column = static_cast<std::size_t>(j - 1);
      if (table.firstValueRow[column] == 0) table.firstValueRow[column] = i;
      table.lastValueRow[column] = i;
    }
    table.smallestValue = smallest;
  }
}

}  // namespace ringfold
