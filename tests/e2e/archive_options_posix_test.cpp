// The options for the archive and for older programs, run as the built program: a site header
// (--header), increment records in hundredths (--precision 0.01) and sample depths of index
// records (--depth). The expected bytes are worked out by hand from the record layouts: the
// header's fields by their columns, values at the factor 100 with the stop value 999, the depth
// of each index pair in its 3 columns, CR LF after every record.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/program_run_posix.h"
#include "support/scratch_directory.h"

namespace ringfold::testsupport {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = 0;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;  // every regular file of the directory afterwards
};

// Runs ringfold with `args` in a fresh directory that holds `files`, standard input empty.
ProgramRun runWith(const std::map<std::string, std::string>& files,
                   const std::vector<std::string>& args) {
  const TemporaryDirectory scratch("ringfold-archive");
  const fs::path& directory = scratch.path();
  fs::create_directories(directory / "work");
  for (const auto& [name, bytes] : files) writeFileBytes(directory / "work" / name, bytes);
  const fs::path out = directory / "out";
  const fs::path err = directory / "err";
  const int status = waitForEnd(spawnIn(directory / "work", args, "/dev/null", out, err));
  ProgramRun run;
  run.status = status;
  run.out = readFileBytes(out);
  run.err = readFileBytes(err);
  for (const auto& entry : fs::directory_iterator(directory / "work")) {
    if (entry.is_regular_file()) {
      run.files[entry.path().filename().string()] = readFileBytes(entry.path());
    }
  }
  return run;
}

constexpr const char* Usage =
    "Usage: ringfold [OPTIONS] TABLE...\nRun with --help for more information.\n";

// Two years of one series: 1.5 and 0.25 are 1500 and 250 thousandths.
constexpr const char* TwoYears = "Year\tX\n1967\t1.5\n1968\t0.25\n";
constexpr const char* TwoYearsRecords = "X       1967  1500   250 -9999\r\n";

// ---- --header ------------------------------------------------------------------------------

// Every field at its longest: site id 6, site name 52, species code 4, country 13, species 18,
// elevation 5, lat-long 10, investigators 63, completion date 8 characters.
constexpr const char* LongestHeader =
    "site-id: SHEEPM\n"
    "site-name: Sheep Mountain Update of the Bristlecone Pine Series\n"
    "species-code: PILO\n"
    "country: United States\n"
    "species: Bristlecone Pine X\n"
    "elevation: 3470M\n"
    "lat-long: 3731-11812\n"
    "years: 1 2\n"
    "investigators: Matthew W. Salzer, Malcolm K. Hughes and the Laboratory Crew 12\n"
    "completed: 20261219\n";

// Record 1: SHEEPM in 1-6, blank, 1 in 8, blank, the name in 10-61, PILO in 62-65. Record 2: the
// country in 10-22, the species in 23-40, 3470M in 41-45, two blanks, 3731-11812 in 48-57, ten
// blanks (58-67), the series' years 1967 in 68-71 and 1968 in 73-76 (the file's years passed
// over). Record 3: the investigators in 10-72 and the date in 73-80.
constexpr const char* LongestHeaderRecords =
    "SHEEPM 1 Sheep Mountain Update of the Bristlecone Pine SeriesPILO\r\n"
    "SHEEPM 2 United StatesBristlecone Pine X3470M  3731-11812          1967 1968\r\n"
    "SHEEPM 3 Matthew W. Salzer, Malcolm K. Hughes and the Laboratory Crew 1220261219\r\n";

