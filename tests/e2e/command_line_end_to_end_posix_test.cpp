// The command line run as the built program, started the POSIX way (signals and a
// pseudo-terminal included): whole console, error stream, exit status and the files left
// afterwards, byte for byte. The decadal bytes below are worked out by hand from the record
// layouts (identifier in 8 columns, year in 4, values in thousandths in 6 columns, the stop value
// -9999, CR LF), like those of the end-to-end case folders.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/file_bytes.h"
#include "support/memory_io.h"
#include "support/program_run_posix.h"
#include "support/scratch_directory.h"
#include "support/work_directory.h"
#include "textio/free_form_read.h"
#include "textio/record_reader.h"
#include "textio/value_conversions.h"

namespace ringfold::testsupport {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = 0;  // the exit status as the shell sees it; 1000 + n after signal n
  std::string out;
  std::string err;
};

// Starts ringfold with `args` in `directory`, standard input empty, standard output and error
// into the given files; returns its process id.
pid_t startRingfold(const fs::path& directory, const std::vector<std::string>& args,
                    const fs::path& out, const fs::path& err) {
  return spawnIn(directory, args, "/dev/null", out, err);
}

// Starts ringfold with standard input and output on /dev/null and standard error on the open
// descriptor `errorFd` (a terminal, say).
pid_t startRingfoldWithErrorsOn(const fs::path& directory, const std::vector<std::string>& args,
                                int errorFd) {
  return spawnIn(directory, args, "/dev/null", "/dev/null", {}, errorFd);
}

// Runs ringfold with `args` (without the program name) in `directory`, standard input from
// `input`, RINGFOLD_THREADS set to `threads` unless that is empty, and waits for its end.
ProgramRun runRingfold(const fs::path& directory, const std::vector<std::string>& args,
                       const std::string& input = {}, const std::string& threads = {}) {
  const TemporaryDirectory scratch("ringfold-streams");
  const fs::path& streams = scratch.path();
  writeFileBytes(streams / "in", input);
  ProgramRun run;
  run.status = waitForEnd(
      spawnIn(directory, args, streams / "in", streams / "out", streams / "err", -1, threads));
  run.out = readFileBytes(streams / "out");
  run.err = readFileBytes(streams / "err");
  return run;
}

const fs::path CasesDirectory = fs::path(RINGFOLD_SOURCE_DIR) / "tests" / "e2e" / "cases";
const fs::path RealColumnsDirectory = fs::path(RINGFOLD_REAL_DATA_DIR) / "columns";

// The banner's example table and its increment records.
constexpr const char* SiteTable =
    "Year\tTur\tTOR\tFOR\n"
    "1967\t28.1089\t25.5282\t26.6594\n"
    "1968\t27.2963\t25.5974\t27.4541\n"
    "1969\t27.2225\t25.8224\t-99.999\n"
    "1970\t25.1304\t26.0203\t-99.999\n"
    "1971\t27.5496\t-99.999\t-99.999\n";
constexpr const char* SiteRecords =
    "Tur     1967 28109 27296 27223\r\n"
    "Tur     1970 25130 27550 -9999\r\n"
    "TOR     1967 25528 25597 25822\r\n"
    "TOR     1970 26020 -9999\r\n"
    "FOR     1967 26659 27454 -9999\r\n";

// One series of three years: 1.5, 0.25 and 2 are 1500, 250 and 2000 thousandths.
constexpr const char* ShortTable = "Year\tX\n2001\t1.5\n2002\t0.25\n2003\t2\n";
constexpr const char* ShortRecords = "X       2001  1500   250  2000 -9999\r\n";

// Column A's rows hold the years 1990, 1991 and 1993: four years in three rows.
constexpr const char* GapTable = "Year\tA\tB\n1990\t1\t2\n1991\t1\t2\n1993\t1\t2\n";

constexpr const char* OldDecadalFile = "an earlier run's bytes\r\n";

TEST(CommandLine, ConvertsEveryTableAndKeepsTheOldFileOfTheRefusedOne) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  work.write("b.txt", GapTable);
  work.write("b.txt_dec", OldDecadalFile);
  work.write("c.txt", ShortTable);
  const ProgramRun run = runRingfold(work.path(), {"a.txt", "b.txt", "c.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "a.txt: 3 series, 1967-1971 -> a.txt_dec\n"
            "b.txt: line 4: year 1993 does not follow year 1991 in column A\n"
            "c.txt: 1 series, 2001-2003 -> c.txt_dec\n");
  const std::map<std::string, std::string> expected{
      {"a.txt", SiteTable},          {"a.txt_dec", SiteRecords}, {"b.txt", GapTable},
      {"b.txt_dec", OldDecadalFile}, {"c.txt", ShortTable},      {"c.txt_dec", ShortRecords}};
  EXPECT_EQ(work.files(), expected);
}

TEST(CommandLine, QuietReportsOnlyRefusalsAndFailures) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  work.write("b.txt", GapTable);
  const ProgramRun run = runRingfold(work.path(), {"-q", "a.txt", "b.txt", "missing.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "b.txt: line 4: year 1993 does not follow year 1991 in column A\n"
            "missing.txt: file not found\n");
  EXPECT_EQ(work.read("a.txt_dec"), SiteRecords);
}

