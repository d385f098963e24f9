// Micro-benchmarks of the hot pieces of a conversion: cutting and reading one data row, the
// conversion of one real token, the two decadal record writes, the writing of a whole series
// and the reading of a whole full-size column file, on one thread and on row threads.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "converter/column_file_reader.h"
#include "converter/column_table.h"
#include "converter/constants.h"
#include "converter/row_statistics.h"
#include "converter/row_threads.h"
#include "converter/run_settings.h"
#include "decadal/decadal_records.h"
#include "decadal/series_writer.h"
#include "textio/free_form_read.h"
#include "textio/io_session.h"
#include "textio/output_fields.h"
#include "textio/record_reader.h"
#include "textio/record_sink.h"
#include "textio/value_conversions.h"

namespace {

using ringfold::ReadOutcome;
using ringfold::RecordReader;

constexpr int RowReals = 500;  // the year and 499 series: a row of the full-size table
constexpr int SeriesLength = 8000;

// A small deterministic generator, so every run measures the same bytes.
class Lcg {
 public:
  double next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 53);
  }

 private:
  std::uint64_t state_ = 19671971;
};

// A ring width between 0.05 and 4.0 with 4 decimals, one in ten with 3; the pad value in about
// one cell of five, as in the wide benchmark tables.
std::string cellText(Lcg& random) {
  if (random.next() < 0.2) return "-99.999";
  const double width = 0.05 + 3.95 * random.next();
  char text[16];
  std::snprintf(text, sizeof text, random.next() < 0.1 ? "%.3f" : "%.4f", width);
  return text;
}

// One data row: the year, then RowReals - 1 cells, tab separated, line feed at the end.
std::string dataRow() {
  Lcg random;
  std::string row = "1001";
  for (int k = 1; k < RowReals; ++k) {
    row += '\t';
    row += cellText(random);
  }
  row += '\n';
  return row;
}