TEST(SiteHeader, EveryFieldAtItsLongestStandsInItsColumns) {
  ProgramRun run = runWith({{"t.txt", TwoYears}, {"site.hdr", LongestHeader}},
                           {"--header", "site.hdr", "t.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "t.txt: 1 series, 1967-1968 -> t.txt_dec\n");
  EXPECT_EQ(run.files["t.txt_dec"], std::string(LongestHeaderRecords) + TwoYearsRecords);
}

// Fields left empty or not given leave their columns blank and records end at their last
// character; one blank after the colon is passed over, the blanks after it belong to the value
// (lat-long "   N45" in columns 48-53); CR LF lines are read as LF ones. After a shift the
// "Scaled values +" line follows the header: -0.5 and 0.25 shifted by 0.6 are 100 and 850.
TEST(SiteHeader, EmptyFieldsLeaveTheirColumnsBlankAndTheShiftLineFollows) {
  const char* header =
      "site-id: AB\r\n"
      "site-name:\r\n"
      "\r\n"
      "species-code: \r\n"
      "lat-long:    N45\r\n";
  ProgramRun run = runWith({{"t.txt", "Year\tX\n1969\t-0.5\n1970\t0.25\n"}, {"h", header}},
                           {"--header", "h", "--shift", "t.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.files["t.txt_dec"],
            "AB     1\r\n"
            "AB     2                                          N45              1969 1970\r\n"
            "AB     3\r\n"
            " Scaled values +  0.600000\r\n"
            "X       1969   100\r\n"
            "X       1970   850 -9999\r\n");
}

// A table without a value gives no series: the header alone, without years.
TEST(SiteHeader, ATableWithoutSeriesGetsTheHeaderWithoutYears) {
  ProgramRun run = runWith({{"t.txt", "Year\tX\n1969\t-99.999\n"}, {"h", "site-id: AB\n"}},
                           {"--header", "h", "t.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.files["t.txt_dec"], "AB     1\r\nAB     2\r\nAB     3\r\n");
}

// A first year of five characters reaches left into column 67, as archive files write -2649:
// X from -1001 (its records in the variant of identifier 7 and year 5 columns) to -999. A last
// year below -999 does not fit columns 73-76 and is refused.
TEST(SiteHeader, AFiveCharacterFirstYearAndALastYearThatDoesNotFit) {
  ProgramRun fits = runWith(
      {{"t.txt", "Year\tX\n-1001\t0.5\n-1000\t0.25\n-999\t0.125\n"}, {"h", "site-id: AB\n"}},
      {"--header", "h", "-o", "-", "t.txt"});
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_EQ(fits.out,
            "AB     1\r\n"
            "AB     2                                                          -1001 -999\r\n"
            "AB     3\r\n"
            "X      -1001   500\r\n"
            "X      -1000   250   125 -9999\r\n");
  ProgramRun refused =
      runWith({{"t.txt", "Year\tX\n-1001\t0.5\n-1000\t0.25\n"}, {"h", "site-id: AB\n"}},
              {"--header", "h", "t.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "t.txt: the last year -1000 does not fit columns 73-76 of the site header\n");
  EXPECT_EQ(refused.files.size(), 2u);
}

struct HeaderRefusal {
  const char* header;
  const char* message;  // after "--header: h"
};

class HeaderRefusals : public testing::TestWithParam<HeaderRefusal> {};

// Each refusal is a usage error naming the line and the key; nothing is written, an old decadal
// file keeps its bytes.
TEST_P(HeaderRefusals, AreUsageErrorsNamingLineAndKey) {
  ProgramRun run =
      runWith({{"t.txt", TwoYears}, {"t.txt_dec", "old\r\n"}, {"h", GetParam().header}},
              {"--header", "h", "t.txt"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, std::string("--header: h") + GetParam().message + "\n" + Usage);
  EXPECT_EQ(run.files["t.txt_dec"], "old\r\n");
  EXPECT_EQ(run.files.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderRefusals,
    testing::Values(
        // 53 characters of site name.
        HeaderRefusal{
            "site-id: AB\nsite-name: Sheep Mountain Update of the Bristlecone Pine Series1\n",
            ", line 2: site-name has 53 characters, more than its 52 columns 10-61"},
        HeaderRefusal{"site-id: SHEEPMX\n",
                      ", line 1: site-id has 7 characters, more than its 6 columns 1-6"},
        HeaderRefusal{"site-id: AB\ncompleted: 2026-12-19\n",
                      ", line 2: completed has 10 characters, more than its 8 columns 73-80"},
        HeaderRefusal{"site-id: AB\ncountry: \xC3\x96sterreich\n",
                      ", line 2: country holds a character that is not printable ASCII"},
        HeaderRefusal{"site-id: AB\nspecies: Pinus\tlongaeva\n",
                      ", line 2: species holds a character that is not printable ASCII"},
        HeaderRefusal{"site-id: AB\n\nsitename: Sheep\n", ", line 3: unknown key \"sitename\""},
        HeaderRefusal{"site-id: AB\nspecies: PILO\nspecies: PIPO\n",
                      ", line 3: species is given a second time (first on line 2)"},
        HeaderRefusal{"site-id: AB\nyears: 1 2\nyears: 3 4\n",
                      ", line 3: years is given a second time (first on line 2)"},
        HeaderRefusal{"site-name: Sheep\n", ": no line gives site-id"},
        HeaderRefusal{"site-id: AB\nSheep Mountain\n",
                      ", line 2: no colon after a key: a line is key: value"}));

TEST(SiteHeader, AMissingHeaderFileIsAUsageError) {
  ProgramRun run = runWith({{"t.txt", TwoYears}}, {"--header", "none.hdr", "t.txt"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, std::string("--header: none.hdr: file not found\n") + Usage);
  EXPECT_EQ(run.files.size(), 1u);
}

// ---- --precision 0.01 ----------------------------------------------------------------------

// Values times 100 rounded to single precision, then halves away from zero. 9.984 and 9.985
// (the single 9.98499966, whose product 998.499966 rounds to the single 998.499939) give 998;
// 9.9851, 9.99, 9.994 give 999, written 1000 so that no value reads as the stop value 999;
// 9.995 (product 999.499989, the single 999.5) and 9.996 give 1000; 0.01 gives 1; 9999.99 gives
// 999999, the largest that fills the 6 columns. The stop value 999 ends the series: A's nine
// values fill its first record, so 999 stands alone in the record of 1970. B: 1.25 is 125, 0.994
// is 99 (99.4), 0.995 is 100 (the single 0.995000005, product 99.5000005, the single 99.5).
TEST(Hundredths, ValuesAtTheFactor100AndTheStopValue999) {
  const char* table =
      "Year\tA\tB\n"
      "1961\t9.984\t-99.999\n"
      "1962\t9.985\t-99.999\n"
      "1963\t9.9851\t-99.999\n"
      "1964\t9.99\t-99.999\n"
      "1965\t9.994\t-99.999\n"
      "1966\t9.995\t-99.999\n"
      "1967\t9.996\t-99.999\n"
      "1968\t0.01\t1.25\n"
      "1969\t9999.99\t0.994\n"
      "1970\t-99.999\t0.995\n";
  ProgramRun run = runWith({{"t.txt", table}}, {"--precision", "0.01", "t.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.files["t.txt_dec"],
            "A       1961   998   998  1000  1000  1000  1000  1000     1999999\r\n"
            "A       1970   999\r\n"
            "B       1968   125    99\r\n"
            "B       1970   100   999\r\n");
}

TEST(Hundredths, AValueThatDoesNotFitIsRefused) {
  // 9999.995 is the single 9999.99512, times 100 the single 999999.5: 1000000 needs 7 columns.
  ProgramRun run = runWith({{"t.txt", "Year\tA\n1969\t9999.995\n"}, {"t.txt_dec", "old\r\n"}},
                           {"--precision", "0.01", "t.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "t.txt: column A, year 1969: 10000.0 does not fit an increment record\n");
  EXPECT_EQ(run.files["t.txt_dec"], "old\r\n");
}

// Hundredths have no mark for a missing ring either, and -99.99 in hundredths is -9999, which a
// reader takes for the stop value of thousandths.
TEST(Hundredths, AGapAndAValueWrittenAsMinus9999AreRefused) {
  const struct {
    const char* table;
    const char* err;
  } cases[] = {
      {"Year\tA\n1969\t1.0\n1970\t-99.999\n1971\t2.0\n",
       "t.txt: column A, year 1970: a blank cell inside the series cannot be written in increment "
       "records; split the series or fill the ring\n"},
      {"Year\tA\n1969\t1.0\n1970\t-99.99\n",
       "t.txt: column A, year 1970: -99.9900 would be written as the stop value -9999\n"},
  };
  for (const auto& c : cases) {
    ProgramRun run =
        runWith({{"t.txt", c.table}, {"t.txt_dec", "old\r\n"}}, {"--precision", "0.01", "t.txt"});
    EXPECT_EQ(run.status, 1) << c.table;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.files["t.txt_dec"], "old\r\n");
    EXPECT_EQ(run.files.size(), 2u);
  }
}

TEST(Hundredths, AreForIncrementRecordsOnly) {
  for (const char* precision : {"0.01", "0.001"}) {
    ProgramRun run =
        runWith({{"t.txt", TwoYears}}, {"-f", "crn", "--precision", precision, "t.txt"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              std::string("--precision: index records are always in thousandths\n") + Usage);
    EXPECT_EQ(run.files.size(), 1u);
  }
  ProgramRun thousandths = runWith({{"t.txt", TwoYears}}, {"--precision", "0.001", "t.txt"});
  EXPECT_EQ(thousandths.files["t.txt_dec"], TwoYearsRecords);
}

// ---- --depth -------------------------------------------------------------------------------

// Two chronologies with their depths, one without (depth 1), a factor of 0.5 that halves the
// values and leaves the depths, and a 6-character identifier beside its ID.n column (the same 6
// characters, yet no repeated identifier: a depth column writes no records).
TEST(Depths, GoBesideTheValuesOfTheirChronologies) {
  const char* table =
      "Year\tABCDEF\tABCDEF.n\tCD\tCD.n\tEF\n"
      "1968\t2.028\t3\t-99.999\t-99.999\t-99.999\n"
      "1969\t1.97\t12\t1.752\t1\t2\n"
      "1970\t2.204\t999\t-99.999\t-99.999\t-99.999\n"
      "1971\t1.8\t2\t1.8\t40\t-99.999\n";
  ProgramRun run = runWith({{"t.txt", table}}, {"-f", "crn", "--depth", "-s", "0.5", "t.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "t.txt: 3 series, 1968-1971 -> t.txt_dec\n");
  const std::string F = "9990  0";
  std::string fillers8;
  for (int k = 0; k < 8; ++k) fillers8 += F;
  std::string fillers9 = fillers8 + F;
  EXPECT_EQ(run.files["t.txt_dec"],
            // ABCDEF: 1.014/3 and 0.985/12 in pairs 9 and 10; 1.102/999 (the depth field full)
            // and 0.9/2 in 1970-1971, fillers after them.
            "ABCDEF1968" + fillers8 + "1014  3 985 12\r\n" + "ABCDEF19701102999 900  2" + fillers8 +
                "\r\n" +
                // CD: 0.876/1 in pair 10 of 1969; 1970 is a pad inside the series: the filler with
                // depth 0; 0.9/40 in 1971.
                "CD    1969" + fillers9 + " 876  1\r\n" + "CD    1970" + F + " 900 40" + fillers8 +
                "\r\n" +
                // EF has no depth column: depth 1; one value in 1969, then a record of fillers.
                "EF    1969" + fillers9 + "1000  1\r\n" + "EF    1970" + fillers9 + F + "\r\n");
}

struct DepthRefusal {
  const char* table;
  const char* message;  // after "t.txt: "
};

class DepthRefusals : public testing::TestWithParam<DepthRefusal> {};

TEST_P(DepthRefusals, NameTheLineAndTheColumn) {
  ProgramRun run = runWith({{"t.txt", GetParam().table}, {"t.txt_dec", "old\r\n"}},
                           {"-f", "crn", "--depth", "t.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, std::string("t.txt: ") + GetParam().message + "\n");
  EXPECT_EQ(run.files["t.txt_dec"], "old\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DepthRefusals,
    testing::Values(
        DepthRefusal{"Year\tA\tXY.n\n1969\t1\t1\n",
                     "column 3: depth column XY.n has no value column XY"},
        DepthRefusal{"Year\tA\t.n\n1969\t1\t1\n", "column 3: depth column .n has no value column "},
        DepthRefusal{"Year\tA\tA.n\tA.n\n1969\t1\t1\t1\n",
                     "columns 3 and 4 have the same title A.n"},
        // A blank line counts among the file's lines.
        DepthRefusal{"Year\tA\tA.n\n1969\t1\t1\n\n1970\t1\t1000\n",
                     "line 4, column 3: sample depth 1000.00 is not a whole number from 1 to 999"},
        DepthRefusal{"Year\tA\tA.n\n1969\t1\t0\n",
                     "line 2, column 3: sample depth 0.000000 is not a whole number from 1 to 999"},
        DepthRefusal{"Year\tA\tA.n\n1969\t1\t2.5\n",
                     "line 2, column 3: sample depth 2.50000 is not a whole number from 1 to 999"},
        DepthRefusal{"Year\tA\tA.n\n1969\t1\t-3\n",
                     "line 2, column 3: sample depth -3.00000 is not a whole number from 1 to 999"},
        DepthRefusal{"Year\tA\tA.n\n1969\t1\t-99.999\n",
                     "line 2, column 3: no sample depth beside the value of column 2"},
        DepthRefusal{"Year\tA\tA.n\n1969\t-99.999\t4\n1970\t1\t1\n",
                     "line 2, column 3: a sample depth beside no value of column 2: give the pad "
                     "value there"}));

TEST(Depths, AreForIndexRecordsOnly) {
  ProgramRun run = runWith({{"t.txt", TwoYears}}, {"--depth", "t.txt"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            std::string("--depth: sample depths belong to index records (-f crn)\n") + Usage);
}

// Without --depth a column titled ID.n is a chronology like any other.
TEST(Depths, WithoutTheOptionAnIdNColumnIsASeries) {
  ProgramRun run = runWith({{"t.txt", "Year\tA.n\n1969\t1\n"}}, {"-f", "crn", "t.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string fillers;
  for (int k = 0; k < 9; ++k) fillers += "9990  0";
  EXPECT_EQ(run.files["t.txt_dec"],
            "A.n   1969" + fillers + "1000  1\r\nA.n   1970" + fillers + "9990  0\r\n");
}

}  // namespace
}  // namespace ringfold::testsupport

namespace ringfold::testsupport {
namespace {

// ---- round trips through --to-table --------------------------------------------------------

// The decadal file of `table` converted with `options`, read back by --to-table (with
// `readOptions`), and the table it gives converted again with `options`: the same bytes.
struct RoundTrip {
  std::string decadal;
  std::string table;  // as --to-table wrote it
  std::string again;  // its decadal file
  std::map<std::string, std::string> files;
};

RoundTrip roundTrip(const std::map<std::string, std::string>& files, const std::string& table,
                    std::vector<std::string> options,
                    const std::vector<std::string>& readOptions = {}) {
  RoundTrip trip;
  std::vector<std::string> first = options;
  first.insert(first.end(), {"-o", "first.rwl", "t.txt"});
  std::map<std::string, std::string> given = files;
  given["t.txt"] = table;
  ProgramRun written = runWith(given, first);
  EXPECT_EQ(written.status, 0) << written.err;
  trip.decadal = written.files.at("first.rwl");
  std::vector<std::string> read{"--to-table"};
  read.insert(read.end(), readOptions.begin(), readOptions.end());
  read.insert(read.end(), {"-o", "back.txt", "first.rwl"});
  ProgramRun back = runWith({{"first.rwl", trip.decadal}}, read);
  EXPECT_EQ(back.status, 0) << back.err;
  trip.files = back.files;
  trip.table = back.files.count("back.txt") ? back.files.at("back.txt") : std::string();
  std::map<std::string, std::string> again = files;
  again["back.txt"] = trip.table;
  for (const auto& [name, bytes] : back.files) {
    if (name != "back.txt" && name != "first.rwl") again[name] = bytes;
  }
  options.insert(options.end(), {"-o", "again.rwl", "back.txt"});
  ProgramRun converted = runWith(again, options);
  EXPECT_EQ(converted.status, 0) << converted.err;
  trip.again = converted.files.count("again.rwl") ? converted.files.at("again.rwl") : "";
  return trip;
}

TEST(RoundTrip, TheHeaderComesBackAsAHeaderFileThatWritesItAgain) {
  RoundTrip trip = roundTrip({{"site.hdr", LongestHeader}}, TwoYears, {"--header", "site.hdr"},
                             {"--header-out", "back.hdr"});
  EXPECT_EQ(trip.decadal, std::string(LongestHeaderRecords) + TwoYearsRecords);
  // Every field as its columns hold it, the years those of the series.
  EXPECT_EQ(trip.files["back.hdr"],
            "site-id: SHEEPM\n"
            "site-name: Sheep Mountain Update of the Bristlecone Pine Series\n"
            "species-code: PILO\n"
            "country: United States\n"
            "species: Bristlecone Pine X\n"
            "elevation: 3470M\n"
            "lat-long: 3731-11812\n"
            "years: 1967 1968\n"
            "investigators: Matthew W. Salzer, Malcolm K. Hughes and the Laboratory Crew 12\n"
            "completed: 20261219\n");
  EXPECT_EQ(trip.table, "Year\tX\n1967\t1.500\n1968\t0.250\n");
  // converted again with the header read back
  ProgramRun again = runWith({{"t.txt", trip.table}, {"h", trip.files["back.hdr"]}},
                             {"--header", "h", "-o", "-", "t.txt"});
  EXPECT_EQ(again.out, trip.decadal);
}

TEST(RoundTrip, EmptyFieldsComeBackEmptyAndLeadingBlanksStay) {
  const char* header = "site-id: AB\nlat-long:    N45\n";
  RoundTrip trip = roundTrip({{"h", header}}, "Year\tX\n1969\t0.1\n1970\t0.85\n", {"--header", "h"},
                             {"--header-out", "back.hdr"});
  EXPECT_EQ(trip.files["back.hdr"],
            "site-id: AB\nsite-name:\nspecies-code:\ncountry:\nspecies:\nelevation:\n"
            "lat-long:    N45\nyears: 1969 1970\ninvestigators:\ncompleted:\n");
  EXPECT_EQ(trip.again, trip.decadal);
  ProgramRun again = runWith({{"t.txt", trip.table}, {"h", trip.files["back.hdr"]}},
                             {"--header", "h", "-o", "-", "t.txt"});
  EXPECT_EQ(again.out, trip.decadal);
}

// A shifted table with a header: the header records, then the line of scaled values, then the
// series. The smallest value -0.5 gives the amount 0.6: A's -0.5, 0.4 and 2 become 100, 1000
// and 2600 thousandths, B's 0.75 and -0.25 become 1350 and 350. --to-table passes over the
// header (its fields kept) and the line after it (its amount reported) and gives the shifted
// values; converted again with the header read back they give the same records without the
// line of scaled values.
TEST(RoundTrip, AShiftedTableWithAHeaderComesBackShiftedWithItsHeader) {
  const char* header =
      "site-id: XY0001\nsite-name: Negative Site\ncountry: Norway\n"
      "investigators: A. Reader\n";
  const char* table =
      "Year\tA\tB\n"
      "1990\t-0.5\t-99.999\n"
      "1991\t0.4\t0.75\n"
      "1992\t2\t-0.25\n";
  // Record 2: Norway in 10-15, blanks to column 67, 1990 in 68-71, 1992 in 73-76.
  const std::string headerRecords =
      "XY0001 1 Negative Site\r\n"
      "XY0001 2 Norway" +
      std::string(52, ' ') +
      "1990 1992\r\n"
      "XY0001 3 A. Reader\r\n";
  const std::string series =
      "A       1990   100  1000  2600 -9999\r\n"
      "B       1991  1350   350 -9999\r\n";
  ProgramRun written = runWith({{"t.txt", table}, {"h", header}},
                               {"--header", "h", "--shift", "-o", "a.rwl", "t.txt"});
  ASSERT_EQ(written.status, 0) << written.err;
  ASSERT_EQ(written.files["a.rwl"], headerRecords + " Scaled values +  0.600000\r\n" + series);

  ProgramRun back = runWith({{"a.rwl", written.files["a.rwl"]}},
                            {"--to-table", "--header-out", "back.hdr", "-o", "back.txt", "a.rwl"});
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(back.err,
            "a.rwl: 2 series, 1990-1992, shifted by 0.600000 -> back.txt, header -> back.hdr\n");
  EXPECT_EQ(back.files["back.txt"],
            "Year\tA\tB\n"
            "1990\t0.100\t-99.999\n"
            "1991\t1.000\t1.350\n"
            "1992\t2.600\t0.350\n");
  EXPECT_EQ(back.files["back.hdr"],
            "site-id: XY0001\nsite-name: Negative Site\nspecies-code:\ncountry: Norway\n"
            "species:\nelevation:\nlat-long:\nyears: 1990 1992\ninvestigators: A. Reader\n"
            "completed:\n");

  ProgramRun again = runWith({{"t.txt", back.files["back.txt"]}, {"h", back.files["back.hdr"]}},
                             {"--header", "h", "-o", "-", "t.txt"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, headerRecords + series);
}

TEST(RoundTrip, HundredthsComeBackWithTwoDecimalsAndConvertToTheSameRecords) {
  const char* table =
      "Year\tA\tB\n"
      "1961\t9.985\t-99.999\n"
      "1962\t9.99\t-99.999\n"
      "1963\t9.995\t1.25\n"
      "1964\t9999.99\t0.994\n";
  RoundTrip trip = roundTrip({}, table, {"--precision", "0.01"});
  EXPECT_EQ(trip.decadal,
            "A       1961   998  1000  1000999999   999\r\n"
            "B       1963   125    99   999\r\n");
  // 998, 1000 and 999999 hundredths in millimetres with 2 decimals.
  EXPECT_EQ(trip.table,
            "Year\tA\tB\n"
            "1961\t9.98\t-99.999\n"
            "1962\t10.00\t-99.999\n"
            "1963\t10.00\t1.25\n"
            "1964\t9999.99\t0.99\n");
  EXPECT_EQ(trip.again, trip.decadal);
}

TEST(RoundTrip, DepthsComeBackAsTheirColumnsAndConvertToTheSameRecords) {
  const char* table =
      "Year\tABCDEF\tABCDEF.n\tCD\tCD.n\tEF\n"
      "1968\t1.014\t3\t-99.999\t-99.999\t-99.999\n"
      "1969\t0.985\t12\t0.876\t1\t1\n"
      "1970\t1.102\t999\t-99.999\t-99.999\t-99.999\n"
      "1971\t0.9\t2\t0.9\t40\t-99.999\n";
  RoundTrip trip = roundTrip({}, table, {"-f", "crn", "--depth"});
  // EF's depths are all 1: it needs no depth column.
  EXPECT_EQ(trip.table,
            "Year\tABCDEF\tABCDEF.n\tCD\tCD.n\tEF\n"
            "1968\t1.014\t3\t-99.999\t-99.999\t-99.999\n"
            "1969\t0.985\t12\t0.876\t1\t1.000\n"
            "1970\t1.102\t999\t-99.999\t-99.999\t-99.999\n"
            "1971\t0.900\t2\t0.900\t40\t-99.999\n");
  EXPECT_EQ(trip.again, trip.decadal);
}

}  // namespace
}  // namespace ringfold::testsupport