TEST(CommandLine, CheckReadsEveryTableAndWritesNothing) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  work.write("b.txt", GapTable);
  work.write("c.txt", ShortTable);
  work.write("c.txt_dec", OldDecadalFile);
  const std::map<std::string, std::string> before = work.files();

  const ProgramRun refused = runRingfold(work.path(), {"--check", "a.txt", "b.txt", "c.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "a.txt: 3 series, 1967-1971, checked\n"
            "b.txt: line 4: year 1993 does not follow year 1991 in column A\n"
            "c.txt: 1 series, 2001-2003, checked\n");

  const ProgramRun passed = runRingfold(work.path(), {"--check", "-f", "crn", "c.txt"});
  EXPECT_EQ(passed.status, 0);
  EXPECT_EQ(passed.err, "c.txt: 1 series, 2001-2003, checked\n");
  EXPECT_EQ(work.files(), before);
}

TEST(CommandLine, OutputDashWritesTheDecadalFileToStandardOutput) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  const ProgramRun run = runRingfold(work.path(), {"--output", "-", "a.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, SiteRecords);
  EXPECT_EQ(run.err, "a.txt: 3 series, 1967-1971 -> standard output\n");
  EXPECT_EQ(work.files(), (std::map<std::string, std::string>{{"a.txt", SiteTable}}));

  work.write("b.txt", GapTable);
  const ProgramRun refused = runRingfold(work.path(), {"-o", "-", "b.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "b.txt: line 4: year 1993 does not follow year 1991 in column A\n");
}

TEST(CommandLine, OutputNamesTheDecadalFile) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  fs::create_directories(work.path() / "out");
  const ProgramRun run = runRingfold(work.path(), {"a.txt", "-o", "out/site.rwl"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "a.txt: 3 series, 1967-1971 -> out/site.rwl\n");
  EXPECT_EQ(work.files(), (std::map<std::string, std::string>{{"a.txt", SiteTable},
                                                              {"out/site.rwl", SiteRecords}}));
}

// An output that is a pipe (as a device is) takes the records where it is: nothing is written
// beside it and renamed over it, which would leave a regular file in its place.
TEST(CommandLine, AnOutputPipeTakesTheRecordsAndStaysAPipe) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  const fs::path pipe = work.path() / "records";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    const int fd = ::open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::array<char, 4096> buffer{};
    for (ssize_t count; (count = ::read(fd, buffer.data(), buffer.size())) > 0;) {
      received.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(fd);
  });
  const ProgramRun run = runRingfold(work.path(), {"-o", "records", "a.txt"});
  const bool stillAPipe = fs::is_fifo(pipe);
  if (stillAPipe) {
    reader.join();
  } else {
    reader.detach();  // its open waits for a writer of a pipe that no longer has a name
  }
  EXPECT_TRUE(stillAPipe);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "a.txt: 3 series, 1967-1971 -> records\n");
  EXPECT_EQ(received, SiteRecords);
  EXPECT_EQ(work.files(), (std::map<std::string, std::string>{{"a.txt", SiteTable}}));
}

TEST(CommandLine, CountsTheColumnsOnTheTitleLineWithAQuotedTitleAsOne) {
  WorkDirectory work;
  const std::string table =
      "Year\t'Tree 1'\t\"Tree 2\"\n"
      "1967\t1.5\t2.5\n"
      "1968\t1.25\t-99.999\n";
  work.write("q.txt", table);
  const ProgramRun run = runRingfold(work.path(), {"q.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "q.txt: 2 series, 1967-1968 -> q.txt_dec\n");
  EXPECT_EQ(work.read("q.txt_dec"),
            "Tree 1  1967  1500  1250 -9999\r\n"
            "Tree 2  1967  2500 -9999\r\n");
}

TEST(CommandLine, NegativeValuesAreKeptUnlessShiftIsGiven) {
  WorkDirectory work;
  work.write("n.txt", "Year\tA\n2000\t-1.5\n2001\t2\n");

  const ProgramRun kept = runRingfold(work.path(), {"n.txt"});
  EXPECT_EQ(kept.status, 0);
  EXPECT_EQ(kept.err,
            "n.txt: 1 series, 2000-2001, negative values not shifted (see --shift) -> n.txt_dec\n");
  EXPECT_EQ(work.read("n.txt_dec"), "A       2000 -1500  2000 -9999\r\n");

  // The shift adds 1.5 + 0.1: -1.5 and 2 become 0.1 and 3.6.
  const ProgramRun shifted = runRingfold(work.path(), {"--shift", "n.txt"});
  EXPECT_EQ(shifted.status, 0);
  EXPECT_EQ(shifted.err, "n.txt: 1 series, 2000-2001, shifted by 1.600000 -> n.txt_dec\n");
  EXPECT_EQ(work.read("n.txt_dec"),
            " Scaled values +  1.600000\r\n"
            "A       2000   100  3600 -9999\r\n");
}

TEST(CommandLine, MissingTablesFailAndTheOthersStillConvert) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  const ProgramRun run = runRingfold(work.path(), {"missing.txt", "nodir/site.txt", "a.txt"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "missing.txt: file not found\n"
            "nodir/site.txt: path not found\n"
            "a.txt: 3 series, 1967-1971 -> a.txt_dec\n");
  EXPECT_EQ(work.files(),
            (std::map<std::string, std::string>{{"a.txt", SiteTable}, {"a.txt_dec", SiteRecords}}));
}

TEST(CommandLine, ADecadalFileThatCannotBeMadeIsAFailureOfThatFile) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  const ProgramRun run = runRingfold(work.path(), {"-o", "nodir/a.rwl", "a.txt"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.err, "a.txt: nodir/a.rwl: path not found\n");
  EXPECT_EQ(work.files(), (std::map<std::string, std::string>{{"a.txt", SiteTable}}));
}

// The short words of the failures the system names alike everywhere, met for real: a device
// that is always full, and a name longer than the system takes.
TEST(CommandLine, FailuresOfTheSystemAreReportedInTheirShortWords) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  const ProgramRun full = runRingfold(work.path(), {"-o", "/dev/full", "a.txt"});
  EXPECT_EQ(full.status, 255);
  EXPECT_EQ(full.err, "a.txt: /dev/full: disk full\n");
  const std::string longName(300, 'n');
  const ProgramRun tooLong = runRingfold(work.path(), {longName + ".txt", "a.txt"});
  EXPECT_EQ(tooLong.status, 255);
  EXPECT_EQ(tooLong.err,
            longName + ".txt: name not valid\n" + "a.txt: 3 series, 1967-1971 -> a.txt_dec\n");
  const ProgramRun outputTooLong = runRingfold(work.path(), {"-o", longName, "a.txt"});
  EXPECT_EQ(outputTooLong.status, 255);
  EXPECT_EQ(outputTooLong.err, "a.txt: " + longName + ": name not valid\n");
  EXPECT_EQ(work.files(),
            (std::map<std::string, std::string>{{"a.txt", SiteTable}, {"a.txt_dec", SiteRecords}}));
}

TEST(CommandLine, TheOutputNeverReplacesItsOwnTable) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  fs::create_symlink("a.txt", work.path() / "link.txt");
  for (const char* output : {"a.txt", "./a.txt", "link.txt"}) {
    const ProgramRun run = runRingfold(work.path(), {"-o", output, "a.txt"});
    EXPECT_EQ(run.status, 1) << output;
    EXPECT_EQ(run.err, "a.txt: output file would overwrite the input file\n") << output;
    EXPECT_EQ(work.files(), (std::map<std::string, std::string>{{"a.txt", SiteTable}})) << output;
  }
}

