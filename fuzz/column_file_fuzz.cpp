// A whole conversion of arbitrary column file bytes. The first byte chooses the number of columns
// and the output format; the rest is the column file. The answers are otherwise fixed: the pad
// value -99.999, the factor 1, T should the negative-values question come, then Return.
//
// Checked after every run: the exit status is one of the three a run can give; the column file
// keeps its bytes; a decadal file that existed before the run keeps its old bytes after every
// refusal (the checks of the title line, of every row and of the series, the read-error end,
// the limits) and after the fatal report at the title line, and holds only this run's records,
// none of them with asterisks, after a normal end; and the error stream holds nothing but what
// that end writes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/dialogue.h"
#include "fuzz_support.h"
#include "support/in_process_run.h"

namespace {

constexpr std::string_view ColumnFileName = "columns.txt";
constexpr std::string_view DecadalFileName = "columns.txt_dec";
constexpr std::string_view OldDecadalBytes = "decadal file of an earlier run\r\n";

// Codes 0 to 99 are the column count itself; the codes above give counts around the limits and
// the odd ones (the counts of the real tables among them).
constexpr std::array<std::int64_t, 28> SpecialCounts = {
    -1,  -2,  -500, 100,        128,           255,          256, 310,  311,  312,
    400, 498, 499,  500,        501,           502,          999, 1000, 4096, 65536,
    35,  78,  24,   2147483647, -2147483648LL, 4294967297LL, 2,   1};

std::string columnCountAnswer(std::uint8_t control) {
  const int code = control & 0x7F;
  const std::int64_t count =
      code < 100 ? code : SpecialCounts[static_cast<std::size_t>(code - 100)];
  return std::to_string(count);
}

// A message of the run's own, as the console shows it: a free-form line of one text.
std::string messageLine(std::string_view message) {
  std::string line(1, ' ');
  line.append(message);
  line.append("\r\n");
  return line;
}

// True when a decadal record holds a field of asterisks: a value field (from column 13 of an
// increment record, column 11 of an index record) or the year field, which always ends at column
// 12 or 10 and takes four columns at least. The identifier before it is the user's title and may
// hold asterisks of its own. A first "Scaled values +" line is not a record.
bool hasAsteriskField(std::string_view decadal, bool index) {
  const std::size_t head = index ? 10 : 12;
  std::size_t start = decadal.starts_with(" Scaled values +") ? decadal.find('\n') : 0;
  while (start != std::string_view::npos && start < decadal.size()) {
    if (decadal[start] == '\n') ++start;
    const std::size_t end = std::min(decadal.find('\n', start), decadal.size());
    const std::string_view record = decadal.substr(start, end - start);
    if (record.size() >= head && (record.substr(head - 4, 4) == "****" ||
                                  record.substr(head).find('*') != std::string_view::npos)) {
      return true;
    }
    start = end;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t control = data[0];
  const std::string_view columnFile(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string answers = std::string(ColumnFileName) + "\n" + columnCountAnswer(control) +
                              "\n-99.999\n" + ((control & 0x80) != 0 ? "2" : "1") + "\n1\nT\n\n";

  const ringfold::fuzz::InPrivateDirectory inPrivateDirectory;
  ringfold::fuzz::clearPrivateDirectory();
  ringfold::fuzz::writeFile(ColumnFileName, columnFile);
  ringfold::fuzz::writeFile(DecadalFileName, OldDecadalBytes);

  const auto [status, console, errors] = ringfold::testsupport::runConverterWith(answers);

  RINGFOLD_FUZZ_CHECK(status == 0 || status == 1 || status == -1, errors);
  RINGFOLD_FUZZ_CHECK(ringfold::fuzz::readFile(ColumnFileName) == columnFile,
                      "column file changed");

  bool decadalExists = false;
  const std::string decadal = ringfold::fuzz::readFile(DecadalFileName, &decadalExists);
  RINGFOLD_FUZZ_CHECK(decadalExists, "decadal file gone");
  switch (status) {
    case 0:
      RINGFOLD_FUZZ_CHECK(errors.empty(), errors);
      RINGFOLD_FUZZ_CHECK(console.ends_with(messageLine(ringfold::PauseMessage)), console);
      RINGFOLD_FUZZ_CHECK(decadal != OldDecadalBytes, "old decadal file left after a normal end");
      RINGFOLD_FUZZ_CHECK(!hasAsteriskField(decadal, (control & 0x80) != 0), decadal);
      break;
    case 1:
      // Every refusal comes before anything is written.
      RINGFOLD_FUZZ_CHECK(errors.empty(), errors);
      RINGFOLD_FUZZ_CHECK(console.ends_with(" ***\r\n"), console);
      RINGFOLD_FUZZ_CHECK(decadal == OldDecadalBytes, decadal);
      break;
    default:
      // The only fatal end these answers leave: the column file ends before its titles do.
      RINGFOLD_FUZZ_CHECK(errors ==
                              "? KELDRIX Runtime Error:\n"
                              "? Attempt to read past end of file\n"
                              "? READ(UNIT=12,...\n",
                          errors);
      RINGFOLD_FUZZ_CHECK(decadal == OldDecadalBytes, decadal);
      break;
  }
  ringfold::fuzz::clearPrivateDirectory();
  return 0;
}
