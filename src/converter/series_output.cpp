#include "converter/series_output.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "converter/constants.h"
#include "decadal/scaled_integer.h"
#include "decadal/series_writer.h"
#include "textio/record_buffer.h"

namespace ringfold {

namespace {

// How many rows ahead the gathering of a column asks for the cells it will need.
constexpr std::size_t RowsAhead = 16;

// The buffers of one writer of series, reused for every column it writes (the depths made only
// for a table with depth columns).
struct SeriesBuffers {
  std::unique_ptr<float[]> values = std::make_unique<float[]>(MaxSeriesLength);
  std::unique_ptr<bool[]> missing = std::make_unique<bool[]>(MaxSeriesLength);
  std::unique_ptr<std::int32_t[]> depths;
};

// The sample depths of the series' rows from the column's depth column, checked as whole numbers
// from 1 to 999 beside the values (a pad cell's depth is never read).
std::span<const std::int32_t> gatherDepths(const ColumnTable& table, int j,
                                           const ColumnRange& range, SeriesBuffers& buffers) {
  const int depthColumn = table.depths.depthColumnOf(j);
  if (depthColumn == 0) return {};
  if (!buffers.depths) buffers.depths = std::make_unique<std::int32_t[]>(MaxSeriesLength);
  std::int32_t* const depths = buffers.depths.get();
  std::size_t count = 0;
  for (int i = range.firstRow; i <= range.lastRow; ++i, ++count) {
    depths[count] = truncateToInteger(table.value(depthColumn, i));
  }
  return {depths, count};
}

// Cuts value column j to its first and last value and writes it as one series; nothing for a
// column without a value. With the factor 1 the values go through unchanged, as the factor
// would leave them.
void writeColumnSeries(const ColumnTable& table, int j, const ColumnRange& range,
                       const RunSettings& settings, const MissingCells& missing,
                       SeriesBuffers& buffers, RecordSink& sink) {
  if (!range.found) return;
  float* const series = buffers.values.get();
  bool* const seriesMissing = buffers.missing.get();
  const float factor = settings.scalingFactor;
  int count = 0;
  // Down the column, each cell a row's width after the one before; the cells some rows ahead
  // are asked for early, since each lies in a cache line of its own.
  const float* cell = table.cellAddress(j, range.firstRow);
  const std::size_t stride = table.rowStride();
  const auto cells = static_cast<std::size_t>(range.rows());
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
  const std::span<const std::int32_t> depths =
      table.depths.any() ? gatherDepths(table, j, range, buffers) : std::span<const std::int32_t>();
  const SeriesFormat format =
      seriesFormat(range.firstYear, settings.outputKind, settings.precision);
  trrw(seriesIdentifier(format, table.title(j)), range.firstYear, range.length,
       std::span<const float>(series, filled), std::span<const bool>(seriesMissing, filled), depths,
       sink, settings.outputKind, settings.precision);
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
void writeSeriesOnThreads(const ColumnTable& table, const ColumnRanges& ranges,
                          const RunSettings& settings, const MissingCells& missing, int threads,
                          RecordSink& decadalFile) {
  const int columns = ranges.valueColumns();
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
          if (ranges[j].found) bytes += mostRecordBytes(ranges[j].rows());
        }
        chunk.records.reserve(bytes, bytes / 60);
        for (int j = firstColumn(k); j < firstColumn(k + 1); ++j) {
          writeColumnSeries(table, j, ranges[j], settings, missing, buffers, chunk.records);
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

}  // namespace

void writeAllSeries(const ColumnTable& table, const ColumnRanges& ranges,
                    const RunSettings& settings, const MissingCells& missing, int threads,
                    RecordSink& decadalFile) {
  if (threads > 1 && ranges.valueColumns() > 1) {
    writeSeriesOnThreads(table, ranges, settings, missing, threads, decadalFile);
    return;
  }
  // The series buffer and its missing marks, reused for every column.
  SeriesBuffers buffers;
  for (int j = 1; j <= ranges.valueColumns(); ++j) {
    writeColumnSeries(table, j, ranges[j], settings, missing, buffers, decadalFile);
  }
}

}  // namespace ringfold
