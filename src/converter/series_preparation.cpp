#include "converter/series_preparation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "converter/constants.h"
#include "converter/messages.h"
#include "converter/refusal.h"
#include "converter/repeated_identifier.h"
#include "decadal/scaled_integer.h"
#include "decadal/series_writer.h"
#include "textio/record_buffer.h"
#include "textio/record_layout.h"
#include "textio/single_precision.h"

namespace ringfold {

namespace {

constexpr float Margin = 0.1f;         // added beyond the smallest value by the shift
constexpr float RescaleFactor = 0.1f;  // one rescale pass
constexpr double RescaleLimit = 9.0;

constexpr LayoutStep ScaledValuesLine[] = {layout::blanks(1), layout::literal("Scaled values +"),
                                           layout::fixedField(10, 6)};

// A result above the limit asks for one more rescale pass. An infinite value never does: no
// number of passes would bring it down.
bool exceedsLimit(double result) {
  return result > RescaleLimit && std::isfinite(result);
}

// The three changes of a value, each formed in double precision and rounded to single.
double shiftedExactly(float v, float amount) {
  return static_cast<double>(v) + static_cast<double>(amount);
}
double rescaledExactly(float v) {
  return static_cast<double>(v) * static_cast<double>(RescaleFactor);
}
float scaledByFactor(float v, float factor) {
  return toSingle(static_cast<double>(v) * static_cast<double>(factor));
}

std::int32_t wrappingLength(std::int32_t firstYear, std::int32_t lastYear) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(lastYear) -
                                   static_cast<std::uint32_t>(firstYear) + 1u);
}

int valueColumnCount(const RunSettings& settings) {
  return settings.columnCount > 1 ? settings.columnCount - 1 : 0;
}

// Which cells hold no value. That is decided once, on the values as read (a cell equal to the
// pad value), so that a value that the shift or a rescale pass moves onto the pad value stays a
// value. Until the values change in place, the pad test on the table itself says it; the shift
// notes the pad cells first, one bit each.
class MissingCells {
 public:
  MissingCells(const ColumnTable& table, const RunSettings& settings)
      : table_(table), pad_(settings.padValue), width_(valueColumnCount(settings)) {}

  // True while the cells that are missing are those that hold the pad value.
  bool toldByValues() const { return !bits_; }

  bool operator()(int column, int row) const {
    if (!bits_) return table_.value(column, row) == pad_;
    const std::size_t at = position(column, row);
    return (bits_[at / 64] >> (at % 64) & 1u) != 0;
  }

  // Notes every pad cell of the table, before its values change.
  void noteBeforeChange() {
    const std::size_t cells = static_cast<std::size_t>(table_.rowCount) * width_;
    bits_ = std::make_unique<std::uint64_t[]>(cells / 64 + 1);
    for (int i = 1; i <= table_.rowCount; ++i) {
      for (int j = 1; j <= width_; ++j) {
        if (table_.value(j, i) != pad_) continue;
        const std::size_t at = position(j, i);
        bits_[at / 64] |= std::uint64_t{1} << (at % 64);
      }
    }
  }

 private:
  std::size_t position(int column, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(column - 1);
  }

  const ColumnTable& table_;
  float pad_;
  int width_;
  std::unique_ptr<std::uint64_t[]> bits_;
};

// Applies `change` to every value of the table that is not missing, in place; true when any
// result (in double precision, before rounding to single) exceeds the rescale limit.
template <class Change>
bool changeValues(ColumnTable& table, const RunSettings& settings, const MissingCells& missing,
                  Change change) {
  bool exceeded = false;
  const int width = valueColumnCount(settings);
  for (int i = 1; i <= table.rowCount; ++i) {
    for (int j = 1; j <= width; ++j) {
      if (missing(j, i)) continue;
      float& v = table.value(j, i);
      const double result = change(v);
      exceeded = exceeded || exceedsLimit(result);
      v = toSingle(result);
    }
  }
  return exceeded;
}

