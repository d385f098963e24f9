// The console dialogue of a whole run with arbitrary answer bytes, beside a small valid column
// file (the banner's example table with one negative value, so that the negative-values question
// can come), present under a short name and under a name of 50 characters, whose decadal file
// name would be its own. Names typed as the first answer are taken inside a private directory: a
// slash in the first line is turned into an underscore, so that no run reads or writes outside it.
//
// Checked after every run: the exit status is one of the three a run can give, the column file
// keeps its bytes, an orderly end writes nothing to the error stream and a fatal end writes its
// report there.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "support/in_process_run.h"

namespace {

constexpr std::string_view ColumnFileName = "site.txt";
constexpr std::string_view LongColumnFileName =
    "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrst.txt";
static_assert(LongColumnFileName.size() == 50);
constexpr std::string_view ColumnFile =
    "Year\tTur\tTOR\tFOR\n"
    "1967\t28.1089\t25.5282\t26.6594\n"
    "1968\t27.2963\t-25.5974\t27.4541\n"
    "1969\t27.2225\t25.8224\t-99.999\n"
    "1970\t25.1304\t26.0203\t-99.999\n"
    "1971\t27.5496\t-99.999\t-99.999\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string answers(reinterpret_cast<const char*>(data), size);
  const std::size_t firstLineEnd = std::min(answers.find('\n'), answers.size());
  for (std::size_t i = 0; i < firstLineEnd; ++i) {
    if (answers[i] == '/') answers[i] = '_';
  }

  const ringfold::fuzz::InPrivateDirectory inPrivateDirectory;
  ringfold::fuzz::clearPrivateDirectory();
  ringfold::fuzz::writeFile(ColumnFileName, ColumnFile);
  ringfold::fuzz::writeFile(LongColumnFileName, ColumnFile);

  const auto run = ringfold::testsupport::runConverterWith(answers);
  const int status = run.status;
  const std::string& errors = run.errors;

  RINGFOLD_FUZZ_CHECK(status == 0 || status == 1 || status == -1, errors);
  RINGFOLD_FUZZ_CHECK(ringfold::fuzz::readFile(ColumnFileName) == ColumnFile,
                      "column file changed");
  RINGFOLD_FUZZ_CHECK(ringfold::fuzz::readFile(LongColumnFileName) == ColumnFile,
                      "column file of 50 characters changed");
  if (status == -1) {
    RINGFOLD_FUZZ_CHECK(errors.starts_with("? ") && errors.ends_with(",...\n"), errors);
  } else {
    RINGFOLD_FUZZ_CHECK(errors.empty(), errors);
  }
  ringfold::fuzz::clearPrivateDirectory();
  return 0;
}
