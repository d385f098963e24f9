#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ringfold {

// How many threads read the data rows of a column file and format its series. By default as many as
// the machine has cores, at most MaxCount, and only for a column file large enough to gain from
// them; a count of 1 keeps to the one-thread reader; a count set above 1 takes that many threads
// for a file of any size (for tests and measurements).
struct RowThreads {
  static constexpr int MaxCount = 8;
  static constexpr int SettableMaxCount = 64;
  // The smallest column file that threads take: starting and ending them, and the memory they
  // take, cost a few milliseconds whatever the size, which below about 3 MB is as much as they
  // gain (the measurements are in bench/README.md), so that small tables stay as fast as on one
  // thread.
  static constexpr long long SmallestFileBytes = 3LL << 20;

  int count = 0;  // 0: chosen by the machine and the file's size
  bool anySize = false;
  std::size_t blockBytes = 0;  // bytes read ahead for one pass of the threads; 0: the usual

  static RowThreads one() { return {1, false, 0}; }
  static RowThreads forced(int threads, std::size_t blockBytes = 0) {
    return {threads, true, blockBytes};
  }

  // The setting as written in the environment variable RINGFOLD_THREADS: a whole number from 1
  // to SettableMaxCount; anything else (or nothing) leaves the default.
  static RowThreads fromText(std::string_view text);

  // The threads for a column file of `fileBytes` (0 when its size is unknown), given the
  // machine's `cores` (0 when unknown).
  int threadsFor(long long fileBytes, unsigned cores) const;
  // The same with this machine's cores: the one count of the threads of a table.
  int threadsForFile(long long fileBytes) const;
};

}  // namespace ringfold