// What the values of the table went through before the factor: the shift and the number of
// rescale passes. Applied to a value as read, it gives the value the table now holds.
struct TableChange {
  bool shifted = false;
  float amount = 0.0f;
  int rescalePasses = 0;

  float apply(float asRead) const {
    if (!shifted) return asRead;
    float v = toSingle(shiftedExactly(asRead, amount));
    for (int pass = 0; pass < rescalePasses; ++pass) v = toSingle(rescaledExactly(v));
    return v;
  }
};

bool endsDecade(std::int64_t year) {
  return year % 10 == 0;
}

// The last record year of a series: the year after its last one when that starts a decade
// (the record of the stop value alone, or of fillers only), else the start of the last decade
// it reaches, or its first year.
std::int64_t lastRecordYear(const ColumnRange& range) {
  const std::int64_t first = range.firstYear;
  const std::int64_t after = std::int64_t{range.lastYear} + 1;
  if (endsDecade(after)) return after;
  const std::int64_t last = range.lastYear;
  const std::int64_t decade = last - ((last % 10) + 10) % 10;
  return decade > first ? decade : first;
}

bool yearFits(const SeriesFormat& format, std::int64_t year) {
  return year >= INT32_MIN && year <= INT32_MAX &&
         recordYearFits(format, static_cast<std::int32_t>(year));
}

// True when some field of the column's records might be asterisks, told from its smallest and
// largest value, its pad cells and its years alone: every change of the values keeps their
// order, so the changed extremes bound every changed value.
bool mayNotFit(const ColumnTable& table, int column, const ColumnRange& range,
               const SeriesFormat& format, const TableChange& change, const RunSettings& settings) {
  const ColumnTable::ColumnValues& values = table.valuesOf(column);
  if (std::isnan(values.largest)) return true;
  const float factor = settings.scalingFactor;
  if (!valueFits(format, scaledByFactor(change.apply(values.smallest), factor)) ||
      !valueFits(format, scaledByFactor(change.apply(values.largest), factor))) {
    return true;
  }
  const bool padCellsInside = values.count < range.lastRow - range.firstRow + 1;
  if (padCellsInside && !format.index && !valueFits(format, settings.padValue)) return true;
  return !yearFits(format, range.firstYear) || !yearFits(format, lastRecordYear(range));
}

// Goes through the column's records in year order and ends the run at the first field that
// would be asterisks: the year field of a record before its values.
void refuseFirstFieldThatDoesNotFit(IoSession& io, const ColumnTable& table, int column,
                                    const ColumnRange& range, const SeriesFormat& format,
                                    const MissingCells& missing, const RunSettings& settings) {
  const std::string_view title = table.title(column);
  const std::string_view kind = format.index ? "an index record" : "an increment record";
  std::int64_t year = range.firstYear;
  for (int i = range.firstRow; i <= range.lastRow; ++i, ++year) {
    if ((i == range.firstRow || endsDecade(year)) && !yearFits(format, year)) {
      refuse(io, yearDoesNotFitMessage(title, year));
    }
    float written = 0.0f;
    if (missing(column, i)) {
      if (format.index) continue;  // the filler always fits
      written = settings.padValue;
    } else {
      written = scaledByFactor(table.value(column, i), settings.scalingFactor);
    }
    if (!valueFits(format, written)) refuse(io, valueDoesNotFitMessage(title, year, written, kind));
  }
  if (endsDecade(year) && !yearFits(format, year)) refuse(io, yearDoesNotFitMessage(title, year));
}

void checkFieldsFit(IoSession& io, const ColumnTable& table, const RunSettings& settings,
                    const TableChange& change, const MissingCells& missing) {
  const OutputKind kind = settings.outputKind;
  for (int j = 1; j <= valueColumnCount(settings); ++j) {
    const ColumnRange range = findColumnRange(table, j);
    if (!range.found) continue;
    const SeriesFormat format = seriesFormat(range.firstYear, kind);
    if (mayNotFit(table, j, range, format, change, settings)) {
      refuseFirstFieldThatDoesNotFit(io, table, j, range, format, missing, settings);
    }
  }
}