// Serves the same prepared bytes again and again, in blocks that cut the line anywhere.
class RepeatingSource final : public ringfold::ByteSource {
 public:
  explicit RepeatingSource(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t readBlock(char* buffer, std::size_t capacity) override {
    std::size_t filled = 0;
    while (filled < capacity) {
      const std::size_t n = std::min(capacity - filled, bytes_.size() - pos_);
      std::memcpy(buffer + filled, bytes_.data() + pos_, n);
      filled += n;
      pos_ = (pos_ + n) % bytes_.size();
    }
    return filled;
  }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// Takes every record and throws it away, keeping the compiler from dropping the work.
class DiscardingSink final : public ringfold::RecordSink {
 public:
  void deliverRecord(std::string_view chars, bool endRecord) override {
    benchmark::DoNotOptimize(chars.data());
    benchmark::DoNotOptimize(endRecord);
    bytes_ += chars.size();
  }
  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
};

// Series values as the writer receives them: ring widths, a few missing rings as the pad.
std::vector<float> seriesValues() {
  Lcg random;
  std::vector<float> values(SeriesLength);
  std::generate(values.begin(), values.end(), [&random] {
    return random.next() < 0.01 ? -99.999f : static_cast<float>(0.05 + 3.95 * random.next());
  });
  return values;
}

void cutDataRow(benchmark::State& state) {
  const std::string row = dataRow();
  RepeatingSource source(row);
  RecordReader reader(source);
  while (state.KeepRunning()) {
    reader.nextLine();
    benchmark::DoNotOptimize(reader.line().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * row.size()));
}
BENCHMARK(cutDataRow);

void readDataRow(benchmark::State& state) {
  const std::string row = dataRow();
  RepeatingSource source(row);
  RecordReader reader(source);
  std::array<float, RowReals> reals{};
  while (state.KeepRunning()) {
    if (ringfold::readDataRow(reader, reals, -99.999f).kind != ringfold::LineReadResult::Kind::Ok) {
      state.SkipWithError("the row did not read");
      break;
    }
    benchmark::DoNotOptimize(reals.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * row.size()));
  state.SetItemsProcessed(state.iterations() * RowReals);
}
BENCHMARK(readDataRow);

// The one-pass shortcut alone, over a line already cut: what a row-reading thread does per line.
void readPlainRow(benchmark::State& state) {
  std::string row = dataRow();
  row.pop_back();
  std::array<float, RowReals> reals{};
  while (state.KeepRunning()) {
    if (!ringfold::readPlainRow(row, reals, -99.999f)) {
      state.SkipWithError("the row did not read");
      break;
    }
    benchmark::DoNotOptimize(reals.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * row.size()));
  state.SetItemsProcessed(state.iterations() * RowReals);
}
BENCHMARK(readPlainRow);

// The statistics of one row of 499 values: smallest value, value rows, counts and extremes.
void noteRowStatistics(benchmark::State& state) {
  std::string row = dataRow();
  row.pop_back();
  std::array<float, RowReals> reals{};
  ringfold::readPlainRow(row, reals, -99.999f);
  ringfold::RowStatistics statistics;
  statistics.reset(RowReals - 1);
  std::int32_t rowNumber = 0;
  while (state.KeepRunning()) {
    statistics.note(std::span<const float>(reals).subspan(1), -99.999f, ++rowNumber);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (RowReals - 1));
}
BENCHMARK(noteRowStatistics);

void convertReal(benchmark::State& state) {
  constexpr std::array<std::string_view, 8> tokens{"2.0520", "0.0513", "-99.999", "1001",
                                                   "3.981",  "1.3000", "0.8734",  "12.5"};
  while (state.KeepRunning()) {
    for (std::string_view token : tokens) {
      float value = 0.0f;
      benchmark::DoNotOptimize(ringfold::convertReal(token, value));
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tokens.size()));
}
BENCHMARK(convertReal);

void writeIncrementRecord(benchmark::State& state) {
  DiscardingSink sink;
  constexpr std::array<std::int32_t, ringfold::ValuesPerRecord> fields{
      2052, 1849, 1687, 1300, 1178, 1340, 1920, 1741, 1541, 1091};
  const ringfold::RecordVariant variant = ringfold::incrementVariant(1010);
  const std::array<char, 8> identifier = ringfold::incrementIdentifier("S0001   ");
  while (state.KeepRunning()) {
    ringfold::writeIncrementRecord(sink, identifier, variant, 1010, fields);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(sink.bytes()));
}
BENCHMARK(writeIncrementRecord);

void writeIndexRecord(benchmark::State& state) {
  DiscardingSink sink;
  std::array<ringfold::IndexPair, ringfold::ValuesPerRecord> pairs{};
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    pairs[k] = {static_cast<std::int32_t>(850 + 37 * k), 1};
  }
  const ringfold::RecordVariant variant = ringfold::indexVariant(1010);
  const std::array<char, 8> identifier =
      ringfold::indexIdentifier("S0001   ", variant.identifierWidth);
  while (state.KeepRunning()) {
    ringfold::writeIndexRecord(sink, identifier, variant, 1010, pairs);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(sink.bytes()));
}
BENCHMARK(writeIndexRecord);

// The value fields of increment records (6 columns) from ring widths in thousandths: through
// the general integer writing (argument 0) and the table of right-justified fields (argument 1).
void putValueFields(benchmark::State& state) {
  Lcg random;
  std::vector<std::int32_t> values(4096);
  std::generate(values.begin(), values.end(),
                [&random] { return static_cast<std::int32_t>(50 + 3950 * random.next()); });
  const bool quickly = state.range(0) == 1;
  std::array<char, ringfold::IncrementValueWidth * 4096 + 8> out{};
  while (state.KeepRunning()) {
    char* at = out.data();
    for (const std::int32_t value : values) {
      at = quickly ? ringfold::putIntegerQuickly(at, value, ringfold::IncrementValueWidth)
                   : ringfold::putInteger(at, value, ringfold::IncrementValueWidth);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
  state.SetLabel(quickly ? "table" : "general");
}
BENCHMARK(putValueFields)->Arg(0)->Arg(1);

// A whole 8000-year series; the argument is the format (1 increment, 2 index).
void writeSeries(benchmark::State& state) {
  const std::vector<float> values = seriesValues();
  const ringfold::OutputKind kind =
      state.range(0) == 2 ? ringfold::OutputKind::Index : ringfold::OutputKind::Increment;
  const std::string identifier =
      ringfold::seriesIdentifier(ringfold::seriesFormat(1001, kind), "S0001   ");
  DiscardingSink sink;
  while (state.KeepRunning()) {
    ringfold::trrw(identifier, 1001, SeriesLength, values, {}, {}, sink, kind);
  }
  state.SetItemsProcessed(state.iterations() * SeriesLength);
  state.SetBytesProcessed(static_cast<std::int64_t>(sink.bytes()));
  state.SetLabel(kind == ringfold::OutputKind::Index ? "index records" : "increment records");
}
BENCHMARK(writeSeries)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A full-size column file (the title line, then SeriesLength rows of RowReals columns), written
// once into the temporary directory and removed at the end of the process.
class FullSizeColumnFile {
 public:
  FullSizeColumnFile()
      : path_(std::filesystem::temp_directory_path() /
              ("ringfold_bench_columns_" + std::to_string(::getpid()) + ".txt")) {
    Lcg random;
    std::string text = "Year";
    for (int k = 1; k < RowReals; ++k) {
      char title[8];
      std::snprintf(title, sizeof title, "\tS%04d", k);
      text += title;
    }
    text += '\n';
    for (int year = 1001; year < 1001 + SeriesLength; ++year) {
      text += std::to_string(year);
      for (int k = 1; k < RowReals; ++k) {
        text += '\t';
        text += cellText(random);
      }
      text += '\n';
    }
    std::ofstream(path_, std::ios::binary) << text;
    bytes_ = text.size();
  }
  ~FullSizeColumnFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  FullSizeColumnFile(const FullSizeColumnFile&) = delete;
  FullSizeColumnFile& operator=(const FullSizeColumnFile&) = delete;

  std::string name() const { return path_.string(); }
  std::size_t bytes() const { return bytes_; }

 private:
  std::filesystem::path path_;
  std::size_t bytes_ = 0;
};

// The whole column file read into the table; the argument is the row threads (1: one thread).
// Wall time, since the work is spread over threads.
void readColumnFile(benchmark::State& state) {
  static const FullSizeColumnFile file;
  const auto threads = static_cast<int>(state.range(0));
  const ringfold::RowThreads rowThreads =
      threads == 1 ? ringfold::RowThreads::one() : ringfold::RowThreads::forced(threads);
  const auto table = std::make_unique<ringfold::ColumnTable>();
  ringfold::RunSettings settings;
  settings.columnCount = RowReals;
  settings.padValue = -99.999f;
  std::istringstream consoleIn;
  std::ostringstream consoleOut;
  std::ostringstream errorOut;
  while (state.KeepRunning()) {
    ringfold::IoSession io(consoleIn, consoleOut, errorOut);
    const int status = io.run([&](ringfold::IoSession& session) {
      session.openForReading(ringfold::ColumnFileUnit, file.name());
      ringfold::readColumnFile(session, settings, *table, rowThreads);
    });
    if (status != 0 || table->rowCount != SeriesLength) {
      state.SkipWithError("the column file was not read whole");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes()));
}
BENCHMARK(readColumnFile)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
