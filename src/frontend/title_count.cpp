#include "frontend/title_count.h"

#include <algorithm>
#include <array>

#include "converter/constants.h"
#include "converter/title_cells.h"
#include "platform/os_staging.h"
#include "textio/channels.h"
#include "textio/free_form_read.h"
#include "textio/io_conditions.h"
#include "textio/run_end.h"

namespace ringfold {

std::int64_t countTitles(RecordReader& lines) {
  // A read of one title tells how many the line holds when they are more.
  std::array<char, TitleLength> first{};
  FreeFormRead read(lines);
  // The cells are checked as the conversion checks them, so that a table is refused alike
  // whether its columns are counted or given.
  const auto checkCells = [](std::string_view line, std::int64_t lineNumber) {
    if (const auto problem = findTitleCellProblem(line, MaxColumns + 1)) {
      throw RunEnd::refusal(titleCellMessage(*problem, lineNumber));
    }
  };
  const LineReadResult result = read.textsOnOneLine(first, TitleLength, checkCells);
  switch (result.kind) {
    case LineReadResult::Kind::EndOfFile:
      return 0;
    case LineReadResult::Kind::WrongCount:
      return result.found;
    default:
      return 1;
  }
}

std::int32_t countTableTitles(const std::string& name) {
  if (!os::isRegularFile(name)) {
    throw RunEnd::fatalReport(
        IoStatement::Read, ColumnFileUnit,
        {IoFailure::Kind::Runtime,
         "the columns of a table that is not a regular file are not counted: give --columns"});
  }
  // A channel of its own, opened as the conversion opens the column file: the title line is read
  // as the text the table holds (a UTF-16 table decoded, a byte-order mark dropped) and ends where
  // the conversion's read ends it.
  FileChannel table(ColumnFileUnit, name, FileChannel::Mode::Read);
  // Beyond the limit any count is refused alike.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(countTitles(table.records()), MaxColumns + 1));
}

}  // namespace ringfold