// How many rows ahead the gathering of a column asks for the cells it will need.
constexpr std::size_t RowsAhead = 16;

// The buffers of one writer of series, reused for every column it writes.
struct SeriesBuffers {
  std::unique_ptr<float[]> values = std::make_unique<float[]>(MaxSeriesLength);
  std::unique_ptr<bool[]> missing = std::make_unique<bool[]>(MaxSeriesLength);
};

// Cuts value column j to its first and last value and writes it as one series; nothing for a
// column without a value. With the factor 1 the values go through unchanged, as the factor
// would leave them.
void writeColumnSeries(const ColumnTable& table, int j, const RunSettings& settings,
                       const MissingCells& missing, SeriesBuffers& buffers, RecordSink& sink) {
  const ColumnRange range = findColumnRange(table, j);
  if (!range.found) return;
  float* const series = buffers.values.get();
  bool* const seriesMissing = buffers.missing.get();
  const float factor = settings.scalingFactor;
  int count = 0;
  // Down the column, each cell a row's width after the one before; the cells some rows ahead
  // are asked for early, since each lies in a cache line of its own.
  const float* cell = table.cellAddress(j, range.firstRow);
  const std::size_t stride = table.rowStride();
  const int rows = range.lastRow - range.firstRow + 1;
  const auto cells = static_cast<std::size_t>(rows);
  const std::size_t early = cells > RowsAhead ? cells - RowsAhead : 0;
  if (factor == 1.0f && settings.outputKind == OutputKind::Increment) {
    // Increment records write a pad cell as the pad value: no missing marks are needed.
    for (std::size_t k = 0; k < cells; ++k, cell += stride) {
      if (k < early) __builtin_prefetch(cell + RowsAhead * stride);
      series[k] = *cell;
    }
    count = static_cast<int>(cells);
  } else if (factor == 1.0f && missing.toldByValues()) {
    const float pad = settings.padValue;
    for (std::size_t k = 0; k < cells; ++k, cell += stride) {
      if (k < early) __builtin_prefetch(cell + RowsAhead * stride);
      series[k] = *cell;
      seriesMissing[k] = *cell == pad;
    }
    count = static_cast<int>(cells);
  } else {
    for (int i = range.firstRow; i <= range.lastRow; ++i, ++count) {
      const float v = table.value(j, i);
      const bool isMissing = missing(j, i);
      series[static_cast<std::size_t>(count)] =
          isMissing || factor == 1.0f ? v : scaledByFactor(v, factor);
      seriesMissing[static_cast<std::size_t>(count)] = isMissing;
    }
  }
  const auto filled = static_cast<std::size_t>(count);
  trrw(table.title(j), range.firstYear, range.length, std::span<const float>(series, filled),
       std::span<const bool>(seriesMissing, filled), sink, settings.outputKind);
}

// The most bytes the records of a series of `length` years take: a record for each decade it
// reaches and one for the stop value, each at most as long as an index record.
std::size_t mostRecordBytes(std::int64_t length) {
  constexpr std::size_t LongestRecord = 6 + 6 + 7 * ValuesPerRecord + 2;
  return static_cast<std::size_t>(length / ValuesPerRecord + 2) * LongestRecord;
}

