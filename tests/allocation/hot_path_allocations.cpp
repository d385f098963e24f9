// Nothing is allocated per row, per value or per series: after a warm-up, reading data rows and
// writing decadal records take no memory from the heap, and a whole conversion allocates the
// same number of times whatever the size of its table.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "allocation/counting_allocator.h"
#include "decadal/decadal_records.h"
#include "decadal/series_writer.h"
#include "frontend/command_line_run.h"
#include "frontend/dialogue_run.h"
#include "support/memory_io.h"
#include "support/scratch_directory.h"
#include "textio/free_form_read.h"
#include "textio/io_session.h"
#include "textio/record_reader.h"
#include "textio/record_sink.h"

namespace ringfold {
namespace {

using allocation::AllocationScope;
using testsupport::ScratchDirectory;

constexpr int SeriesLength = 8000;

using StringSource = testsupport::MemoryByteSource;

class DiscardingSink final : public RecordSink {
 public:
  void deliverRecord(std::string_view chars, bool) override { delivered += chars.size(); }
  std::size_t delivered = 0;
};

// An output stream that drops everything, so console text costs no memory of its own.
class NullBuffer final : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A ring width with 3 or 4 decimals, or the pad value before a series starts, after it ends and,
// with `innerPads` (which only index records can hold), now and then inside it. Series start at
// different rows, so records begin inside a decade.
std::string cell(int row, int column, int rowCount, bool innerPads) {
  const int first = (column * 7) % 23;
  const int last = rowCount - 1 - (column * 5) % 17;
  if (row < first || row > last || (innerPads && (row * 31 + column) % 97 == 0)) return "-99.999";
  const int tenThousandths = 500 + (row * 7919 + column * 104729) % 39500;
  char text[16];
  if ((row + column) % 10 == 0) {
    std::snprintf(text, sizeof text, "%d.%03d", tenThousandths / 10000,
                  tenThousandths % 10000 / 10);
  } else {
    std::snprintf(text, sizeof text, "%d.%04d", tenThousandths / 10000, tenThousandths % 10000);
  }
  return text;
}

// A column file: the title line, then `rowCount` rows of the year and `columns` - 1 cells.
std::string columnFile(int columns, int rowCount, bool innerPads = true) {
  std::string text = "Year";
  for (int j = 1; j < columns; ++j) text += "\tS" + std::to_string(1000 + j);
  text += '\n';
  for (int i = 0; i < rowCount; ++i) {
    text += std::to_string(1001 + i);
    for (int j = 1; j < columns; ++j) text += '\t' + cell(i, j, rowCount, innerPads);
    text += '\n';
  }
  return text;
}

std::string dataRows(int columns, int rowCount) {
  const std::string file = columnFile(columns, rowCount);
  return file.substr(file.find('\n') + 1);
}

std::vector<float> seriesValues() {
  std::vector<float> values(SeriesLength);
  for (int k = 0; k < SeriesLength; ++k) {
    values[static_cast<std::size_t>(k)] =
        k % 97 == 0 ? -99.999f : 0.05f + static_cast<float>((k * 7919) % 39500) / 10000.0f;
  }
  return values;
}

void writeFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + name);
}

// Kept where the compiler cannot see it, so that a new and its delete are not left out.
void* volatile escaped = nullptr;

// Without this the tests below would pass with the replacement not in force.
TEST(CountingAllocator, SeesEveryFormOfNew) {
  constexpr std::align_val_t wide{64};
  const AllocationScope scope;
  escaped = new int(1);
  delete static_cast<int*>(escaped);
  escaped = new int[3];
  delete[] static_cast<int*>(escaped);
  escaped = ::operator new(64, wide);
  ::operator delete(escaped, wide);
  escaped = new (std::nothrow) int(2);
  delete static_cast<int*>(escaped);
  escaped = new std::string(100, 'x');
  delete static_cast<std::string*>(escaped);
  const auto made = scope.made();
  EXPECT_EQ(made.calls, 6u);  // the last string: its object and its characters
  EXPECT_GE(made.bytes, 100u + 64u + 5 * sizeof(int));
}

