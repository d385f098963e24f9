// Both directions: a table converted, its decadal file read back with --to-table and the same
// pad, and the table read back converted again gives the identical decadal file, for the
// generated tables and for the real tables in both formats. After a shift the same records come
// back without the line of scaled values.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frontend/command_line_run.h"
#include "support/file_bytes.h"
#include "support/generated_tables.h"
#include "support/in_process_run.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

using testsupport::generateTable;
using testsupport::readFileBytes;
using testsupport::runConverterWith;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

int runArguments(std::vector<std::string> arguments, std::string* errors = nullptr) {
  arguments.insert(arguments.begin(), "ringfold");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out;
  std::ostringstream err;
  const int status = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  if (errors) *errors = err.str();
  return status;
}

// A record that reads two ways, alone in its series: a minus sign just before the 4-digit year
// columns, and the next line not of the same series. Such a series is read with the 4-digit
// year, as another series than the one written.
bool readsTwoWays(const std::string& decadal, bool index) {
  const std::size_t sign = index ? 5 : 7;  // the column before the 4-digit year, from 0
  std::vector<std::string> lines;
  std::istringstream stream(decadal);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].size() <= sign || lines[k][sign] != '-') continue;
    if (k + 1 == lines.size() || lines[k + 1].compare(0, sign, lines[k], 0, sign) != 0) {
      return true;
    }
  }
  return false;
}

TEST(ToTableRoundTrip, GeneratedTablesComeBackToTheirDecadalFiles) {
  int compared = 0;
  int shifted = 0;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    const ScratchDirectory scratch;
    const auto table = generateTable(seed, testsupport::InnerPads::Filled);
    writeFileBytes("site.txt", table.columnFile);
    const auto run = runConverterWith(table.answers);
    ASSERT_EQ(run.status, 0) << "seed " << seed << "\n" << run.console;
    const std::string written = readFileBytes("site.txt_dec");
    // The fourth answer is the format.
    std::istringstream answers(table.answers);
    std::string answer;
    for (int k = 0; k < 4; ++k) std::getline(answers, answer);
    const bool index = answer == "2";
    if (readsTwoWays(written, index)) continue;

    std::string errors;
    ASSERT_EQ(runArguments({"--to-table", "-q", "site.txt_dec"}, &errors), 0)
        << "seed " << seed << "\n"
        << errors << written;
    ASSERT_EQ(runArguments(
                  {"-q", "-f", index ? "crn" : "rwl", "-o", "again_dec", "site.txt_dec_table.txt"},
                  &errors),
              0)
        << "seed " << seed << "\n"
        << errors << readFileBytes("site.txt_dec_table.txt");
    std::string expected = written;
    if (expected.starts_with(" Scaled values +")) {
      expected.erase(0, expected.find('\n') + 1);
      ++shifted;
    }
    EXPECT_EQ(readFileBytes("again_dec"), expected) << "seed " << seed << "\n"
                                                    << readFileBytes("site.txt_dec_table.txt");
    ++compared;
  }
  // Most tables take part, shifted ones among them.
  EXPECT_GT(compared, 300);
  EXPECT_GT(shifted, 20);
}

struct RealTable {
  const char* name;
  bool index;
};

TEST(ToTableRoundTrip, RealTablesComeBackToTheirDecadalFilesInBothFormats) {
  // ca667 and th001 hold identifiers that index records cut to one; those tables are refused
  // as index records and take part as increment records only.
  const RealTable tables[] = {{"ca533", false},   {"ca533", true},   {"ca667", false},
                              {"th001", false},   {"wa082", false},  {"wa082", true},
                              {"Tucson2", false}, {"Tucson2", true}, {"Tucson3", false},
                              {"Tucson3", true}};
  for (const RealTable& real : tables) {
    const ScratchDirectory scratch;
    writeFileBytes("t.txt", readFileBytes(std::string(RINGFOLD_REAL_DATA_DIR) + "/columns/" +
                                          real.name + ".txt"));
    const char* format = real.index ? "crn" : "rwl";
    ASSERT_EQ(runArguments({"-q", "-f", format, "t.txt"}), 0) << real.name;
    std::string errors;
    ASSERT_EQ(runArguments({"-q", "--to-table", "-o", "back.txt", "t.txt_dec"}, &errors), 0)
        << real.name << errors;
    ASSERT_EQ(runArguments({"-q", "-f", format, "-o", "again_dec", "back.txt"}, &errors), 0)
        << real.name << errors;
    EXPECT_EQ(readFileBytes("again_dec"), readFileBytes("t.txt_dec")) << real.name << format;
  }
}

}  // namespace
}  // namespace ringfold
