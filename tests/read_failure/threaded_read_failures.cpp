// A read of the column file that fails partway gives the one-thread result on threads too: the
// refusal of a row that lies before the failure, or else the report of the failed read, with the
// same rows read before it, wherever the failure falls against the blocks the threads read
// ahead and the block read beyond them while they parse.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "converter/row_threads.h"
#include "read_failure/failing_reads.h"
#include "support/table_reads.h"

namespace ringfold {
namespace {

using testsupport::expectSameRead;
using testsupport::FailingReads;
using testsupport::readTable;
using testsupport::table;
using testsupport::TableRead;

TableRead readFailingAt(const std::string& bytes, std::size_t failAt, const RowThreads& threads) {
  const FailingReads failing("table.txt", failAt);
  return readTable(bytes, 12, threads);
}

// Failures at every `step`th byte of the table, and at bytes from the end of the refused row on,
// in its block of 97 bytes or in the next.
void expectFailuresReadAsOne(const std::string& bytes, std::size_t refusedFrom,
                             const std::string& refusal, std::size_t step = 251) {
  std::vector<std::size_t> failures;
  for (std::size_t failAt = 40; failAt < bytes.size(); failAt += step) failures.push_back(failAt);
  for (const std::size_t after : {0u, 1u, 60u, 97u, 150u}) {
    if (refusedFrom + after < bytes.size()) failures.push_back(refusedFrom + after);
  }
  for (const std::size_t failAt : failures) {
    const std::string what = "failure at byte " + std::to_string(failAt);
    const TableRead one = readFailingAt(bytes, failAt, RowThreads::one());
    if (failAt >= refusedFrom) {
      EXPECT_EQ(one.status, 1) << what;
      EXPECT_NE(one.console.find(refusal), std::string::npos) << what << ": " << one.console;
    } else {
      EXPECT_EQ(one.status, -1) << what << ": " << one.console << one.errors;
      EXPECT_GT(FailingReads::failures(), 0) << what << ": the read did not fail";
    }
    for (const int threads : {2, 3}) {
      for (const std::size_t block : {0u, 97u, 1000u}) {
        expectSameRead(
            one, readFailingAt(bytes, failAt, RowThreads::forced(threads, block)),
            what + ", " + std::to_string(threads) + " threads, block " + std::to_string(block));
      }
    }
  }
}

// The end of line `line` (the title line is line 1) in `bytes`.
std::size_t endOfLine(const std::string& bytes, int line) {
  std::size_t end = 0;
  for (int k = 0; k < line; ++k) end = bytes.find('\n', end) + 1;
  return end;
}

// The text as a UTF-16 little-endian file, its mark first.
std::string utf16(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

TEST(ThreadedRowReaderReadFailure, RowsBeforeAFailedReadAreReadAsOnOneThread) {
  const std::string bytes = table(12, 120);
  expectFailuresReadAsOne(bytes, bytes.size(), "");
}

// Where the failure falls after the refused row, in its block or in a later one, the refusal
// comes; where it falls before, the failure.
TEST(ThreadedRowReaderReadFailure, ARefusedRowBeforeTheFailureIsRefused) {
  const std::string bytes =
      table(12, 120, [](int i, const std::string& s) { return i == 70 ? s + "x" : s; });
  expectFailuresReadAsOne(bytes, endOfLine(bytes, 71),
                          " *** line 71, column 12 is not a number ***");
}

// A file decoded from UTF-16 gives every character before the failure, however it is read in
// blocks: the refused row lies beyond the first two blocks of the one-thread reader.
TEST(ThreadedRowReaderReadFailure, ARefusedRowOfAUtf16FileBeforeTheFailureIsRefused) {
  const std::string text =
      table(12, 300, [](int i, const std::string& s) { return i == 200 ? s + "x" : s; });
  const std::string bytes = utf16(text);
  expectFailuresReadAsOne(bytes, 2 + 2 * endOfLine(text, 201),
                          " *** line 201, column 12 is not a number ***", 1009);
}

}  // namespace
}  // namespace ringfold
