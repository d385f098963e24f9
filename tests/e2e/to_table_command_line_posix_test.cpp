// The command line of --to-table, run as the built program: the table's name (beside the decadal
// file, -o FILE, -o -), its line ends and pad, -q, --check, -j, --header-out, the refusals with an
// old table kept, the usage errors and the failure of a missing file. Standard output, standard
// error, the exit status and every file of the directory afterwards are compared whole; the
// expected bytes are worked out by hand from the record layouts and the table's rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run_posix.h"
#include "support/work_directory.h"

namespace ringfold::testsupport {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;
using Links = std::vector<std::pair<std::string, std::string>>;  // link name, what it leads to

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
  Files files;  // every regular file of the directory afterwards (links are no files)
};

// Runs ringfold with `args` in a fresh directory holding `files` and the symbolic `links`.
Outcome runIn(const Files& files, const Links& links, const std::vector<std::string>& args) {
  const WorkDirectory work("ringfold-to-table");
  for (const auto& [name, bytes] : files) work.write(name, bytes);
  for (const auto& [name, target] : links) fs::create_symlink(target, work / name);
  const WholeRun run = runProgramIn(work.path(), args, "");
  return {run.status, run.out, run.err, work.files()};
}

void expectOutcome(const Outcome& run, int status, const std::string& out, const std::string& err,
                   const Files& files) {
  EXPECT_EQ(run.status, status);
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.err, err);
  EXPECT_EQ(run.files, files);
}

// Increment records in thousandths, CR LF: A1 from 1988 (1000 and 2500 up to the decade's end,
// then 125 and the stop value), B2 from 1989 (300, 400, 500). Identifiers in columns 1-8, the
// year in 9-12, values of 6 columns from column 13.
constexpr const char* ARwl =
    "A1      1988  1000  2500\r\n"
    "A1      1990   125 -9999\r\n"
    "B2      1989   300   400   500 -9999\r\n";

// Its table: a row for every year 1988-1991, millimetres with 3 decimals, the pad before A1's
// first and after its last value.
std::string tableA(const std::string& pad = "-99.999", const std::string& end = "\n") {
  return "Year\tA1\tB2" + end + "1988\t1.000\t" + pad + end + "1989\t2.500\t0.300" + end +
         "1990\t0.125\t0.400" + end + "1991\t" + pad + "\t0.500" + end;
}

// Hundredths (the stop value 999), LF: 47 and 120 hundredths are 0.47 and 1.20 mm.
constexpr const char* BRwl = "C3      1990    47   120   999\n";
constexpr const char* TableB = "Year\tC3\n1990\t0.47\n1991\t1.20\n";

// A field of line 2 that is no integer: columns 13-18 hold "   1x4".
constexpr const char* BadRwl =
    "A1      1988  1000  2500\r\n"
    "A1      1990   1x4 -9999\r\n";
constexpr const char* BadReport = "bad.rwl: line 2, columns 13-18: \"   1x4\" is not a number\n";

constexpr const char* AReport = "a.rwl: 2 series, 1988-1991 -> a.rwl_table.txt\n";
constexpr const char* BReport = "b.rwl: 1 series, 1990-1991 -> b.rwl_table.txt\n";

// A.rwl's records after an archive site header of three lines: the site id TST001 in columns 1-6
// and the record numbers 1, 2, 3 in column 8 of each. Record 1: the site name in 10-61, the
// species code in 62-65. Record 2: the country in 10-22, the species in 23-40, the elevation in
// 41-45, lat-long in 48-57, the years in 68-76, then two trailing blanks. Record 3: the
// investigators in 10-72, the completion date in 73-80, and text after column 80 that belongs
// to no field.
const std::string HeaderRecord1 = "TST001 1 Test Ridge" + std::string(61 - 19, ' ') + "PIAB\r\n";
const std::string HeaderRecord2 = "TST001 2 Norway" + std::string(22 - 15, ' ') + "Norway Spruce" +
                                  std::string(40 - 35, ' ') + "0450M" + std::string(47 - 45, ' ') +
                                  "6000-01000" + std::string(67 - 57, ' ') + "1988 1991  \r\n";
const std::string HeaderRecord3 =
    "TST001 3 A. Person, B. Person" + std::string(72 - 29, ' ') + "20260101 extra\r\n";
const std::string HRwl = HeaderRecord1 + HeaderRecord2 + HeaderRecord3 + ARwl;
// Each field as its columns hold it, without trailing blanks.
constexpr const char* HeaderFields =
    "site-id: TST001\n"
    "site-name: Test Ridge\n"
    "species-code: PIAB\n"
    "country: Norway\n"
    "species: Norway Spruce\n"
    "elevation: 0450M\n"
    "lat-long: 6000-01000\n"
    "years: 1988 1991\n"
    "investigators: A. Person, B. Person\n"
    "completed: 20260101\n";

