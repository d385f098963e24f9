// The checks of the table before any series is written, each on tables read by the column file
// reader: the years of every column that gives a series step by one (a refusal names the line,
// counted with the title line as line 1, its year and the year before), no two series share an
// identifier as their records write it, and every field of every record holds its digits. A
// table that passes leaves the console empty; one that fails ends the run with status 1 and the
// refusal of the first column that fails, in column order and within a column in year order.

#include "converter/series_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "converter/column_ranges.h"
#include "converter/row_threads.h"
#include "converter/run_settings.h"
#include "converter/table_change.h"
#include "support/table_reads.h"
#include "textio/io_session.h"

namespace ringfold {
namespace {

using testsupport::readTable;
using testsupport::TableRead;

constexpr float Pad = -99.999f;

struct CheckRun {
  int status = 0;
  std::string console;
};

// Counts the columns on the title line of a tab-separated table.
int columnsOf(const std::string& table) {
  const std::string titles = table.substr(0, table.find('\n'));
  int columns = 1;
  for (const char c : titles) columns += c == '\t' ? 1 : 0;
  return columns;
}

// Reads `table` (the pad -99.999) and runs `check` on it in a session of its own.
CheckRun runCheck(
    const std::string& table,
    const std::function<void(IoSession&, const ColumnTable&, const ColumnRanges&)>& check) {
  const int columns = columnsOf(table);
  const TableRead read = readTable(table, columns, RowThreads::one());
  EXPECT_EQ(read.status, 0) << read.console << read.errors;
  const ColumnRanges ranges(*read.table, columns - 1);
  std::istringstream consoleIn;
  std::ostringstream consoleOut;
  std::ostringstream errorOut;
  CheckRun run;
  {
    IoSession io(consoleIn, consoleOut, errorOut);
    run.status = io.run([&](IoSession& session) { check(session, *read.table, ranges); });
  }
  run.console = consoleOut.str();
  EXPECT_EQ(errorOut.str(), "");
  return run;
}

// The console of a refusal: its text in the frame, alone on the last line.
std::string refused(const std::string& text) {
  return "  *** " + text + " ***\r\n";
}

// A check that passes writes nothing and ends normally; a refusal ends the run with its text.
void expectOutcome(const CheckRun& run, const std::string& refusal) {
  if (refusal.empty()) {
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, "");
  } else {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, refused(refusal));
  }
}

struct Case {
  const char* what;
  std::string table;
  std::string refusal;  // empty: the table passes
};

void expectCases(
    const std::vector<Case>& cases,
    const std::function<void(IoSession&, const ColumnTable&, const ColumnRanges&)>& check) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CheckRun run = runCheck(c.table, check);
    expectOutcome(run, c.refusal);
  }
}

TEST(SeriesChecks, YearsStepByOneInEveryColumnThatGivesASeries) {
  const std::vector<Case> cases = {
      {"steps by one", "Year\tA\tB\n1901\t1.0\t2.0\n1902\t1.0\t2.0\n1903\t1.0\t2.0\n", ""},
      {"one row", "Year\tA\n1901\t1.0\n", ""},
      {"a gap where every column is pad",
       "Year\tA\tB\n1901\t1.0\t-99.999\n1902\t1.0\t-99.999\n1910\t-99.999\t2.0\n"
       "1911\t-99.999\t2.0\n",
       ""},
      {"a gap inside the pad rows of a column's range",
       "Year\tA\n1901\t1.0\n1902\t-99.999\n1905\t-99.999\n1906\t1.0\n",
       "line 4: year 1905 does not follow year 1902 in column A"},
      {"a year repeated inside the second column only",
       "Year\tA\tB\n1901\t1.0\t-99.999\n1902\t1.0\t2.0\n1902\t-99.999\t2.0\n",
       "line 4: year 1902 does not follow year 1902 in column B"},
      {"years backward in both columns: the first column is refused",
       "Year\tFIRST\tSECOND\n1902\t1.0\t2.0\n1901\t1.0\t2.0\n",
       "line 3: year 1901 does not follow year 1902 in column FIRST"},
      {"a column of pad cells only gives no series",
       "Year\tA\tB\n1901\t1.0\t-99.999\n1902\t1.0\t-99.999\n1901\t-99.999\t-99.999\n", ""},
  };
  expectCases(cases, [](IoSession& io, const ColumnTable& table, const ColumnRanges& ranges) {
    checkColumnYears(io, table, ranges);
  });
}

