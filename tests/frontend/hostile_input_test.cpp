// Column files that are odd, broken or as large as the table allows: each either converts or
// ends with its message, and nothing is stored beyond the table (the sanitizer build checks).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/decadal_file_reader.h"
#include "support/file_bytes.h"
#include "support/in_process_run.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

using testsupport::readFileBytes;
using testsupport::runConverterWith;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

std::string answers(int columns) {
  return "site.txt\n" + std::to_string(columns) + "\n-99.999\n1\n1\n\n";
}

struct HostileCase {
  const char* what;
  std::string columnFile;
  int columns;
  int status;
  std::string decadalFile;
  std::string consoleTail;  // the refusal's lines, for a status of 1
};

TEST(HostileColumnFiles, ConvertOrEndWithTheirMessage) {
  const std::string oneValue = "A       1970   500 -9999\r\n";
  const std::string thousandTitles = [] {
    std::string line = "Year\tA";
    for (int k = 0; k < 10000; ++k) line += "\tT" + std::to_string(k);
    return line + "\n1970\t0.5\n";
  }();
  const HostileCase cases[] = {
      {"a NUL byte inside a number",
       std::string("Year\tA\n1970\t0.5\0"
                   "1\n",
                   18),
       2, 1, "",
       "  *** error from read statement ***\r\n  *** line 2, column 2 is not a number ***\r\n"},
      {"a NUL byte inside a title", std::string("Year\tA\0B\n1970\t0.5\n", 18), 2, 1, "",
       "  *** column 2: the title \"A?B\" holds an invisible character ***\r\n"},
      {"no line end at all", "Year\tA\t1970\t0.5", 2, 1, "",
       "  *** line 1: 2 titles expected, 4 found ***\r\n"},
      {"carriage returns alone end lines", "Year\tA\r1970\t0.5\r1971\t0.6\r", 2, 0,
       "A       1970   500   600 -9999\r\n", ""},
      {"a carriage return and a line feed in two blocks stay one line end",
       "Year\tA\r\n1970\t0.5\r\n1971\t0.6\r\n", 2, 0, "A       1970   500   600 -9999\r\n", ""},
      {"a byte-order mark before the titles", "\xEF\xBB\xBFYear\tA\n1970\t0.5\n", 2, 0, oneValue,
       ""},
      {"a title line of 10,000 titles", thousandTitles, 2, 1, "",
       "  *** line 1: 2 titles expected, 10002 found ***\r\n"},
      {"a word among the numbers", "Year\tA\n1970\tmissing\n", 2, 1, "",
       "  *** error from read statement ***\r\n  *** line 2, column 2 is not a number ***\r\n"},
  };
  for (const HostileCase& c : cases) {
    ScratchDirectory scratch;
    writeFileBytes("site.txt", c.columnFile);
    const auto run = runConverterWith(answers(c.columns));
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.errors, "") << c.what;
    if (c.status == 1) {
      EXPECT_TRUE(run.console.ends_with(c.consoleTail)) << c.what << "\n" << run.console;
    }
    // A refused table leaves no decadal file where there was none.
    if (c.status == 0) {
      EXPECT_EQ(readFileBytes("site.txt_dec"), c.decadalFile) << c.what;
    } else {
      EXPECT_FALSE(std::filesystem::exists("site.txt_dec")) << c.what;
    }
    EXPECT_EQ(readFileBytes("site.txt"), c.columnFile) << c.what;
  }
}

TEST(HostileColumnFiles, ALineOfHundredMegabytesIsRead) {
  ScratchDirectory scratch;
  std::string file = "Year\tA\n1970";
  file.append(100u << 20, ' ');
  file += "0.5\n1971\t0.25\n";
  writeFileBytes("site.txt", file);
  const auto run = runConverterWith(answers(2));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readFileBytes("site.txt_dec"), "A       1970   500   250 -9999\r\n");
}

// The full table: 500 columns and 8000 rows, every value at its year; one row more is refused.
std::string fullTable(int rows) {
  std::string table = "Year";
  for (int j = 1; j < 500; ++j) table += "\tS" + std::to_string(j);
  table += '\n';
  for (int i = 0; i < rows; ++i) {
    table += std::to_string(1001 + i);
    for (int j = 1; j < 500; ++j) {
      // Column j starts at row j (pads before it); values 0.001 to 8.999.
      if (i < j) {
        table += "\t-99.999";
      } else {
        const int thousandths = 1 + (i * 7 + j * 13) % 8999;
        table +=
            '\t' + std::to_string(thousandths / 1000) + '.' +
            std::string(thousandths % 1000 < 100 ? (thousandths % 1000 < 10 ? "00" : "0") : "") +
            std::to_string(thousandths % 1000);
      }
    }
    table += '\n';
  }
  return table;
}

TEST(LimitsOfTheTable, FiveHundredColumnsOfEightThousandRowsConvert) {
  ScratchDirectory scratch;
  writeFileBytes("site.txt", fullTable(8000));
  const auto run = runConverterWith(answers(500));
  ASSERT_EQ(run.status, 0) << run.errors;
  const auto decadal = testsupport::readDecadalFile(readFileBytes("site.txt_dec"),
                                                    testsupport::DecadalKind::Increment);
  ASSERT_EQ(decadal.error, "");
  ASSERT_EQ(decadal.series.size(), 499u);
  for (int j = 1; j < 500; ++j) {
    const auto& series = decadal.series[static_cast<std::size_t>(j - 1)];
    ASSERT_EQ(series.firstYear, 1001 + j) << j;
    ASSERT_EQ(series.values.size(), static_cast<std::size_t>(8000 - j)) << j;
    for (int i = j; i < 8000; ++i) {
      const std::int64_t thousandths = 1 + (i * 7 + j * 13) % 8999;
      const std::int64_t written = thousandths == 999 ? 1000 : thousandths;
      ASSERT_EQ(series.values[static_cast<std::size_t>(i - j)], written) << j << " " << i;
    }
  }
}

TEST(LimitsOfTheTable, OneRowBeyondIsRefusedAndNothingWritten) {
  ScratchDirectory scratch;
  writeFileBytes("site.txt", fullTable(8001));
  writeFileBytes("site.txt_dec", "old bytes\n");
  const auto run = runConverterWith(answers(500));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.console.ends_with(" *** column file exceeds the limit of 8000 rows ***\r\n"));
  EXPECT_EQ(readFileBytes("site.txt_dec"), "old bytes\n");
}

}  // namespace
}  // namespace ringfold

namespace ringfold {
namespace {

// Which cells are missing is decided on the values as read: a value that the shift moves onto
// the pad value stays a value and is written, scaled, as one.
TEST(MissingCells, AValueShiftedOntoThePadValueStaysAValue) {
  testsupport::ScratchDirectory scratch;
  // Pad 5: the shift of 3.0 (|-2.9| + 0.1 in single precision) moves 2.0 onto it.
  testsupport::writeFileBytes("site.txt", "Year\tA\n1970\t2.0\n1971\t-2.9\n1972\t1.0\n");
  const auto run = testsupport::runConverterWith("site.txt\n2\n5\n1\n1\nT\n\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(testsupport::readFileBytes("site.txt_dec"),
            " Scaled values +  3.000000\r\nA       1970  5000   100  4000 -9999\r\n");
}

}  // namespace
}  // namespace ringfold
