// The number of columns that the command line takes from a table's title line when --columns is
// not given: the titles as the checked read of the title line takes them.

#include "frontend/title_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/memory_io.h"
#include "textio/run_end.h"

namespace ringfold {
namespace {

// With an empty `refusal`, the count must equal `titles`. With a text there, `titles` is not
// compared, so such rows carry 0.
struct TitleLineCase {
  const char* what;
  const char* file;
  std::int64_t titles;
  const char* refusal = "";  // the refusal's text instead of a count, where the line is refused
};

// Holds no state: it ties the rows to TEST_P as their parameter type.
class TitleCount : public testing::TestWithParam<TitleLineCase> {};

// The row decides the path: either the returned count is compared, or a RunEnd must be thrown and
// its kind and text are compared. The source is declared before the reader built on it, so it is
// destroyed after the reader.
TEST_P(TitleCount, CountsTheTitlesOfTheFirstLineThatHoldsOne) {
  testsupport::MemoryByteSource bytes(GetParam().file);
  RecordReader lines(bytes);
  if (*GetParam().refusal == '\0') {
    EXPECT_EQ(countTitles(lines), GetParam().titles) << GetParam().what;
    return;
  }
  try {
    // The result is dropped because the call is expected to throw. If it returns, the next line
    // records a failure, so a missing refusal cannot pass unnoticed. An exception of another type
    // is not caught here and fails the test through GoogleTest.
    countTitles(lines);
    ADD_FAILURE() << GetParam().what << ": not refused";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.kind(), RunEnd::Kind::Refusal) << GetParam().what;
    EXPECT_EQ(end.message(), GetParam().refusal) << GetParam().what;
  }
}

// The byte-order mark and no-break space rows split their literals because a hex escape takes in
// every hex digit after it: without the split, the B or the 1 would join the last byte. Each of
// these characters, three and two bytes long, shows as one question mark in the refusal. A repeat
// form adds its number to the titles beside it: Year and 3*A give 1 + 3 = 4. The last row gives 1
// + 2147483647 = 2147483648, which needs the 64-bit `titles`.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleCount,
    testing::Values(
        TitleLineCase{"tabs", "Year\tTur\tTOR\tFOR\n1967\t1\t2\t3\n", 4},
        TitleLineCase{"blanks and tabs together", "Year  \t Tur\t TOR \n", 3},
        TitleLineCase{"tabs after the last title are passed over", "Year\tA\t\t \t\n", 2},
        TitleLineCase{"two tabs in a row leave a cell without a title", "Year\tTur\t\tTOR\n", 0,
                      "column 3 has no title"},
        TitleLineCase{"a quoted title with a blank is one", "Year\t'Tree 1'\t\"Tree 2\"\n1\t2\t3\n",
                      3},
        TitleLineCase{"a doubled quote inside a quoted title", "Year\t'O''Neil A'\tB\n", 3},
        TitleLineCase{"a quoted title does not run on into the next line", "Year\t'Tree\n1'\tB\n",
                      0, "line 1, column 2: the title has no closing quote"},
        TitleLineCase{"an unquoted title with a blank in a tab-delimited cell",
                      "Year\tTree 1\tTree 2\n", 0,
                      "column 2: the title \"Tree 1\" holds a blank; quote it or join its words"},
        TitleLineCase{"titles parted by blanks on a line without tabs", "Year Tree 1\n", 3},
        TitleLineCase{"titles parted by a comma inside a cell", "Year\tA,B\tC\n", 4},
        TitleLineCase{"commas separate", "Year,A,B\n", 3},
        TitleLineCase{"blanks and one comma are one separator", "Year , A ,B\n", 3},
        TitleLineCase{"a comma after the last title only separates", "Year,A,B,\n", 3},
        TitleLineCase{"a comma with nothing before it is an empty title", "Year,,B\n", 3},
        TitleLineCase{"an empty first title counts 1: it is refused whatever the count", ",A\n", 1},
        TitleLineCase{"a slash in a title", "Year\tN/S\tB\n", 0,
                      "line 1, column 2: a slash ends the titles; quote a title that holds one"},
        TitleLineCase{"a quoted slash", "Year\t'N/S'\tB\n", 3},
        TitleLineCase{"a slash after an empty cell after the last title", "Year\tA\t\t/\n", 0,
                      "line 1, column 3: a slash ends the titles; quote a title that holds one"},
        TitleLineCase{"a byte-order mark inside a title",
                      "Year\tA\xEF\xBB\xBF"
                      "B\n",
                      0, "column 2: the title \"A?B\" holds an invisible character"},
        TitleLineCase{"a no-break space in a title",
                      "Year\tTree\xC2\xA0"
                      "1\tB\n",
                      0, "column 2: the title \"Tree?1\" holds an invisible character"},
        TitleLineCase{"a repeat form counts its repeats", "Year 3*A\n", 4},
        TitleLineCase{"an asterisk after letters is no repeat form", "Year A*3\n", 2},
        TitleLineCase{"blank lines before the title line", "\n  \t\nYear A\n1 2\n", 2},
        TitleLineCase{"carriage returns are dropped", "Year\tA\r\n1\t2\r\n", 2},
        TitleLineCase{"no final line feed", "Year\tA\tB", 3}, TitleLineCase{"an empty file", "", 0},
        TitleLineCase{"blank lines only", "\n \n\t\n", 0},
        TitleLineCase{"a quote never closed", "Year 'A B\n1 2\n", 0,
                      "line 1, column 2: the title has no closing quote"},
        TitleLineCase{"a repeat count is held at the largest 32-bit integer",
                      "Year 99999999999*A\n", 2147483648}));

// A very wide title line must still be counted in full: a count cut off at some limit, or a
// refusal thrown here, would fail this test.
TEST(TitleCount, CountsBeyondTheLimitOfColumns) {
  std::string line = "Year";
  // Adds T0 to T1999, each after its own tab, so no cell is empty and the total with Year is 1 +
  // 2000 = 2001.
  for (int j = 0; j < 2000; ++j) line += "\tT" + std::to_string(j);
  testsupport::MemoryByteSource bytes(line + "\n");
  RecordReader lines(bytes);
  EXPECT_EQ(countTitles(lines), 2001);
}

}  // namespace
}  // namespace ringfold
