/*
 * Decides how many threads a column file gets, from a setting's text, the file's size and the core
 * count.
 */
#include "converter/row_threads.h"

#include <algorithm>
#include <thread>

namespace ringfold {

RowThreads RowThreads::fromText(std::string_view text) {
  int value = 0;
  // Two characters at most keep the value below 100, so it cannot overflow; "008" falls back to
  // the default.
  if (text.empty() || text.size() > 2) return {};
  for (const char c : text) {
    if (c < '0' || c > '9') return {};
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > SettableMaxCount) return {};
  return value == 1 ? one() : forced(value);
}

int RowThreads::threadsFor(long long fileBytes, unsigned cores) const {
  if (count == 1) return 1;
  if (count > 1) {
    if (anySize || fileBytes >= SmallestFileBytes) return count;
    return 1;
  }
  if (fileBytes < SmallestFileBytes) return 1;
  // Unknown cores, 0, are raised to 1; 16 cores give 8.
  return std::clamp(static_cast<int>(std::min<unsigned>(cores, MaxCount)), 1, MaxCount);
}

int RowThreads::threadsForFile(long long fileBytes) const {
  return threadsFor(fileBytes, std::thread::hardware_concurrency());
}

}  // namespace ringfold