// The series of columns 1 to `columns` formatted on `threads` threads, in chunks of
// neighbouring columns that the threads take in column order, each into records held in memory
// (room for its longest records made before it starts, so a chunk's memory is never copied to
// grow; the memory of chunks already written is used again, so that little new memory is
// touched). This thread hands the chunks to the file in column order, each as soon as it and the
// chunks before it are done, so that the writing goes on while later chunks are being
// formatted. A failure of a chunk (memory for its records) is raised after the chunks before it
// are written; when no thread can be started, this one formats every chunk first. Every thread
// has ended before anything leaves this function.
void writeSeriesOnThreads(const ColumnTable& table, const RunSettings& settings,
                          const MissingCells& missing, int columns, int threads,
                          RecordSink& decadalFile) {
  constexpr int ChunksPerThread = 8;
  const auto chunkCount =
      static_cast<std::size_t>(std::min(columns, std::max(threads, 1) * ChunksPerThread));
  struct Chunk {
    RecordBuffer records;
    std::exception_ptr failure;
    bool done = false;  // guarded by `doneLock`
  };
  std::vector<Chunk> chunks(chunkCount);
  const auto firstColumn = [&](std::size_t chunk) {
    return static_cast<int>(chunk * static_cast<std::size_t>(columns) / chunkCount) + 1;
  };
  std::atomic<std::size_t> nextChunk{0};
  std::atomic<bool> abandoned{false};
  std::mutex doneLock;
  std::condition_variable chunkDone;
  std::vector<RecordBuffer> written;  // emptied, kept for later chunks; guarded by `doneLock`
  written.reserve(chunkCount);
  const auto formatChunks = [&] {
    SeriesBuffers buffers;
    for (;;) {
      const std::size_t k = nextChunk.fetch_add(1);
      if (k >= chunkCount || abandoned.load()) return;
      Chunk& chunk = chunks[k];
      {
        // The memory of a chunk already written, where there is one: it is in use already.
        const std::lock_guard<std::mutex> hold(doneLock);
        if (!written.empty()) {
          chunk.records = std::move(written.back());
          written.pop_back();
        }
      }
      try {
        std::size_t bytes = 0;
        for (int j = firstColumn(k); j < firstColumn(k + 1); ++j) {
          const ColumnRange range = findColumnRange(table, j);
          if (range.found) bytes += mostRecordBytes(range.lastRow - range.firstRow + 1);
        }
        chunk.records.reserve(bytes, bytes / 60);
        for (int j = firstColumn(k); j < firstColumn(k + 1); ++j) {
          writeColumnSeries(table, j, settings, missing, buffers, chunk.records);
        }
      } catch (...) {
        chunk.failure = std::current_exception();
      }
      {
        const std::lock_guard<std::mutex> hold(doneLock);
        chunk.done = true;
      }
      chunkDone.notify_one();
    }
  };

  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(threads));
  struct StopAndJoinAll {
    std::vector<std::thread>& threads;
    std::atomic<bool>& abandoned;
    ~StopAndJoinAll() {
      abandoned.store(true);
      for (std::thread& thread : threads) thread.join();
    }
  } const stopAndJoinAll{workers, abandoned};
  for (int t = 0; t < threads; ++t) {
    try {
      workers.emplace_back(formatChunks);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (workers.empty()) formatChunks();
  for (Chunk& chunk : chunks) {
    {
      std::unique_lock<std::mutex> hold(doneLock);
      chunkDone.wait(hold, [&chunk] { return chunk.done; });
    }
    if (chunk.failure) std::rethrow_exception(chunk.failure);
    chunk.records.handOn(decadalFile);
    const std::lock_guard<std::mutex> hold(doneLock);
    written.push_back(std::move(chunk.records));
  }
}

// The text without its trailing blanks.
std::string_view trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

}  // namespace

ColumnRange findColumnRange(const ColumnTable& table, int column) {
  ColumnRange range;
  const ColumnTable::ColumnValues& values = table.valuesOf(column);
  if (values.firstRow == 0) return range;
  range.found = true;
  range.firstRow = values.firstRow;
  range.lastRow = values.lastRow;
  range.firstYear = truncateToInteger(table.indexValue(range.firstRow));
  range.lastYear = truncateToInteger(table.indexValue(range.lastRow));
  range.length = wrappingLength(range.firstYear, range.lastYear);
  return range;
}

void checkColumnYears(IoSession& io, const ColumnTable& table, const RunSettings& settings) {
  // For each row i, how many of the rows 2 to i do not hold the year of the row before plus
  // one: a column's rows step by one when none of its rows after its first does.
  const auto wrongSteps = std::make_unique<std::int32_t[]>(
      static_cast<std::size_t>(table.rowCount > 0 ? table.rowCount : 0) + 1);
  std::int32_t count = 0;
  for (int i = 2; i <= table.rowCount; ++i) {
    const std::int64_t previous = truncateToInteger(table.indexValue(i - 1));
    if (truncateToInteger(table.indexValue(i)) != previous + 1) ++count;
    wrongSteps[static_cast<std::size_t>(i)] = count;
  }
  for (int j = 1; j <= valueColumnCount(settings); ++j) {
    const ColumnRange range = findColumnRange(table, j);
    if (!range.found) continue;
    if (wrongSteps[static_cast<std::size_t>(range.lastRow)] !=
        wrongSteps[static_cast<std::size_t>(range.firstRow)]) {
      refuse(io, yearsDoNotStepMessage(table.title(j)));
    }
  }
}

