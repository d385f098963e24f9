// Rows read on threads give the one-thread result in every case: the same table (every cell of
// every row, the row count, the smallest value and the value rows of each column), the same
// console lines and the same exit status, also where lines fall back to the ordinary reader,
// where a row is refused, at the row limit and across the boundaries of the blocks read ahead.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "converter/constants.h"
#include "converter/row_threads.h"
#include "support/table_reads.h"

namespace ringfold {
namespace {

using testsupport::expectSameRead;
using testsupport::readTable;
using testsupport::table;
using testsupport::TableRead;

std::string prefixed(std::string_view head, const std::string& line) {
  std::string text(head);
  text += line;
  return text;
}

// Blocks of 97 bytes hold a line at most; 1000 bytes, a few; 0, the usual size, the whole table.
void expectThreadsReadAsOne(const std::string& bytes, int columns, const std::string& what,
                            std::initializer_list<std::size_t> blocks = {0, 97, 1000}) {
  const TableRead one = readTable(bytes, columns, RowThreads::one());
  for (const int threads : {2, 3, 8}) {
    for (const std::size_t block : blocks) {
      expectSameRead(
          one, readTable(bytes, columns, RowThreads::forced(threads, block)),
          what + ", " + std::to_string(threads) + " threads, block " + std::to_string(block));
    }
  }
}

TEST(ThreadedRowReader, PlainTablesReadAsOnOneThread) {
  expectThreadsReadAsOne(table(12, 300), 12, "12 columns");
  expectThreadsReadAsOne(table(2, 500), 2, "2 columns");
  expectThreadsReadAsOne(table(1, 50), 1, "the year column only");
  expectThreadsReadAsOne(table(12, 0), 12, "title line only");
  expectThreadsReadAsOne(table(12, 3), 12, "fewer rows than threads");
}

// Lines a thread does not take go back to the ordinary reader, which accepts them or refuses
// them as on one thread, from anywhere in a block.
TEST(ThreadedRowReader, LinesOfOtherFormsReadAsOnOneThread) {
  struct Case {
    const char* what;
    std::function<std::string(int, const std::string&)> line;
  };
  const std::vector<Case> cases = {
      {"blank lines and lines of blanks",
       [](int i, const std::string& s) { return i % 37 == 0 ? prefixed("\n \t \n", s) : s; }},
      {"carriage returns before the line feed", [](int, const std::string& s) { return s + "\r"; }},
      {"a carriage return inside a line",
       [](int i, const std::string& s) { return i == 150 ? prefixed("\r", s) : s; }},
      {"commas between cells",
       [](int i, const std::string& s) {
         if (i % 50 != 7) return s;
         std::string commas = s;
         for (char& c : commas) c = c == '\t' ? ',' : c;
         return commas;
       }},
      {"exponents and repeat forms",
       [](int i, const std::string& s) {
         return i == 99 ? s.substr(0, s.rfind('\t')) + "\t1.5E0" : i == 101 ? "1801 11*0.5" : s;
       }},
      {"trailing blanks and a slash",
       [](int i, const std::string& s) {
         return i % 60 == 1 ? s + "  " : i == 200 ? s + " /" : s;
       }},
      {"a word in a cell, refused",
       [](int i, const std::string& s) { return i == 211 ? s + "x" : s; }},
      {"an empty cell between tabs, refused",
       [](int i, const std::string& s) {
         return i == 250 ? prefixed("\t", s.substr(s.find('\t'))) : s;
       }},
      {"a cell not finite, refused",
       [](int i, const std::string& s) {
         return i == 120 ? s.substr(0, s.rfind('\t')) + "\tInf" : s;
       }},
      {"too many cells, refused",
       [](int i, const std::string& s) { return i == 3 ? s + "\t1.0" : s; }},
      {"minus zero against zero",
       [](int i, const std::string& s) {
         return i == 40    ? "1740\t0.0" + s.substr(s.find('\t', 5))
                : i == 260 ? "1960\t-0.0" + s.substr(s.find('\t', 5))
                           : s;
       }},
      {"negative values",
       [](int i, const std::string& s) {
         return i % 70 == 5 ? s.substr(0, s.rfind('\t')) + "\t-0.25" : s;
       }},
  };
  for (const Case& each : cases) expectThreadsReadAsOne(table(12, 300, each.line), 12, each.what);
}

TEST(ThreadedRowReader, EndsOfTheFileReadAsOnOneThread) {
  std::string last = table(12, 300);
  last.pop_back();
  expectThreadsReadAsOne(last, 12, "last line without a line feed");
  std::string cut = table(12, 300);
  cut.resize(cut.size() - 20);
  expectThreadsReadAsOne(cut, 12, "last row cut short, refused");
  expectThreadsReadAsOne(table(12, 300) + "\n\n   \n", 12, "blank lines at the end");
}

TEST(ThreadedRowReader, TheRowLimitHoldsAsOnOneThread) {
  // The limit falls inside the block of the usual size, and at a pass of a 1000-byte block.
  const std::initializer_list<std::size_t> LimitBlocks = {0, 1000};
  expectThreadsReadAsOne(table(3, MaxSeriesLength), 3, "8000 rows", LimitBlocks);
  expectThreadsReadAsOne(table(3, MaxSeriesLength + 1), 3, "8001 rows, refused", LimitBlocks);
  expectThreadsReadAsOne(table(3, MaxSeriesLength) + "\n \n", 3, "8000 rows, then blank lines",
                         LimitBlocks);
  expectThreadsReadAsOne(
      table(3, MaxSeriesLength + 1,
            [](int i, const std::string& s) { return i == MaxSeriesLength + 1 ? s + "x" : s; }),
      3, "a bad row beyond the limit", LimitBlocks);
}

TEST(RowThreads, SettingAndThreshold) {
  EXPECT_EQ(RowThreads::fromText("1").threadsFor(1LL << 30, 16), 1);
  EXPECT_EQ(RowThreads::fromText("4").threadsFor(10, 16), 4);
  EXPECT_EQ(RowThreads::fromText("").threadsFor(10, 16), 1);
  EXPECT_EQ(RowThreads::fromText("x").threadsFor(RowThreads::SmallestFileBytes, 16), 8);
  EXPECT_EQ(RowThreads::fromText("0").threadsFor(RowThreads::SmallestFileBytes, 4), 4);
  EXPECT_EQ(RowThreads::fromText("65").threadsFor(RowThreads::SmallestFileBytes, 0), 1);
  EXPECT_EQ(RowThreads{}.threadsFor(RowThreads::SmallestFileBytes - 1, 16), 1);
}

}  // namespace
}  // namespace ringfold
