#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "converter/column_table.h"
#include "converter/constants.h"
#include "converter/row_statistics.h"
#include "converter/worker_failure.h"
#include "textio/record_reader.h"

namespace ringfold {

// Reads data rows of the column file on several threads, one block of whole lines at a time:
// the block is cut into one slice of lines per thread, each thread reads its lines of plain
// cells straight into their rows of the table while the calling thread reads the bytes that
// follow the block, and the results are merged in file order. A line that a thread cannot take
// (one that is not a complete line of plain cells, a blank line included) ends what its thread
// stores for that pass; the rows before the earliest such line are the pass's rows, and the
// ordinary reader resumes from that line. So the table and its statistics come out as the
// one-thread reader leaves them; where it would refuse a line, the ordinary reader meets that
// line and refuses it.
class ThreadedRowReader {
 public:
  // Bytes of the column file read ahead for one pass.
  static constexpr std::size_t BlockBytes = std::size_t{4} << 20;
  // Bytes of the first pass: a small one, so that the threads start on the first rows soon
  // instead of waiting for a whole block to be read; each pass after it reads twice as many as
  // the one before, up to the block.
  static constexpr std::size_t FirstPassBytes = std::size_t{512} << 10;

  // `blockBytes` 0 stands for BlockBytes.
  // `fileBytes` is the column file's size (0 when unknown): after the first pass, the table's
  // memory for the rows the rest of the file will fill is touched by all threads at once, so
  // that no pass waits for one thread to take fresh memory from the system.
  ThreadedRowReader(int threads, int columnCount, float pad, std::size_t blockBytes = 0,
                    long long fileBytes = 0);
  ~ThreadedRowReader();
  ThreadedRowReader(const ThreadedRowReader&) = delete;
  ThreadedRowReader& operator=(const ThreadedRowReader&) = delete;

  struct Pass {
    int rows = 0;                // rows stored, from the first row given on
    std::uint64_t resumeAt = 0;  // the ordinary reader reads up to here before the next pass
    bool more = false;           // whether a further pass may take lines
  };

  // Reads rows `firstRow` (at most MaxSeriesLength) and on from the lines that follow in
  // `lines`, adding their statistics to `statistics`, which holds those of the rows before.
  Pass readRows(RecordReader& lines, ColumnTable& table, int firstRow, RowStatistics& statistics);

  // The last row that any pass wrote to, its rows or not (0 for none).
  int lastRowTouched() const { return lastRowTouched_; }

 private:
  struct Slice {
    const char* begin = nullptr;
    const char* end = nullptr;
    int firstRow = 0;
    int lines = 0;
    int taken = 0;               // lines read as rows, from the first on
    const char* stop = nullptr;  // the first line not taken, or `end`
    RowStatistics statistics;    // of the lines taken
  };

  void cutIntoSlices(const char* begin, const char* end, int firstRow);
  void readSlice(Slice& slice, ColumnTable& table) const;
  void readSlices(ColumnTable& table, RecordReader& lines);
  void startWorkers();
  void workOnSlice(std::size_t slice);
  void runPass(ColumnTable& table, bool touching);
  // Waits until every worker has done its part of the pass, then throws the exception a worker
  // met in it, if any.
  void waitForPass();
  void touchRowsAhead(ColumnTable& table, int fromRow, std::uint64_t bytesLeft, int rowsRead,
                      std::uint64_t bytesRead);
  void touchShare(std::size_t share) const;
  int mergeInFileOrder(RowStatistics& statistics) const;

  int threads_;
  std::size_t blockBytes_;
  std::size_t passBytes_;  // of the next pass
  long long fileBytes_;
  bool touchedAhead_ = false;
  bool bulkReserved_ = false;  // the reader's blocks made as large as a pass grows
  int columnCount_;
  float pad_;
  int lastRowTouched_ = 0;
  std::vector<Slice> slices_;
  // Worker k reads slice k in every pass; the threads are started at the first pass and wait
  // between passes. Slices without a worker (a thread that could not be started) are read by
  // the calling thread.
  std::vector<std::thread> workers_;
  bool workersStarted_ = false;
  std::mutex passLock_;
  std::condition_variable passReady_;
  std::condition_variable passDone_;
  std::uint64_t passNumber_ = 0;      // guarded by passLock_
  std::size_t slicesPending_ = 0;     // guarded by passLock_
  bool stopping_ = false;             // guarded by passLock_
  ColumnTable* passTable_ = nullptr;  // guarded by passLock_
  bool touching_ = false;             // guarded by passLock_: the pass touches memory
  char* touchBegin_ = nullptr;        // the memory that a touching pass touches
  char* touchEnd_ = nullptr;
  WorkerFailure workerFailure_;  // what a worker met in the pass, for the calling thread
};

}  // namespace ringfold