TEST(SeriesChecks, NoTwoSeriesShareAnIdentifierAsTheirRecordsWriteIt) {
  // Increment records keep 8 characters of a title from the year -999 up and 7 from -1000 to
  // -9999; index records keep 6 from -999 up.
  const auto increment = [](IoSession& io, const ColumnTable& table, const ColumnRanges& ranges) {
    checkSeriesIdentifiers(io, table, ranges, OutputKind::Increment);
  };
  const auto index = [](IoSession& io, const ColumnTable& table, const ColumnRanges& ranges) {
    checkSeriesIdentifiers(io, table, ranges, OutputKind::Index);
  };
  const std::string eightCharacters = "Year\tABCDEFG1\tABCDEFG2\n1901\t1.0\t2.0\n1902\t1.0\t2.0\n";
  const std::string sixCharacters = "Year\tABCDEF1\tXYZ\tABCDEF2\n1901\t1.0\t2.0\t3.0\n";
  const std::string belowMinus999 =
      "Year\tABCDEFG1\tABCDEFG2\n-1001\t1.0\t-99.999\n-1000\t1.0\t2.0\n";
  const std::string padColumn = "Year\tABCDEF1\tABCDEF2\n1901\t1.0\t-99.999\n";
  expectCases({{"eight characters apart, increment", eightCharacters, ""},
               {"series from -1001 and -1000 keep 7 characters", belowMinus999,
                "columns 2 and 3 have the same title ABCDEFG"}},
              increment);
  expectCases({{"eight characters apart, index", eightCharacters,
                "columns 2 and 3 have the same title ABCDEF"},
               {"the repeat of the first column, counted with the year column", sixCharacters,
                "columns 2 and 4 have the same title ABCDEF"},
               {"a column of pad cells only writes no identifier", padColumn, ""}},
              index);
}

// The fields of the records: values times the factor (thousandths; 6 columns in increment
// records, 4 in index records) and the years of the records.
TEST(SeriesChecks, EveryFieldOfEveryRecordHoldsItsDigits) {
  struct FitCase {
    const char* what;
    std::string table;
    OutputKind kind;
    float factor;
    std::string refusal;
  };
  const std::vector<FitCase> cases = {
      {"the largest index value", "Year\tA\n1901\t9.9994\n1902\t0.001\n", OutputKind::Index, 1.0f,
       ""},
      {"an index value of 10 or more: the first column in column order, then year order",
       "Year\tA\tB\tC\n1901\t1.0\t2.0\t12.0\n1902\t1.0\t2.0\t1.0\n1903\t1.0\t12.5\t1.0\n"
       "1904\t1.0\t13.0\t1.0\n",
       OutputKind::Index, 1.0f, "column B, year 1903: 12.5000 does not fit an index record"},
      {"the largest increment value", "Year\tA\n1901\t999.999\n1902\t-99.998\n",
       OutputKind::Increment, 1.0f, ""},
      {"an increment value of a million thousandths", "Year\tA\n1901\t1.0\n1902\t1000.0\n",
       OutputKind::Increment, 1.0f,
       "column A, year 1902: 1000.00 does not fit an increment record"},
      {"the value times the factor is checked", "Year\tA\n1901\t1.0\n1902\t150.0\n",
       OutputKind::Increment, 10.0f,
       "column A, year 1902: 1500.00 does not fit an increment record"},
      {"the record year 10000 of the stop value", "Year\tA\n9998\t1.0\n9999\t2.0\n",
       OutputKind::Increment, 1.0f, "column A: year 10000 does not fit a decadal record"},
      {"the record year 10000 inside the series", "Year\tA\n9999\t1.0\n10000\t2.0\n10001\t3.0\n",
       OutputKind::Increment, 1.0f, "column A: year 10000 does not fit a decadal record"},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CheckRun run =
        runCheck(c.table, [&](IoSession& io, const ColumnTable& table, const ColumnRanges& ranges) {
          RunSettings settings;
          settings.columnCount = columnsOf(c.table);
          settings.padValue = Pad;
          settings.outputKind = c.kind;
          settings.scalingFactor = c.factor;
          const MissingCells missing(table, settings);
          checkFieldsFit(io, table, ranges, settings, TableChange{}, missing);
        });
    expectOutcome(run, c.refusal);
  }
}

}  // namespace
}  // namespace ringfold
