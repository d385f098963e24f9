// Every real decadal file of tests/data/real/ read back with --to-table holds the values of its
// column table, cell for cell, but for the three places where the column tables differ from the
// files themselves (tests/data/real/README.md): there the file's own value comes back.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/command_line_run.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

using testsupport::readFileBytes;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

using Cells = std::map<std::string, std::map<std::string, std::string>>;  // title, year, cell

Cells cellsOf(const std::string& table) {
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> titles;
  std::istringstream titleLine(line);
  for (std::string title; std::getline(titleLine, title, '\t');) titles.push_back(title);
  Cells cells;
  while (std::getline(lines, line)) {
    std::istringstream row(line);
    std::string year;
    std::getline(row, year, '\t');
    std::string cell;
    for (std::size_t k = 1; k < titles.size() && std::getline(row, cell, '\t'); ++k) {
      cells[titles[k]][year] = cell;
    }
  }
  return cells;
}

struct KnownDifference {
  const char* title;
  int firstYear;
  int lastYear;
  const char* fileValue;  // what the decadal file holds there
};

struct RealFile {
  const char* file;
  const char* table;
  std::vector<KnownDifference> differences;
};

TEST(RealFilesReadBack, EveryRealFileGivesTheValuesOfItsColumnTable) {
  const std::string real = RINGFOLD_REAL_DATA_DIR;
  const RealFile files[] = {
      {"ca533.rwl", "ca533.txt", {}},
      {"ca667.rwl", "ca667.txt", {{"ST850A", -388, -138, "-99.999"}}},
      {"th001.rwl", "th001.txt", {{"PATUNG", 1928, 1928, "-2.599"}}},
      {"wa082.rwl", "wa082.txt", {{"712011", 1900, 1900, "-9.99"}}},
      {"Tucson2.crn", "Tucson2.txt", {}},
      {"Tucson3.crn", "Tucson3.txt", {}},
  };
  for (const RealFile& real_file : files) {
    const ScratchDirectory scratch;
    writeFileBytes("in", readFileBytes(real + "/" + real_file.file));
    const char* argv[] = {"ringfold", "-q", "--to-table", "in"};
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(runCommandLine(4, argv, out, err), 0) << real_file.file << err.str();
    const Cells read = cellsOf(readFileBytes("in_table.txt"));
    const Cells expected = cellsOf(readFileBytes(real + "/columns/" + real_file.table));
    ASSERT_EQ(read.size() >= expected.size(), true) << real_file.file;
    for (const auto& [title, column] : expected) {
      ASSERT_EQ(read.count(title), 1u) << real_file.file << " " << title;
      const auto& readColumn = read.at(title);
      EXPECT_EQ(readColumn.size(), column.size()) << real_file.file << " " << title;
      for (const auto& [year, cell] : column) {
        std::string wanted = cell;
        for (const KnownDifference& known : real_file.differences) {
          const int y = std::stoi(year);
          if (title == known.title && y >= known.firstYear && y <= known.lastYear) {
            wanted = known.fileValue;
          }
        }
        const auto found = readColumn.find(year);
        ASSERT_NE(found, readColumn.end()) << real_file.file << " " << title << " " << year;
        EXPECT_EQ(found->second, wanted) << real_file.file << " " << title << " " << year;
      }
    }
    // The chronologies' depths, left out of their tables, come in a column of their own.
    if (std::string(real_file.file).ends_with(".crn")) {
      EXPECT_EQ(read.size(), expected.size() + 1) << real_file.file;
    } else {
      EXPECT_EQ(read.size(), expected.size()) << real_file.file;
    }
  }
}

}  // namespace
}  // namespace ringfold