TEST(HotPathAllocations, ReadingDataRowsAllocatesNothing) {
  // Rows of the full width (500 reals) and of a narrow table, both crossing transfer blocks.
  for (const int columns : {500, 12}) {
    const int rowCount = 400;
    StringSource source(dataRows(columns, rowCount));
    RecordReader reader(source);
    std::vector<float> row(static_cast<std::size_t>(columns));
    ASSERT_EQ(readDataRow(reader, row, -99.999f).kind,
              LineReadResult::Kind::Ok);  // warm-up: the first row
    int rowsRead = 1;
    const AllocationScope scope;
    while (readDataRow(reader, row, -99.999f).kind == LineReadResult::Kind::Ok) ++rowsRead;
    const auto made = scope.made();
    EXPECT_EQ(rowsRead, rowCount);
    EXPECT_EQ(made.calls, 0u) << made.bytes << " bytes over " << rowsRead - 1 << " rows of "
                              << columns << " reals";
  }
}

TEST(HotPathAllocations, WritingRecordsAllocatesNothing) {
  DiscardingSink sink;
  const std::array<std::int32_t, ValuesPerRecord> fields{2052, 1849, 1687, 1300, 1178,
                                                         1340, 1920, 1741, 1541, -9999};
  std::array<IndexPair, ValuesPerRecord> pairs{};
  pairs.fill({1234, 1});
  const std::vector<float> values = seriesValues();

  const std::string_view title = "S1001   ";
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"increment records",
       [&] {
         for (std::int32_t year : {1001, 1010, -1000, -1005, -10000}) {
           writeIncrementRecord(sink, incrementIdentifier(title), incrementVariant(year), year,
                                fields);
           writeIncrementRecord(sink, incrementIdentifier("  ab"), incrementVariant(year), year,
                                std::span(fields).first(3));
         }
       }},
      {"index records",
       [&] {
         for (std::int32_t year : {1001, 1010, -1000, -1005, -10000}) {
           const RecordVariant variant = indexVariant(year);
           writeIndexRecord(sink, indexIdentifier(title, variant.identifierWidth), variant, year,
                            pairs);
         }
       }},
      {"an increment series",
       [&] { trrw(title, 1003, SeriesLength, values, {}, {}, sink, OutputKind::Increment); }},
      {"an index series",
       [&] { trrw("S1001 ", 1003, SeriesLength, values, {}, {}, sink, OutputKind::Index); }},
  };
  for (const auto& [what, write] : cases) {
    write();  // warm-up
    const AllocationScope scope;
    for (int k = 0; k < 20; ++k) write();
    const auto made = scope.made();
    EXPECT_EQ(made.calls, 0u) << made.bytes << " bytes while writing " << what;
  }
  EXPECT_GT(sink.delivered, 0u);
}

TEST(HotPathAllocations, FileChannelsAllocateNothingPerRowOrRecord) {
  // The same paths through the session's file channels: transfer blocks refilled and flushed.
  const ScratchDirectory scratch;
  const int columns = 200;
  const int rowCount = 300;
  writeFile("table.txt", dataRows(columns, rowCount));
  std::istringstream consoleIn;
  NullBuffer nothing;
  std::ostream consoleOut(&nothing);
  std::ostream errorOut(&nothing);
  IoSession io(consoleIn, consoleOut, errorOut);
  io.openForReading(12, "table.txt");
  io.openForReplacing(13, "table.txt_dec");
  std::vector<float> row(static_cast<std::size_t>(columns));
  const std::vector<float> values = seriesValues();

  ASSERT_EQ(io.readDataRow(12, row, -99.999f).kind, LineReadResult::Kind::Ok);
  trrw("S1001   ", 1001, SeriesLength, values, {}, {}, io.output(13), OutputKind::Increment);
  int rowsRead = 1;
  const AllocationScope scope;
  while (io.readDataRow(12, row, -99.999f).kind == LineReadResult::Kind::Ok) ++rowsRead;
  for (const OutputKind kind :
       {OutputKind::Increment, OutputKind::Index, OutputKind::Increment, OutputKind::Index}) {
    trrw(kind == OutputKind::Index ? "S1001 " : "S1001   ", 1001, SeriesLength, values, {}, {},
         io.output(13), kind);
  }
  const auto made = scope.made();
  EXPECT_EQ(rowsRead, rowCount);
  EXPECT_EQ(made.calls, 0u) << made.bytes << " bytes over " << rowsRead - 1
                            << " rows and four series";
  io.close(12);
  io.close(13);
}