// Given or counted, a column count beyond the limit is refused before anything is written.
TEST(CommandLine, ARefusalOfTheLimitsKeepsTheOldFile) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  work.write("a.txt_dec", OldDecadalFile);
  std::string wide = "Year";
  for (int j = 1; j < 2000; ++j) wide += "\tT" + std::to_string(j);
  work.write("wide.txt", wide + "\n");
  work.write("wide.txt_dec", OldDecadalFile);
  const ProgramRun given = runRingfold(work.path(), {"-c", "501", "a.txt"});
  EXPECT_EQ(given.status, 1);
  EXPECT_EQ(given.err, "a.txt: column file exceeds the limit of 500 columns\n");
  const ProgramRun counted = runRingfold(work.path(), {"wide.txt"});
  EXPECT_EQ(counted.status, 1);
  EXPECT_EQ(counted.err, "wide.txt: column file exceeds the limit of 500 columns\n");
  EXPECT_EQ(work.read("a.txt_dec"), OldDecadalFile);
  EXPECT_EQ(work.read("wide.txt_dec"), OldDecadalFile);
}

// The checks of every line read name the line and the column; the report shows them without
// the stars of the console line.
TEST(CommandLine, RefusalsOfTheLineChecksAreReportedInTheConvertersWords) {
  WorkDirectory work;
  work.write("short.txt", "Year\tA\tB\tC\n1967\t1\t2\t3\n1968\t1\t2\n");
  work.write("word.txt", "Year\tA\n1967\t1\n1968\tabc\n");
  work.write("given.txt", SiteTable);
  const ProgramRun run = runRingfold(work.path(), {"short.txt", "word.txt"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "short.txt: line 3: 4 values expected, 3 found\n"
            "word.txt: line 3, column 2 is not a number\n");
  const ProgramRun tooFew = runRingfold(work.path(), {"-c", "3", "given.txt"});
  EXPECT_EQ(tooFew.status, 1);
  EXPECT_EQ(tooFew.err, "given.txt: line 1: 3 titles expected, 4 found\n");
  EXPECT_EQ(work.files().size(), 3u);
}

TEST(CommandLine, UsageErrorsShowTheMessageAndTheUsageLine) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  work.write("c.txt", ShortTable);
  const ProgramRun unknown = runRingfold(work.path(), {"--bogus", "a.txt"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "The following argument was not expected: --bogus\n"
            "Usage: ringfold [OPTIONS] TABLE...\n"
            "Run with --help for more information.\n");

  const ProgramRun severalTables = runRingfold(work.path(), {"-o", "x.rwl", "a.txt", "c.txt"});
  EXPECT_EQ(severalTables.status, 2);
  EXPECT_EQ(severalTables.err,
            "--output: only one TABLE may be given with --output\n"
            "Usage: ringfold [OPTIONS] TABLE...\n"
            "Run with --help for more information.\n");

  const ProgramRun missingValue = runRingfold(work.path(), {"a.txt", "--pad"});
  EXPECT_EQ(missingValue.status, 2);
  EXPECT_NE(missingValue.err.find("--pad"), std::string::npos) << missingValue.err;
  EXPECT_EQ(work.files(),
            (std::map<std::string, std::string>{{"a.txt", SiteTable}, {"c.txt", ShortTable}}));
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  WorkDirectory work;
  const ProgramRun help = runRingfold(work.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_NE(help.out.find("\nUsage: ringfold [OPTIONS] TABLE...\n"), std::string::npos);
  EXPECT_NE(help.out.find("Default: -99.999"), std::string::npos);

  const ProgramRun version = runRingfold(work.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "ringfold " RINGFOLD_VERSION_TEXT "\n");
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(work.files().empty());
}

// Everything that a program writes on the terminal `master` until it closes it.
std::string readTerminal(int master) {
  std::string bytes;
  char block[4096];
  for (;;) {
    const ssize_t count = read(master, block, sizeof block);
    if (count <= 0) return bytes;  // EIO once the program's end closed the terminal's other side
    bytes.append(block, static_cast<std::size_t>(count));
  }
}

// What ringfold with `args` in `directory` writes on the terminal of its standard error, and
// its exit status.
std::pair<std::string, int> runOnATerminal(const fs::path& directory,
                                           const std::vector<std::string>& args) {
  int master = -1;
  int terminal = -1;
  if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  termios raw{};
  tcgetattr(terminal, &raw);
  cfmakeraw(&raw);
  tcsetattr(terminal, TCSANOW, &raw);
  const pid_t pid = startRingfoldWithErrorsOn(directory, args, terminal);
  close(terminal);
  std::string shown = readTerminal(master);
  close(master);
  return {std::move(shown), waitForEnd(pid)};
}

// With more than one table and standard error on a terminal, "[k/n] NAME" shows while a table
// converts and is wiped before its report line. The terminal passes the bytes unchanged.
TEST(CommandLine, ShowsProgressOnATerminalForSeveralTables) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  work.write("c.txt", ShortTable);
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"a.txt", "c.txt"},
       "[1/2] a.txt\r\x1b[Ka.txt: 3 series, 1967-1971 -> a.txt_dec\n"
       "[2/2] c.txt\r\x1b[Kc.txt: 1 series, 2001-2003 -> c.txt_dec\n"},
      {{"a.txt"}, "a.txt: 3 series, 1967-1971 -> a.txt_dec\n"},
      {{"-q", "a.txt", "c.txt"}, ""},
      {{"-q", "-j", "2", "a.txt", "c.txt"}, ""},
      {{"-j", "2", "a.txt"}, "a.txt: 3 series, 1967-1971 -> a.txt_dec\n"},
  };
  for (const auto& [args, shown] : cases) {
    const auto [bytes, status] = runOnATerminal(work.path(), args);
    EXPECT_EQ(bytes, shown) << args.front();
    EXPECT_EQ(status, 0);
  }
}