void checkSeriesIdentifiers(IoSession& io, const ColumnTable& table, const RunSettings& settings) {
  // The identifier of each column that gives a series, without trailing blanks; empty for a
  // column that gives none.
  struct Written {
    std::array<char, TitleLength> chars;
    std::size_t length;
  };
  std::array<Written, MaxColumns> written{};
  const OutputKind kind = settings.outputKind;
  const int columns = valueColumnCount(settings);
  for (int j = 1; j <= columns; ++j) {
    const ColumnRange range = findColumnRange(table, j);
    if (!range.found) continue;
    const std::string identifier =
        seriesIdentifier(seriesFormat(range.firstYear, kind), table.title(j));
    const std::string_view kept = trimmed(identifier);
    Written& each = written[static_cast<std::size_t>(j - 1)];
    each.length = kept.copy(each.chars.data(), each.chars.size());
  }
  // The first column that repeats the identifier of an earlier one ends the run, as the check
  // of the title line does.
  std::array<std::string_view, MaxColumns> views{};
  for (int j = 1; j <= columns; ++j) {
    const Written& each = written[static_cast<std::size_t>(j - 1)];
    views[static_cast<std::size_t>(j - 1)] = std::string_view(each.chars.data(), each.length);
  }
  const std::span<const std::string_view> listed(views.data(),
                                                 static_cast<std::size_t>(std::max(columns, 0)));
  if (const auto repeated = firstRepeatedIdentifier(listed)) {
    // Columns are counted with the year column as column 1.
    refuse(io, sameTitleMessage(static_cast<int>(repeated->first) + 2,
                                static_cast<int>(repeated->repeat) + 2, listed[repeated->repeat]));
  }
}

ShiftResult prepareAndWriteSeries(IoSession& io, ColumnTable& table, const RunSettings& settings,
                                  RecordSink& decadalFile, const ShiftQuestion& askToShift,
                                  int threads) {
  checkColumnYears(io, table, settings);
  checkSeriesIdentifiers(io, table, settings);

  ShiftResult shift;
  if (table.smallestValue < 0.0f) {
    shift.shiftAnswer = askToShift(table.smallestValue);
  }
  MissingCells missing(table, settings);
  TableChange change;
  if (shift.shiftAnswer) {
    shift.shiftAmount =
        toSingle(std::fabs(static_cast<double>(table.smallestValue)) + static_cast<double>(Margin));
    change.shifted = true;
    change.amount = shift.shiftAmount;
    missing.noteBeforeChange();
    const float amount = shift.shiftAmount;
    bool rescale = changeValues(table, settings, missing,
                                [amount](float v) { return shiftedExactly(v, amount); });
    while (rescale) {
      ++change.rescalePasses;
      rescale = changeValues(table, settings, missing, rescaledExactly);
    }
  }
  checkFieldsFit(io, table, settings, change, missing);

  if (shift.shiftAnswer) {
    writeLayout(decadalFile, ScaledValuesLine, {OutputValue::of(shift.shiftAmount)});
  }
  const int columns = valueColumnCount(settings);
  if (threads > 1 && columns > 1) {
    writeSeriesOnThreads(table, settings, missing, columns, threads, decadalFile);
    return shift;
  }
  // The series buffer and its missing marks, reused for every column.
  SeriesBuffers buffers;
  for (int j = 1; j <= columns; ++j) {
    writeColumnSeries(table, j, settings, missing, buffers, decadalFile);
  }
  return shift;
}

}  // namespace ringfold
