#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ringfold {

// The files that converting one table of a batch reads and writes.
struct TableFiles {
  std::string reads;
  std::string writes;  // empty when the table writes no file
};

// For each table of a batch, the earlier tables that it must wait for, so that converting
// several at once reads and writes every file as converting them one after another does: a
// table that reads or writes a file that an earlier table writes, or writes a file that an
// earlier table reads, starts once that table has finished.
struct TableWaits {
  std::vector<std::size_t> tables;
  bool allBefore = false;  // where the system cannot tell which files a name reaches
};
std::vector<TableWaits> tableWaits(const std::vector<TableFiles>& files);

// How far a batch run on several threads has come.
struct BatchProgress {
  std::size_t inOrder = 0;       // tables 0 to inOrder - 1 have all finished
  std::size_t finished = 0;      // tables finished in all
  std::size_t lastFinished = 0;  // the table that finished last (when finished > 0)
};

// Runs convert(k) for every table k of `waits` on up to `jobs` threads of its own, in table
// order as far as the waits allow. `shown` runs on the calling thread once before any table
// starts, then each time tables have finished, until all have. An exception of `convert` (or of
// `shown`) starts no further table and is thrown on the calling thread once every thread has
// ended. False, with nothing run or shown, when not one thread could be started.
bool runTableJobs(const std::vector<TableWaits>& waits, int jobs,
                  const std::function<void(std::size_t)>& convert,
                  const std::function<void(const BatchProgress&)>& shown);

// The tables converted at once, from the `jobs` asked for, so that they and their row threads
// (`rowThreadsPerTable` each) take no more threads than the machine's `cores`: at least one table,
// at most `jobs`. Unknown cores (0) allow one table.
int jobsWithinCores(int jobs, int rowThreadsPerTable, unsigned cores);

}  // namespace ringfold