// With jobs, "[d/n] NAME" tells how many tables have finished and which finished last; it
// starts as "[0/n]", and is wiped before the report lines, which come in table order. Which
// table finishes first is up to the threads, so the progress lines are checked by their form
// and their counts, and the report lines whole.
TEST(CommandLine, ShowsTheTablesFinishedOnATerminalWithJobs) {
  WorkDirectory work;
  work.write("a.txt", SiteTable);
  work.write("b.txt", GapTable);
  work.write("c.txt", ShortTable);
  const auto [bytes, status] = runOnATerminal(work.path(), {"-j", "2", "a.txt", "b.txt", "c.txt"});
  EXPECT_EQ(status, 1);
  ASSERT_TRUE(bytes.starts_with("[0/3]\r\x1b[K")) << bytes;
  std::string reports;
  std::size_t lastCount = 0;
  const std::regex progress(R"(\[([0-3])/3\]( (a|b|c)\.txt)?\r\x1b\[K)");
  std::size_t at = 0;
  for (std::smatch found; std::regex_search(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                            bytes.end(), found, progress);) {
    const std::size_t start = at + static_cast<std::size_t>(found.position(0));
    reports += bytes.substr(at, start - at);
    const std::size_t count = static_cast<std::size_t>(std::stoi(found[1].str()));
    EXPECT_TRUE(count == 0 ? !found[2].matched : found[2].matched) << bytes;
    EXPECT_GE(count, lastCount) << bytes;
    EXPECT_LT(count, 3u) << bytes;
    lastCount = count;
    at = start + static_cast<std::size_t>(found.length(0));
  }
  reports += bytes.substr(at);
  EXPECT_EQ(reports,
            "a.txt: 3 series, 1967-1971 -> a.txt_dec\n"
            "b.txt: line 4: year 1993 does not follow year 1991 in column A\n"
            "c.txt: 1 series, 2001-2003 -> c.txt_dec\n");
}

// A table of 300 columns and 8000 rows gives about 17 MB of records: long enough to be
// interrupted while it is written.
std::string largeTable() {
  std::string table = "Year";
  for (int j = 1; j < 300; ++j) table += "\tC" + std::to_string(j);
  table += '\n';
  for (int year = 1000; year < 9000; ++year) {
    table += std::to_string(year);
    for (int j = 1; j < 300; ++j) table += "\t1.234";
    table += '\n';
  }
  return table;
}

