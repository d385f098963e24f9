#include "converter/threaded_row_reader.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <system_error>
#include <thread>

#include "textio/free_form_read.h"

namespace ringfold {

namespace {

const char* afterNextLineFeed(const char* from, const char* end) {
  const auto* feed =
      static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
  return feed == nullptr ? end : feed + 1;
}

// Lines are long and few: one search per line feed is faster than a look at every byte.
int countLineFeeds(const char* from, const char* end) {
  int count = 0;
  while ((from = static_cast<const char*>(
              std::memchr(from, '\n', static_cast<std::size_t>(end - from)))) != nullptr) {
    ++count;
    ++from;
  }
  return count;
}

}  // namespace

ThreadedRowReader::ThreadedRowReader(int threads, int columnCount, float pad,
                                     std::size_t blockBytes, long long fileBytes)
    : threads_(std::max(threads, 1)),
      blockBytes_(blockBytes == 0 ? BlockBytes : blockBytes),
      passBytes_(std::min(blockBytes_, FirstPassBytes)),
      fileBytes_(fileBytes),
      columnCount_(std::clamp(columnCount, 1, MaxColumns)),
      pad_(pad),
      slices_(static_cast<std::size_t>(threads_)) {
  workers_.reserve(slices_.size());
}

// Slices of about equal size, each ending after a line feed, with their lines counted; no slice
// reaches beyond the table's last row, so nothing beyond it is ever stored.
void ThreadedRowReader::cutIntoSlices(const char* begin, const char* end, int firstRow) {
  const auto bytes = static_cast<std::size_t>(end - begin);
  int rowsLeft = MaxSeriesLength - firstRow + 1;
  const char* start = begin;
  int row = firstRow;
  for (std::size_t s = 0; s < slices_.size(); ++s) {
    Slice& slice = slices_[s];
    const char* target = begin + bytes * (s + 1) / slices_.size();
    const char* sliceEnd = target <= start ? start : afterNextLineFeed(target - 1, end);
    if (s + 1 == slices_.size()) sliceEnd = end;
    int lines = countLineFeeds(start, sliceEnd);
    if (lines > rowsLeft) {
      lines = rowsLeft;
      sliceEnd = start;
      for (int k = 0; k < lines; ++k) sliceEnd = afterNextLineFeed(sliceEnd, end);
    }
    slice.begin = start;
    slice.end = sliceEnd;
    slice.firstRow = row;
    slice.lines = lines;
    rowsLeft -= lines;
    row += lines;
    start = sliceEnd;
  }
}

// Runs on a thread of its own: touches only its slice and its rows of the table.
void ThreadedRowReader::readSlice(Slice& slice, ColumnTable& table) const {
  slice.statistics.reset(columnCount_ - 1);
  const char* p = slice.begin;
  int taken = 0;
  for (; taken < slice.lines; ++taken) {
    const char* const next = afterNextLineFeed(p, slice.end);
    const char* lineEnd = next - 1;  // the line feed
    if (lineEnd != p && lineEnd[-1] == '\r') --lineEnd;
    const int row = slice.firstRow + taken;
    const std::span<float> cells = table.row(row);
    if (!readPlainRow(std::string_view(p, static_cast<std::size_t>(lineEnd - p)), cells, pad_))
      break;
    slice.statistics.note(cells.subspan(1), pad_, row);
    p = next;
  }
  slice.taken = taken;
  slice.stop = p;
}

ThreadedRowReader::~ThreadedRowReader() {
  {
    const std::lock_guard<std::mutex> hold(passLock_);
    stopping_ = true;
  }
  passReady_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

// One thread for each slice, started once and kept for every pass: starting threads for each
// pass costs more than a pass of a small block takes. A thread that cannot be started leaves
// its slice, and those after it, to the calling thread.
void ThreadedRowReader::startWorkers() {
  workersStarted_ = true;
  for (std::size_t k = 0; k < slices_.size(); ++k) {
    try {
      workers_.emplace_back([this, k] { workOnSlice(k); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

// A worker: waits for a pass, reads its slice into the pass's table (or touches its share of
// the memory), tells that it is done.
void ThreadedRowReader::workOnSlice(std::size_t slice) {
  std::uint64_t lastPass = 0;
  for (;;) {
    ColumnTable* table = nullptr;
    bool touching = false;
    {
      std::unique_lock<std::mutex> hold(passLock_);
      passReady_.wait(hold, [&] { return stopping_ || passNumber_ != lastPass; });
      if (stopping_) return;
      lastPass = passNumber_;
      table = passTable_;
      touching = touching_;
    }
    // An exception ends the worker's part of the pass, never its thread: the calling thread
    // throws it once the pass is over.
    workerFailure_.run([&] {
      if (touching) {
        touchShare(slice);
      } else {
        readSlice(slices_[slice], *table);
      }
    });
    {
      const std::lock_guard<std::mutex> hold(passLock_);
      --slicesPending_;
    }
    passDone_.notify_one();
  }
}

// Starts a pass on every worker.
void ThreadedRowReader::runPass(ColumnTable& table, bool touching) {
  {
    const std::lock_guard<std::mutex> hold(passLock_);
    passTable_ = &table;
    touching_ = touching;
    slicesPending_ = workers_.size();
    ++passNumber_;
  }
  passReady_.notify_all();
}

void ThreadedRowReader::waitForPass() {
  {
    std::unique_lock<std::mutex> hold(passLock_);
    passDone_.wait(hold, [this] { return slicesPending_ == 0; });
  }
  workerFailure_.rethrowIfAny();
}

// Writes a zero into the first cell of every page of the worker's share of the memory to touch:
// the cells there were never written and are zero, so only the system's work of making the
// pages changes hands.
void ThreadedRowReader::touchShare(std::size_t share) const {
  constexpr std::size_t PageBytes = 4096;
  const auto bytes = static_cast<std::size_t>(touchEnd_ - touchBegin_);
  const std::size_t shares = workers_.size();
  char* const from = touchBegin_ + bytes * share / shares / PageBytes * PageBytes;
  char* const to = touchBegin_ + bytes * (share + 1) / shares / PageBytes * PageBytes;
  for (char* page = from; page < to; page += PageBytes) {
    const float zero = 0.0f;
    std::memcpy(page, &zero, sizeof zero);
  }
}

// The rows that the rest of the file holds, told from the bytes per row so far (with a margin),
// from row `fromRow` on: their memory touched by all the workers at once. Nothing any pass has
// written lies there.
void ThreadedRowReader::touchRowsAhead(ColumnTable& table, int fromRow, std::uint64_t bytesLeft,
                                       int rowsRead, std::uint64_t bytesRead) {
  touchedAhead_ = true;
  if (workers_.size() < 2 || rowsRead < 1 || bytesRead == 0 || fromRow > MaxSeriesLength) return;
  const std::uint64_t bytesPerRow =
      std::max<std::uint64_t>(bytesRead / static_cast<std::uint64_t>(rowsRead), 1);
  const std::uint64_t rowsLeft = bytesLeft / bytesPerRow;
  const auto lastRow = static_cast<int>(std::min<std::uint64_t>(
      MaxSeriesLength, static_cast<std::uint64_t>(fromRow) + rowsLeft + rowsLeft / 32));
  const int firstRow = std::max(fromRow, lastRowTouched_ + 1);
  if (lastRow <= firstRow) return;
  const std::span<float> last = table.row(lastRow);
  touchBegin_ = reinterpret_cast<char*>(table.row(firstRow).data());
  touchEnd_ = reinterpret_cast<char*>(last.data() + last.size());
  runPass(table, true);
  waitForPass();
}

// Every slice on a thread of its own, while this thread reads the bytes that follow the block;
// the slices without a thread are read by this one, after that read. The pass ends only when
// every thread has read its slice, whatever failed on this thread or another: this thread's
// failure is thrown first, then a worker's.
void ThreadedRowReader::readSlices(ColumnTable& table, RecordReader& lines) {
  if (!workersStarted_) startWorkers();
  runPass(table, false);
  std::exception_ptr failure;
  try {
    lines.readBeyond(passBytes_);
    for (std::size_t s = workers_.size(); s < slices_.size(); ++s) readSlice(slices_[s], table);
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    waitForPass();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  if (failure) std::rethrow_exception(failure);
}

// Takes the slices' rows in file order up to the first line a slice did not take.
int ThreadedRowReader::mergeInFileOrder(RowStatistics& statistics) const {
  int rows = 0;
  for (const Slice& slice : slices_) {
    if (slice.taken > 0) statistics.append(slice.statistics);
    rows += slice.taken;
    if (slice.taken < slice.lines) break;
  }
  return rows;
}

ThreadedRowReader::Pass ThreadedRowReader::readRows(RecordReader& lines, ColumnTable& table,
                                                    int firstRow, RowStatistics& statistics) {
  if (!bulkReserved_) {
    lines.reserveBulk(blockBytes_);
    bulkReserved_ = true;
  }
  const std::uint64_t start = lines.position();
  const std::string_view block = lines.readAhead(passBytes_);
  passBytes_ = std::min(blockBytes_, 2 * passBytes_);
  const bool ended = lines.sourceEnded();
  const std::size_t lastFeed = block.rfind('\n');
  if (lastFeed == std::string_view::npos) {
    // No whole line in the block: the ordinary reader takes the line that runs beyond it.
    return {0, start + block.size(), !ended};
  }
  const std::size_t whole = lastFeed + 1;
  cutIntoSlices(block.data(), block.data() + whole, firstRow);
  readSlices(table, lines);
  for (const Slice& slice : slices_) {
    if (slice.lines > 0) {
      const int lastTouched = slice.firstRow + std::min(slice.taken, slice.lines - 1);
      lastRowTouched_ = std::max(lastRowTouched_, lastTouched);
    }
  }
  const int rows = mergeInFileOrder(statistics);

  Pass pass;
  pass.rows = rows;
  const Slice* stopped = nullptr;
  for (const Slice& slice : slices_) {
    if (slice.taken < slice.lines) {
      stopped = &slice;
      break;
    }
  }
  const char* const taken = stopped != nullptr ? stopped->stop : slices_.back().end;
  lines.passOver(static_cast<std::size_t>(taken - block.data()), rows);
  const bool rowsLeft = firstRow + rows <= MaxSeriesLength;
  if (stopped != nullptr) {
    pass.resumeAt = start + whole;
    pass.more = rowsLeft;
  } else {
    pass.resumeAt = lines.position();
    pass.more = rowsLeft && !ended && slices_.back().end == block.data() + whole;
  }
  const auto consumed = static_cast<long long>(lines.position());
  if (!touchedAhead_ && pass.more && stopped == nullptr && fileBytes_ > consumed) {
    touchRowsAhead(table, firstRow + rows, static_cast<std::uint64_t>(fileBytes_ - consumed), rows,
                   static_cast<std::uint64_t>(taken - block.data()));
  }
  return pass;
}

}  // namespace ringfold
