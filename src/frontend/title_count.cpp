#include "frontend/title_count.h"

#include <algorithm>
#include <array>

#include "converter/constants.h"
#include "converter/title_cells.h"
#include "platform/os_file.h"
#include "platform/os_staging.h"
#include "textio/free_form_read.h"
#include "textio/io_conditions.h"
#include "textio/run_end.h"

namespace ringfold {

namespace {

// The table's bytes for counting its titles, read apart from the conversion's own channel.
class TableBytes final : public ByteSource {
 public:
  explicit TableBytes(const std::string& name) : name_(name) {
    if (const int error = file_.openExisting(name); error != 0) fail(IoStatement::Open, error);
  }
  std::size_t readBlock(char* buffer, std::size_t capacity) override {
    const long count = file_.readSome(buffer, capacity);
    if (count < 0) fail(IoStatement::Read, static_cast<int>(-count));
    return static_cast<std::size_t>(count);
  }

 private:
  [[noreturn]] void fail(IoStatement statement, int error) const {
    throw RunEnd::fatalReport(statement, ColumnFileUnit, failureFromSystemCode(error, name_));
  }
  std::string name_;
  OsFile file_;
};

}  // namespace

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
  TableBytes bytes(name);
  RecordReader lines(bytes);
  lines.endLinesAtLoneCarriageReturns();
  // Beyond the limit any count is refused alike.
  return static_cast<std::int32_t>(std::min<std::int64_t>(countTitles(lines), MaxColumns + 1));
}

}  // namespace ringfold