// Interrupted while its decadal file is written, a run leaves the old decadal file as it was and
// no staged file beside it. The signal is sent once the staged file has grown; a run that ends
// before that is tried again.
TEST(CommandLine, AnInterruptedRunLeavesTheOldFileAndNoStagedFile) {
  WorkDirectory work;
  const WorkDirectory streams;
  const std::string table = largeTable();
  work.write("big.txt", table);
  for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
    bool interrupted = false;
    for (int attempt = 0; attempt < 20 && !interrupted; ++attempt) {
      work.write("big.txt_dec", OldDecadalFile);
      const pid_t pid =
          startRingfold(work.path(), {"big.txt"}, streams.path() / "out", streams.path() / "err");
      const std::string stagedPrefix = "big.txt_dec.ringfold-" + std::to_string(pid) + "-";
      bool sent = false;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!sent && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : namesIn(work.path())) {
          std::error_code error;
          if (name.starts_with(stagedPrefix) && fs::file_size(work.path() / name, error) > 0) {
            kill(pid, signalNumber);
            sent = true;
          }
        }
        if (waitpid(pid, nullptr, WNOHANG) != 0) break;
      }
      const int status = sent ? waitForEnd(pid) : 0;
      const std::vector<std::string> names = namesIn(work.path());
      EXPECT_EQ(names, (std::vector<std::string>{"big.txt", "big.txt_dec"}));
      if (sent && status == 1000 + signalNumber) {
        interrupted = true;
        EXPECT_EQ(work.read("big.txt_dec"), OldDecadalFile);
      }
    }
    EXPECT_TRUE(interrupted) << "signal " << signalNumber << " never came while writing";
  }
  EXPECT_EQ(work.read("big.txt"), table);
}

// A batch with every kind of end, given with one job and with several: the same report lines
// in table order, the same exit status, the same files. The decadal file of one table is
// another table of the batch, and one table is named twice, so that converting at once must
// keep their order.
TEST(CommandLine, JobsGiveTheReportsAndFilesOfOneTableAtATime) {
  const std::vector<std::string> tables{"a.txt", "b.txt",     "missing.txt", "c.txt",
                                        "d.txt", "a.txt_dec", "./c.txt"};
  struct Batch {
    std::vector<std::string> options;
    int status;
    std::string err;
    std::map<std::string, std::string> files;
  };
  const std::map<std::string, std::string> before{{"a.txt", SiteTable},
                                                  {"b.txt", GapTable},
                                                  {"b.txt_dec", OldDecadalFile},
                                                  {"c.txt", ShortTable},
                                                  {"d.txt", ShortTable}};
  std::map<std::string, std::string> converted = before;
  converted["a.txt_dec"] = SiteRecords;
  converted["c.txt_dec"] = ShortRecords;
  // d.txt_dec is a directory, which no file is renamed over. a.txt_dec, once written, holds
  // five words on its first line and "Tur" where the second line's year belongs.
  const std::vector<Batch> batches{
      {{},
       1,
       "a.txt: 3 series, 1967-1971 -> a.txt_dec\n"
       "b.txt: line 4: year 1993 does not follow year 1991 in column A\n"
       "missing.txt: file not found\n"
       "c.txt: 1 series, 2001-2003 -> c.txt_dec\n"
       "d.txt: d.txt_dec: access denied\n"
       "a.txt_dec: line 2, column 1 is not a number\n"
       "./c.txt: 1 series, 2001-2003 -> ./c.txt_dec\n",
       converted},
      {{"-q"},
       1,
       "b.txt: line 4: year 1993 does not follow year 1991 in column A\n"
       "missing.txt: file not found\n"
       "d.txt: d.txt_dec: access denied\n"
       "a.txt_dec: line 2, column 1 is not a number\n",
       converted},
      // Checked only: a.txt_dec is not there to be read.
      {{"--check"},
       1,
       "a.txt: 3 series, 1967-1971, checked\n"
       "b.txt: line 4: year 1993 does not follow year 1991 in column A\n"
       "missing.txt: file not found\n"
       "c.txt: 1 series, 2001-2003, checked\n"
       "d.txt: 1 series, 2001-2003, checked\n"
       "a.txt_dec: file not found\n"
       "./c.txt: 1 series, 2001-2003, checked\n",
       before},
  };
  for (const Batch& batch : batches) {
    for (const char* jobs : {"1", "3", "8"}) {
      WorkDirectory work;
      for (const auto& [name, bytes] : before) work.write(name, bytes);
      fs::create_directory(work.path() / "d.txt_dec");
      std::vector<std::string> args = batch.options;
      args.insert(args.end(), {"-j", jobs});
      args.insert(args.end(), tables.begin(), tables.end());
      const ProgramRun run = runRingfold(work.path(), args);
      const std::string label = "-j " + std::string(jobs) + " " +
                                (batch.options.empty() ? std::string() : batch.options.front());
      EXPECT_EQ(run.status, batch.status) << label;
      EXPECT_EQ(run.out, "") << label;
      EXPECT_EQ(run.err, batch.err) << label;
      EXPECT_EQ(work.files(), batch.files) << label;
      EXPECT_EQ(namesIn(work.path() / "d.txt_dec"), std::vector<std::string>{}) << label;
    }
  }
}