constexpr const char* OldTable = "an old table\n";

// ---- runs compared whole -------------------------------------------------------------------

struct WholeCase {
  const char* name;
  Files before;
  Links links;
  std::vector<std::string> args;  // after --to-table
  int status;
  std::string out;
  std::string err;
  Files after;
  bool alsoWithTwoJobs;  // -j 2 gives the same reports, files and status
};

void PrintTo(const WholeCase& c, std::ostream* os) {
  *os << c.name;
}

class ToTableRuns : public testing::TestWithParam<WholeCase> {};

TEST_P(ToTableRuns, GiveTheirReportsFilesAndStatus) {
  const WholeCase& c = GetParam();
  std::vector<std::string> args{"--to-table"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  expectOutcome(runIn(c.before, c.links, args), c.status, c.out, c.err, c.after);
  if (c.alsoWithTwoJobs) {
    args.insert(args.begin() + 1, {"-j", "2"});
    SCOPED_TRACE("-j 2");
    expectOutcome(runIn(c.before, c.links, args), c.status, c.out, c.err, c.after);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToTableRuns,
    testing::Values(
        WholeCase{"DefaultNameBesideTheInput",
                  {{"a.rwl", ARwl}},
                  {},
                  {"a.rwl"},
                  0,
                  "",
                  AReport,
                  {{"a.rwl", ARwl}, {"a.rwl_table.txt", tableA()}},
                  false},
        WholeCase{"DefaultNameReplacesAnOldTable",
                  {{"a.rwl", ARwl}, {"a.rwl_table.txt", OldTable}},
                  {},
                  {"a.rwl"},
                  0,
                  "",
                  AReport,
                  {{"a.rwl", ARwl}, {"a.rwl_table.txt", tableA()}},
                  false},
        WholeCase{"OutputFile",
                  {{"a.rwl", ARwl}},
                  {},
                  {"-o", "t.txt", "a.rwl"},
                  0,
                  "",
                  "a.rwl: 2 series, 1988-1991 -> t.txt\n",
                  {{"a.rwl", ARwl}, {"t.txt", tableA()}},
                  false},
        WholeCase{"OutputOnStandardOutput",
                  {{"a.rwl", ARwl}},
                  {},
                  {"-o", "-", "a.rwl"},
                  0,
                  tableA(),
                  "a.rwl: 2 series, 1988-1991 -> standard output\n",
                  {{"a.rwl", ARwl}},
                  false},
        WholeCase{"CrLfLineEnds",
                  {{"a.rwl", ARwl}},
                  {},
                  {"--crlf", "a.rwl"},
                  0,
                  "",
                  AReport,
                  {{"a.rwl", ARwl}, {"a.rwl_table.txt", tableA("-99.999", "\r\n")}},
                  false},
        WholeCase{"AnotherPadInTheBlankCells",
                  {{"a.rwl", ARwl}},
                  {},
                  {"--pad", "-1", "a.rwl"},
                  0,
                  "",
                  AReport,
                  {{"a.rwl", ARwl}, {"a.rwl_table.txt", tableA("-1")}},
                  false},
        WholeCase{"CheckWritesNothing",
                  {{"a.rwl", ARwl}, {"b.rwl", BRwl}, {"a.rwl_table.txt", OldTable}},
                  {},
                  {"--check", "a.rwl", "b.rwl"},
                  0,
                  "",
                  "a.rwl: 2 series, 1988-1991, checked\nb.rwl: 1 series, 1990-1991, checked\n",
                  {{"a.rwl", ARwl}, {"b.rwl", BRwl}, {"a.rwl_table.txt", OldTable}},
                  true},
        WholeCase{"TwoFiles",
                  {{"a.rwl", ARwl}, {"b.rwl", BRwl}},
                  {},
                  {"a.rwl", "b.rwl"},
                  0,
                  "",
                  std::string(AReport) + BReport,
                  {{"a.rwl", ARwl},
                   {"b.rwl", BRwl},
                   {"a.rwl_table.txt", tableA()},
                   {"b.rwl_table.txt", TableB}},
                  true},
        // A refusal and a failure among files that convert: every file tried, the lines in
        // order, the others written; a refusal makes the status 1 even with a failure.
        WholeCase{"OneRefusedAndOneMissingAmongOthers",
                  {{"a.rwl", ARwl}, {"bad.rwl", BadRwl}, {"b.rwl", BRwl}},
                  {},
                  {"a.rwl", "bad.rwl", "missing.rwl", "b.rwl"},
                  1,
                  "",
                  std::string(AReport) + BadReport + "missing.rwl: file not found\n" + BReport,
                  {{"a.rwl", ARwl},
                   {"bad.rwl", BadRwl},
                   {"b.rwl", BRwl},
                   {"a.rwl_table.txt", tableA()},
                   {"b.rwl_table.txt", TableB}},
                  true},
        WholeCase{"QuietReportsTheRefusalOnly",
                  {{"a.rwl", ARwl}, {"bad.rwl", BadRwl}, {"b.rwl", BRwl}},
                  {},
                  {"-q", "a.rwl", "bad.rwl", "b.rwl"},
                  1,
                  "",
                  BadReport,
                  {{"a.rwl", ARwl},
                   {"bad.rwl", BadRwl},
                   {"b.rwl", BRwl},
                   {"a.rwl_table.txt", tableA()},
                   {"b.rwl_table.txt", TableB}},
                  true},
        WholeCase{"QuietWithNothingToReport",
                  {{"a.rwl", ARwl}},
                  {},
                  {"-q", "a.rwl"},
                  0,
                  "",
                  "",
                  {{"a.rwl", ARwl}, {"a.rwl_table.txt", tableA()}},
                  false},
        WholeCase{"AMissingFileIsAFailure",
                  {{"a.rwl_table.txt", OldTable}},
                  {},
                  {"a.rwl"},
                  255,
                  "",
                  "a.rwl: file not found\n",
                  {{"a.rwl_table.txt", OldTable}},
                  false},
        // The header passed over, its fields written; the table that of the records alone.
        WholeCase{"HeaderFieldsOfANumberedSiteHeader",
                  {{"h.rwl", HRwl}},
                  {},
                  {"--header-out", "site.hdr", "h.rwl"},
                  0,
                  "",
                  "h.rwl: 2 series, 1988-1991 -> h.rwl_table.txt, header -> site.hdr\n",
                  {{"h.rwl", HRwl}, {"h.rwl_table.txt", tableA()}, {"site.hdr", HeaderFields}},
                  false},
        WholeCase{"NoHeaderGivesAnEmptyHeaderFile",
                  {{"a.rwl", ARwl}},
                  {},
                  {"--header-out", "site.hdr", "a.rwl"},
                  0,
                  "",
                  "a.rwl: 2 series, 1988-1991 -> a.rwl_table.txt, no header -> site.hdr\n",
                  {{"a.rwl", ARwl}, {"a.rwl_table.txt", tableA()}, {"site.hdr", ""}},
                  false},
        // A link that leads to the table's name before the table exists: the file it would make
        // is the table.
        WholeCase{
            "HeaderOutThroughALinkToTheTableNotYetMade",
            {{"a.rwl", ARwl}},
            {{"link.txt", "a.rwl_table.txt"}},
            {"--header-out", "link.txt", "a.rwl"},
            1,
            "",
            "a.rwl: the header file would overwrite the table: name another with --header-out\n",
            {{"a.rwl", ARwl}},
            false}),
    [](const testing::TestParamInfo<WholeCase>& info) { return std::string(info.param.name); });

// ---- refusals: exit status 1, nothing written, the old files kept ---------------------------

struct Refusal {
  const char* name;
  const char* decadal;  // the bytes of a.rwl
  Links links;
  std::vector<std::string> args;  // after --to-table
  const char* message;            // after "a.rwl: "
};

void PrintTo(const Refusal& c, std::ostream* os) {
  *os << c.name;
}

class ToTableRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(ToTableRefusals, KeepEveryFileAndWriteNone) {
  const Refusal& c = GetParam();
  const Files before{{"a.rwl", c.decadal}, {"a.rwl_table.txt", OldTable}, {"x.txt", "old x\n"}};
  std::vector<std::string> args{"--to-table"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  expectOutcome(runIn(before, c.links, args), 1, "", std::string("a.rwl: ") + c.message + "\n",
                before);
}

constexpr const char* HeaderOverTable =
    "the header file would overwrite the table: name another with --header-out";
constexpr const char* OutputOverInput = "output file would overwrite the input file";

INSTANTIATE_TEST_SUITE_P(
    Cases, ToTableRefusals,
    testing::Values(
        Refusal{"FieldThatIsNoInteger",
                BadRwl,
                {},
                {"a.rwl"},
                "line 2, columns 13-18: \"   1x4\" is not a number"},
        Refusal{"RecordYearThatDoesNotFollow",
                "A1      1988  1000  2500\r\nA1      1991   125 -9999\r\n",
                {},
                {"a.rwl"},
                "line 2: record year 1991 does not follow the year before in series A1"},
        Refusal{"SeriesAgainWithOverlappingYears",
                "A1      1988  1000  2500 -9999\r\nA1      1989   300 -9999\r\n",
                {},
                {"a.rwl"},
                "line 2: series A1 appears a second time"},
        // Line 2 is an index record: 80 columns, ten pairs of a 4-column value and a 3-column
        // depth (1.000 with depth 1, then nine fillers).
        Refusal{
            "IncrementAndIndexRecords",
            "A1      1988  1000  2500 -9999\r\n"
            "CD    19701000  19990  09990  09990  09990  09990  09990  09990  09990  09990  0\r\n",
            {},
            {"a.rwl"},
            "line 2: increment and index records in one file"},
        // 0.125 is the text of A1's 125 thousandths in 1990.
        Refusal{
            "PadThatIsAValue",
            ARwl,
            {},
            {"--pad", "0.125", "a.rwl"},
            "the pad value 0.125 is a value of series A1, year 1990: choose another with --pad"},
        // 1 is read from the text 1.000 that A1's 1000 thousandths of 1988 would be written as.
        Refusal{"PadThatReadsAsAValueWritten",
                ARwl,
                {},
                {"--pad", "1", "a.rwl"},
                "the pad value 1 is a value of series A1, year 1988: choose another with --pad"},
        Refusal{"OutputOverItsInput", ARwl, {}, {"-o", "a.rwl", "a.rwl"}, OutputOverInput},
        Refusal{"OutputThroughALinkToItsInput",
                ARwl,
                {{"alias.rwl", "a.rwl"}},
                {"-o", "alias.rwl", "a.rwl"},
                OutputOverInput},
        Refusal{"HeaderOutNamesTheOutputFile",
                ARwl,
                {},
                {"--header-out", "x.txt", "-o", "x.txt", "a.rwl"},
                HeaderOverTable},
        Refusal{"HeaderOutNamesTheDefaultTable",
                ARwl,
                {},
                {"--header-out", "a.rwl_table.txt", "a.rwl"},
                HeaderOverTable},
        Refusal{"HeaderOutThroughALinkToTheTable",
                ARwl,
                {{"link.txt", "a.rwl_table.txt"}},
                {"--header-out", "link.txt", "a.rwl"},
                HeaderOverTable},
        Refusal{"HeaderOutThroughALinkToTheOutputFile",
                ARwl,
                {{"link.txt", "x.txt"}},
                {"--header-out", "link.txt", "-o", "x.txt", "a.rwl"},
                HeaderOverTable},
        Refusal{"HeaderOutOverItsInput",
                ARwl,
                {},
                {"--header-out", "a.rwl", "a.rwl"},
                OutputOverInput}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// ---- usage errors: exit status 2, nothing read or written -----------------------------------

struct UsageError {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const UsageError& c, std::ostream* os) {
  *os << c.name;
}

class ToTableUsageErrors : public testing::TestWithParam<UsageError> {};

TEST_P(ToTableUsageErrors, WriteNothing) {
  const Files before{{"a.rwl", ARwl}, {"b.rwl", BRwl}, {"a.rwl_table.txt", OldTable}};
  expectOutcome(runIn(before, {}, GetParam().args), 2, "",
                std::string(GetParam().message) +
                    "\nUsage: ringfold [OPTIONS] TABLE...\nRun with --help for more information.\n",
                before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToTableUsageErrors,
    testing::Values(
        UsageError{
            "Shift", {"--to-table", "--shift", "a.rwl"}, "--shift: is no option of --to-table"},
        UsageError{
            "Format", {"--to-table", "-f", "crn", "a.rwl"}, "--format: is no option of --to-table"},
        UsageError{"HeaderOutWithTwoFiles",
                   {"--to-table", "--header-out", "h", "a.rwl", "b.rwl"},
                   "--header-out: only one DECADAL may be given with --header-out"},
        UsageError{"HeaderOutWithCheck",
                   {"--to-table", "--header-out", "h", "--check", "a.rwl"},
                   "--header-out: --check writes nothing"},
        UsageError{"OutputWithTwoFiles",
                   {"--to-table", "-o", "t.txt", "a.rwl", "b.rwl"},
                   "--output: only one DECADAL may be given with --output"},
        UsageError{"OutputWithCheck",
                   {"--to-table", "-o", "t.txt", "--check", "a.rwl"},
                   "--output: --check writes nothing"},
        UsageError{
            "CrLfWithoutToTable", {"--crlf", "a.rwl"}, "--crlf: is an option of --to-table only"}),
    [](const testing::TestParamInfo<UsageError>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ringfold::testsupport