// The allocations of one whole conversion of a table in the given format.
std::size_t allocationsOfRun(int columns, int rowCount, int format) {
  const ScratchDirectory scratch;
  writeFile("table.txt", columnFile(columns, rowCount, format == 2));
  std::istringstream consoleIn("table.txt\n" + std::to_string(columns) + "\n-99.999\n" +
                               std::to_string(format) + "\n1\n\n");
  NullBuffer nothing;
  std::ostream consoleOut(&nothing);
  std::ostream errorOut(&nothing);
  const AllocationScope scope;
  // The one-thread reader: threads, where a large table starts them, take memory of their own.
  const int status = runDialogue(consoleIn, consoleOut, errorOut, RowThreads::one());
  const auto made = scope.made();
  EXPECT_EQ(status, 0);
  EXPECT_GT(std::filesystem::file_size("table.txt_dec"), 0u);
  return made.calls;
}

TEST(HotPathAllocations, WholeRunAllocatesTheSameForAnyTableSize) {
  for (const int format : {1, 2}) {
    const std::size_t small = allocationsOfRun(10, 100, format);
    EXPECT_EQ(allocationsOfRun(10, 2000, format), small) << "more rows, format " << format;
    EXPECT_EQ(allocationsOfRun(200, 100, format), small) << "more columns, format " << format;
    EXPECT_EQ(allocationsOfRun(200, 2000, format), small) << "both, format " << format;
  }
}

// The allocations of one whole run of the command line on a table, its columns counted on the
// title line, with the decadal file beside the table, on a stream, or not written.
std::size_t allocationsOfCommandLine(int columns, int rowCount, const char* format,
                                     const char* output) {
  const ScratchDirectory scratch;
  writeFile("table.txt", columnFile(columns, rowCount, std::string_view(format) == "crn"));
  std::vector<const char*> argv{"ringfold", "-f", format};
  if (std::string_view(output) == "--check") {
    argv.push_back(output);
  } else if (*output != '\0') {
    argv.push_back("-o");
    argv.push_back(output);
  }
  argv.push_back("table.txt");
  NullBuffer nothing;
  std::ostream out(&nothing);
  std::ostream err(&nothing);
  const AllocationScope scope;
  // The one-thread reader, as for the dialogue above.
  const int status =
      runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, RowThreads::one());
  const auto made = scope.made();
  EXPECT_EQ(status, 0);
  return made.calls;
}

TEST(HotPathAllocations, CommandLineRunAllocatesTheSameForAnyTableSize) {
  for (const char* format : {"rwl", "crn"}) {
    for (const char* output : {"", "-", "--check"}) {
      const std::size_t small = allocationsOfCommandLine(10, 100, format, output);
      EXPECT_EQ(allocationsOfCommandLine(10, 2000, format, output), small)
          << "more rows, " << format << " " << output;
      EXPECT_EQ(allocationsOfCommandLine(200, 2000, format, output), small)
          << "more rows and columns, " << format << " " << output;
    }
  }
}

}  // namespace
}  // namespace ringfold