// The decadal records of largeTable(): for each column, 800 records of ten values from 1000 on,
// then the stop value in a record of its own for 9000.
std::string largeTableRecords() {
  std::string records;
  for (int j = 1; j < 300; ++j) {
    std::string identifier(1, 'C');
    identifier += std::to_string(j);
    identifier.resize(8, ' ');
    for (int decade = 1000; decade < 9000; decade += 10) {
      records += identifier + std::to_string(decade);
      for (int k = 0; k < 10; ++k) records += "  1234";
      records += "\r\n";
    }
    records += identifier + "9000 -9999\r\n";
  }
  return records;
}

// A termination request while several tables are written at once: no staged file is left, and
// each decadal file holds its old bytes or the whole new file. The request is sent once at
// least three staged files have grown; a run that ends before that is tried again.
TEST(CommandLine, AnInterruptedRunWithJobsLeavesWholeFilesAndNoStagedFile) {
  WorkDirectory work;
  const WorkDirectory streams;
  const std::string table = largeTable();
  const std::string records = largeTableRecords();
  const std::vector<std::string> tables{"t1.txt", "t2.txt", "t3.txt", "t4.txt"};
  std::vector<std::string> expectedNames;
  for (const std::string& name : tables) {
    work.write(name, table);
    expectedNames.push_back(name);
    expectedNames.push_back(name + "_dec");
  }
  std::sort(expectedNames.begin(), expectedNames.end());
  std::vector<std::string> args{"-j", "4"};
  args.insert(args.end(), tables.begin(), tables.end());
  bool interrupted = false;
  for (int attempt = 0; attempt < 10 && !interrupted; ++attempt) {
    for (const std::string& name : tables) work.write(name + "_dec", OldDecadalFile);
    const pid_t pid =
        startRingfold(work.path(), args, streams.path() / "out", streams.path() / "err");
    const std::string stagedPart = "_dec.ringfold-" + std::to_string(pid) + "-";
    bool sent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!sent && std::chrono::steady_clock::now() < deadline) {
      int growing = 0;
      for (const std::string& name : namesIn(work.path())) {
        std::error_code error;
        if (name.find(stagedPart) != std::string::npos &&
            fs::file_size(work.path() / name, error) > 0) {
          ++growing;
        }
      }
      if (growing >= 3) {
        kill(pid, SIGTERM);
        sent = true;
      }
      if (waitpid(pid, nullptr, WNOHANG) != 0) break;
    }
    const int status = sent ? waitForEnd(pid) : 0;
    EXPECT_EQ(namesIn(work.path()), expectedNames);
    for (const std::string& name : tables) {
      const std::string written = work.read(name + "_dec");
      EXPECT_TRUE(written == OldDecadalFile || written == records)
          << name << "_dec: " << written.size() << " bytes";
    }
    interrupted = sent && status == 1000 + SIGTERM;
  }
  EXPECT_TRUE(interrupted) << "the request never came while three files were written";
  for (const std::string& name : tables) EXPECT_TRUE(work.read(name) == table) << name;
}

// The answers of an end-to-end case, read as the dialogue reads them.
struct DialogueAnswers {
  std::string inputName;  // without its leading and trailing blanks
  std::string outputName;
  std::int32_t columnCount = 0;
  float padValue = 0.0f;
  std::int32_t formatChoice = 0;
  float factor = 0.0f;
  bool shift = false;
};

DialogueAnswers readAnswers(const std::string& answers, bool negativeQuestionAsked) {
  MemoryByteSource bytes(answers);
  RecordReader lines(bytes);
  DialogueAnswers read;
  std::array<char, 50> name{};
  lines.nextLine();
  convertText(lines.line(), name);
  const std::string full(name.data(), name.size());
  const std::size_t blank = full.find(' ');
  const std::size_t nameLength = blank == std::string::npos ? full.size() : blank;
  read.outputName = (full.substr(0, nameLength) + "_dec").substr(0, 50);
  const std::size_t first = full.find_first_not_of(' ');
  read.inputName = full.substr(first, full.find_last_not_of(' ') - first + 1);
  readFreeForm(lines, std::array{ReadItem::integer(read.columnCount)});
  readFreeForm(lines, std::array{ReadItem::real(read.padValue)});
  readFreeForm(lines, std::array{ReadItem::integer(read.formatChoice)});
  readFreeForm(lines, std::array{ReadItem::real(read.factor)});
  if (negativeQuestionAsked) {
    std::int32_t answer = 0;
    readFreeForm(lines, std::array{ReadItem::logical(answer)});
    read.shift = answer != 0;
  }
  return read;
}

// A real as a text that reads back as the same single.
std::string exactText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::vector<std::string> sameAnswersAsOptions(const DialogueAnswers& answers) {
  std::vector<std::string> args{"-c", std::to_string(answers.columnCount),
                                "--pad=" + exactText(answers.padValue), "-f",
                                answers.formatChoice == 2 ? "crn" : "rwl"};
  if (answers.factor > 1.0f) args.push_back("--scale=" + exactText(answers.factor));
  if (answers.shift) args.push_back("--shift");
  args.push_back("-o");
  args.push_back(answers.outputName);
  args.push_back(answers.inputName);
  return args;
}

