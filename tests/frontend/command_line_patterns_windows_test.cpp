// The command line of the Windows build expands the file patterns of its tables, which cmd.exe
// and PowerShell pass on as typed, and never an option's value.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frontend/command_line_run.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

using testsupport::namesIn;
using testsupport::readFileBytes;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

struct CommandLineRun {
  int status = 0;
  std::string out;
  std::string err;
};

CommandLineRun runWith(std::vector<const char*> args) {
  args.insert(args.begin(), "ringfold");
  std::ostringstream out;
  std::ostringstream err;
  CommandLineRun run;
  run.status = runCommandLine(static_cast<int>(args.size()), args.data(), out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// One series of one year each: 0.5 is 500 thousandths, 1.25 is 1250.
const std::string TableA = "Year\tA\n1970\t0.5\n";
const std::string TableB = "Year\tB\n1971\t1.25\n";

TEST(CommandLinePatterns, TablesComeInNameOrder) {
  ScratchDirectory scratch;
  writeFileBytes("b.txt", TableB);
  writeFileBytes("a.txt", TableA);
  const CommandLineRun run = runWith({"*.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "a.txt: 1 series, 1970-1970 -> a.txt_dec\n"
            "b.txt: 1 series, 1971-1971 -> b.txt_dec\n");
  EXPECT_EQ(readFileBytes("a.txt_dec"), "A       1970   500 -9999\r\n");
  EXPECT_EQ(readFileBytes("b.txt_dec"), "B       1971  1250 -9999\r\n");
}

TEST(CommandLinePatterns, APatternThatMatchesNothingIsAMissingTable) {
  ScratchDirectory scratch;
  writeFileBytes("a.txt", TableA);
  const CommandLineRun run = runWith({"-q", "a.txt", "*.rwl"});
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.err, "*.rwl: name not valid\n");
  EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"a.txt", "a.txt_dec"}));
}

TEST(CommandLinePatterns, AnOptionsValueStaysAsTyped) {
  ScratchDirectory scratch;
  writeFileBytes("a.txt", TableA);
  writeFileBytes("b.txt", TableB);
  // The output file's name is not expanded (here it would name b.txt, and overwrite it); a
  // name with * is one Windows refuses.
  const CommandLineRun run = runWith({"-o", "b*", "a*"});
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.err, "a.txt: b*: name not valid\n");
  EXPECT_EQ(readFileBytes("b.txt"), TableB);
  // And a pattern that matches two tables is two tables: one too many for --output.
  const CommandLineRun two = runWith({"-o", "out.rwl", "?.txt"});
  EXPECT_EQ(two.status, 2);
  EXPECT_NE(two.err.find("only one TABLE may be given with --output"), std::string::npos)
      << two.err;
}

}  // namespace
}  // namespace ringfold