std::vector<std::string> convertingCases() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(CasesDirectory)) {
    const fs::path expected = entry.path() / "expected";
    if (readFileBytes(expected / "status") == "0\n" &&
        readFileBytes(expected / "stdout").find(" Normal Termination of Program") !=
            std::string::npos) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> namesOf(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const auto& entry : files) names.push_back(entry.first);
  return names;
}

// The files of an end-to-end case in `work`, as its run finds them: files/ copied in, then its
// setup.sh run there.
void setUpCase(const fs::path& folder, const WorkDirectory& work) {
  if (fs::exists(folder / "files")) {
    fs::copy(folder / "files", work.path(), fs::copy_options::recursive);
  }
  if (fs::exists(folder / "setup.sh")) {
    const std::string command =
        "cd '" + work.path().string() + "' && bash '" + (folder / "setup.sh").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
}

class SameFileAsTheDialogue : public testing::TestWithParam<std::string> {};

// Every end-to-end case that converts, given to the command line with the same answers, leaves
// the files that the case expects of the dialogue, byte for byte; RINGFOLD_THREADS set to
// `threads` unless that is empty.
void checkSameFileAsTheDialogue(const std::string& caseName, const std::string& threads) {
  const fs::path folder = CasesDirectory / caseName;
  WorkDirectory work;
  ASSERT_NO_FATAL_FAILURE(setUpCase(folder, work));
  const bool asked = readFileBytes(folder / "expected" / "stdout")
                         .find("There appears to be some negative values") != std::string::npos;
  const DialogueAnswers answers = readAnswers(readFileBytes(folder / "answers"), asked);
  const ProgramRun run = runRingfold(work.path(), sameAnswersAsOptions(answers), {}, threads);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with(answers.inputName + ": ")) << run.err;
  EXPECT_TRUE(run.err.ends_with(" -> " + answers.outputName + "\n")) << run.err;

  std::map<std::string, std::string> expected;
  if (fs::exists(folder / "expected" / "files")) {
    for (const auto& entry : fs::recursive_directory_iterator(folder / "expected" / "files")) {
      if (entry.is_regular_file()) {
        expected[fs::relative(entry.path(), folder / "expected" / "files").string()] =
            readFileBytes(entry.path());
      }
    }
  }
  const std::map<std::string, std::string> files = work.files();
  EXPECT_EQ(namesOf(files), namesOf(expected));
  for (const auto& [name, bytes] : expected) {
    const auto found = files.find(name);
    // Compared whole, but not shown whole: some cases hold tables of 8000 rows.
    EXPECT_TRUE(found != files.end() && found->second == bytes) << name << " differs";
  }
}

TEST_P(SameFileAsTheDialogue, ForTheSameAnswers) {
  checkSameFileAsTheDialogue(GetParam(), {});
}

// The rows read and the series formatted on threads, even for the cases' small files.
TEST_P(SameFileAsTheDialogue, ForTheSameAnswersWithRowThreads) {
  checkSameFileAsTheDialogue(GetParam(), "3");
}

INSTANTIATE_TEST_SUITE_P(Cases, SameFileAsTheDialogue, testing::ValuesIn(convertingCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The cases whose table the dialogue refuses, after the file report (not for an answer).
std::vector<std::string> tableRefusalCases() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(CasesDirectory)) {
    const fs::path expected = entry.path() / "expected";
    const std::string stdout = readFileBytes(expected / "stdout");
    if (readFileBytes(expected / "status") == "1\n" &&
        stdout.find("  ==================================|\r\n") != std::string::npos &&
        stdout.ends_with(" ***\r\n") && stdout.find(" *** answer \"") == std::string::npos) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SameRefusalAsTheDialogue : public testing::TestWithParam<std::string> {};

// Every end-to-end case whose table the dialogue refuses, given to the command line with the
// same answers, is refused with the same text on its report line; the files it finds keep their
// bytes.
TEST_P(SameRefusalAsTheDialogue, ForTheSameAnswers) {
  const fs::path folder = CasesDirectory / GetParam();
  WorkDirectory work;
  ASSERT_NO_FATAL_FAILURE(setUpCase(folder, work));
  const std::map<std::string, std::string> before = work.files();
  const std::string stdout = readFileBytes(folder / "expected" / "stdout");
  const bool asked = stdout.find("There appears to be some negative values") != std::string::npos;
  const DialogueAnswers answers = readAnswers(readFileBytes(folder / "answers"), asked);
  // The last console line: " *** TEXT ***" after what the line held before it.
  const std::size_t frame = stdout.rfind(" *** ", stdout.size() - 6);
  const std::string text = stdout.substr(frame + 5, stdout.size() - 6 - (frame + 5));
  const ProgramRun run = runRingfold(work.path(), sameAnswersAsOptions(answers));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, answers.inputName + ": " + text + "\n");
  EXPECT_EQ(work.files(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SameRefusalAsTheDialogue, testing::ValuesIn(tableRefusalCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// Counted on the title line, the columns of a table give the dialogue's refusal of its titles
// (a slash after the last title too, which the dialogue answered 4 refuses alike), a table saved
// with carriage returns alone converts as the one saved with line feeds, and the tables saved as
// UTF-16 or with a UTF-8 byte-order mark convert to the dialogue's decadal file.
TEST(CommandLine, CountsTitlesByTheRulesOfTheDialogue) {
  WorkDirectory work;
  const struct {
    const char* table;
    const char* err;
  } refused[] = {
      {"Year\tN/S\tTOR\n1967\t0.5\t0.6\n",
       "t.txt: line 1, column 2: a slash ends the titles; quote a title that holds one\n"},
      {"Year\tTree 1\tTree 2\n1967\t0.5\t0.6\n",
       "t.txt: column 2: the title \"Tree 1\" holds a blank; quote it or join its words\n"},
      {"Year\t\tTur\n1967\t0.5\t0.6\n", "t.txt: column 2 has no title\n"},
      {"Year\tA\tB\tC\t/\n1967\t1\t2\t3\n1968\t1\t2\t3\n",
       "t.txt: line 1, column 5: a slash ends the titles; quote a title that holds one\n"},
  };
  for (const auto& c : refused) {
    work.write("t.txt", c.table);
    const ProgramRun run = runRingfold(work.path(), {"t.txt"});
    EXPECT_EQ(run.status, 1) << c.table;
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(fs::exists(work.path() / "t.txt_dec"));
  }
  work.write("t.txt", "Year\tA\tB\r1967\t0.5\t0.6\r1968\t0.7\t-99.999\r");
  const ProgramRun run = runRingfold(work.path(), {"t.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "t.txt: 2 series, 1967-1968 -> t.txt_dec\n");
  EXPECT_EQ(work.read("t.txt_dec"),
            "A       1967   500   700 -9999\r\n"
            "B       1967   600 -9999\r\n");
  for (const char* decoded : {"utf16-le-table", "utf16-be-table", "utf8-mark-table"}) {
    const fs::path folder = CasesDirectory / decoded;
    work.write("t.txt", readFileBytes(folder / "files" / "site.txt"));
    const ProgramRun table = runRingfold(work.path(), {"t.txt"});
    EXPECT_EQ(table.status, 0) << decoded;
    EXPECT_EQ(table.err, "t.txt: 3 series, 1967-1971 -> t.txt_dec\n") << decoded;
    EXPECT_EQ(work.read("t.txt_dec"), readFileBytes(folder / "expected" / "files" / "site.txt_dec"))
        << decoded;
  }
}

std::vector<std::string> realTables() {
  std::vector<std::string> names;
  if (!fs::exists(RealColumnsDirectory)) return names;
  for (const auto& entry : fs::directory_iterator(RealColumnsDirectory)) {
    if (entry.path().extension() == ".txt") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class RealTableAsTheDialogue : public testing::TestWithParam<std::string> {};

// Published tables: the dialogue and the command line (its column count found on the title
// line) write the same decadal file in both formats, or refuse the table alike. The dialogue
// keeps to one thread; the command line has RINGFOLD_THREADS set to `threads` unless that is
// empty.
void checkRealTableAsTheDialogue(const std::string& name, const std::string& threads) {
  const std::string table = readFileBytes(RealColumnsDirectory / name);
  const std::string titleLine = table.substr(0, table.find('\n'));
  const auto columns = std::count(titleLine.begin(), titleLine.end(), '\t') + 1;
  for (const char* format : {"1", "2"}) {
    WorkDirectory dialogue;
    dialogue.write(name, table);
    // "F" answers the negative-values question where it is asked, the pause otherwise.
    const std::string answers =
        name + "\n" + std::to_string(columns) + "\n-99.999\n" + format + "\n1\nF\n\n";
    const ProgramRun asked = runRingfold(dialogue.path(), {}, answers, "1");
    ASSERT_TRUE(asked.status == 0 || asked.status == 1) << asked.err;

    WorkDirectory commandLine;
    commandLine.write(name, table);
    const ProgramRun run = runRingfold(commandLine.path(), {"--format", format, name}, {}, threads);
    EXPECT_EQ(run.status, asked.status) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string decadalName = name + "_dec";
    if (asked.status == 0) {
      // Compared whole, but not shown whole: a real decadal file runs to a megabyte.
      const std::string written = commandLine.read(decadalName);
      EXPECT_TRUE(written == dialogue.read(decadalName))
          << name << " format " << format << ": " << written.size() << " bytes";
    } else {
      // Refused by both: the report line holds the console's last message without its stars,
      // and no decadal file is made.
      const std::string prefix = name + ": ";
      ASSERT_TRUE(run.err.starts_with(prefix) && run.err.ends_with("\n")) << run.err;
      const std::string message = run.err.substr(prefix.size(), run.err.size() - prefix.size() - 1);
      EXPECT_NE(asked.out.find(" *** " + message + " ***\r\n"), std::string::npos) << message;
      EXPECT_FALSE(fs::exists(commandLine.path() / decadalName));
    }
    EXPECT_EQ(namesIn(commandLine.path()).size(), asked.status == 0 ? 2u : 1u);
    EXPECT_TRUE(commandLine.read(name) == table);
  }
}

TEST_P(RealTableAsTheDialogue, InBothFormats) {
  checkRealTableAsTheDialogue(GetParam(), {});
}

// Every table read and formatted on threads, whatever its size.
TEST_P(RealTableAsTheDialogue, InBothFormatsWithRowThreads) {
  checkRealTableAsTheDialogue(GetParam(), "3");
}

INSTANTIATE_TEST_SUITE_P(Real, RealTableAsTheDialogue, testing::ValuesIn(realTables()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return name;
                         });

}  // namespace
}  // namespace ringfold::testsupport
