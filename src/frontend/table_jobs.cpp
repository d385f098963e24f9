#include "frontend/table_jobs.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "converter/worker_failure.h"
#include "platform/os_staging.h"

namespace ringfold {

namespace {

// What the tables so far have done to one file: the last that wrote it, and those that read it
// since.
struct FileUse {
  std::optional<std::size_t> lastWriter;
  std::vector<std::size_t> readersSince;
};

class FileUses {
 public:
  // Notes that table `k` reads (or writes) the file of `name`, and adds to `waits` the earlier
  // tables that it must wait for. False when the system cannot tell where the name leads.
  bool note(const std::string& name, std::size_t k, bool writes, std::vector<std::size_t>& waits) {
    const os::FilePlace place = os::placeOf(name);
    if (place.path.empty()) return false;
    // A table waits for one table at most once, however many names lead to the same file.
    std::vector<std::size_t> found;
    for (const std::string& key : {"path " + place.path, "file " + place.identity}) {
      if (key == "file ") continue;
      FileUse& use = uses_[key];
      if (use.lastWriter) found.push_back(*use.lastWriter);
      if (writes) {
        found.insert(found.end(), use.readersSince.begin(), use.readersSince.end());
        use.lastWriter = k;
        use.readersSince.clear();
      } else {
        use.readersSince.push_back(k);
      }
    }
    for (const std::size_t table : found) {
      if (table != k && std::find(waits.begin(), waits.end(), table) == waits.end()) {
        waits.push_back(table);
      }
    }
    return true;
  }

 private:
  std::map<std::string, FileUse> uses_;
};

}  // namespace

std::vector<TableWaits> tableWaits(const std::vector<TableFiles>& files) {
  std::vector<TableWaits> waits(files.size());
  FileUses uses;
  // Tables after one whose files cannot be told apart wait for it (and so for all before it).
  std::optional<std::size_t> lastUnknown;
  for (std::size_t k = 0; k < files.size(); ++k) {
    TableWaits& wait = waits[k];
    bool known = uses.note(files[k].reads, k, false, wait.tables);
    if (!files[k].writes.empty()) {
      known = uses.note(files[k].writes, k, true, wait.tables) && known;
    }
    if (!known) {
      wait.allBefore = true;
      lastUnknown = k;
    } else if (lastUnknown && std::find(wait.tables.begin(), wait.tables.end(), *lastUnknown) ==
                                  wait.tables.end()) {
      wait.tables.push_back(*lastUnknown);
    }
  }
  return waits;
}

namespace {

class Batch {
 public:
  Batch(const std::vector<TableWaits>& waits, const std::function<void(std::size_t)>& convert)
      : waits_(waits), convert_(convert), finished_(waits.size(), false) {}

  // The part of each thread: takes the next table, waits for the tables it must follow,
  // converts it, and tells the calling thread. An exception of a conversion is handed to the
  // calling thread, and no table starts after it.
  void work() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return started_; });
    while (next_ < waits_.size() && !failed_) {
      const std::size_t k = next_++;
      changed_.wait(lock, [&] { return failed_ || mayStart(k); });
      if (failed_) break;
      lock.unlock();
      failure_.run([&] { convert_(k); });
      lock.lock();
      if (failure_.any()) {
        failed_ = true;
        changed_.notify_all();
        break;
      }
      finished_[k] = true;
      ++progress_.finished;
      progress_.lastFinished = k;
      while (progress_.inOrder < finished_.size() && finished_[progress_.inOrder]) {
        ++progress_.inOrder;
      }
      changed_.notify_all();
    }
  }

  // The part of the calling thread: shows the start, then lets the threads begin, and shows the
  // progress each time it changes, until every table has finished or a conversion failed. An
  // exception of `shown` stops the batch as one of a conversion does.
  void show(const std::function<void(const BatchProgress&)>& shown) {
    BatchProgress seen;
    failure_.run([&] { shown(seen); });
    std::unique_lock<std::mutex> lock(mutex_);
    started_ = true;
    failed_ = failure_.any();
    changed_.notify_all();
    while (seen.inOrder < waits_.size() && !failed_) {
      changed_.wait(lock, [&] { return failed_ || progress_.finished != seen.finished; });
      if (failed_) break;
      seen = progress_;
      lock.unlock();
      failure_.run([&] { shown(seen); });
      lock.lock();
      if (failure_.any()) {
        failed_ = true;
        changed_.notify_all();
      }
    }
  }

  // Throws the first exception of a conversion or of the progress, once every thread has ended.
  void rethrowFailure() { failure_.rethrowIfAny(); }

 private:
  // Every table that `k` waits for has finished. The tables before `k` were all taken before it,
  // so the earliest table not finished never waits: the batch always goes on.
  bool mayStart(std::size_t k) const {
    const TableWaits& wait = waits_[k];
    if (wait.allBefore && progress_.inOrder < k) return false;
    return std::all_of(wait.tables.begin(), wait.tables.end(),
                       [&](std::size_t table) { return finished_[table]; });
  }

  const std::vector<TableWaits>& waits_;
  const std::function<void(std::size_t)>& convert_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;  // the start has been shown
  bool failed_ = false;   // a conversion or the progress threw: no table starts any more
  WorkerFailure failure_;
  std::size_t next_ = 0;
  std::vector<bool> finished_;
  BatchProgress progress_;
};

}  // namespace

bool runTableJobs(const std::vector<TableWaits>& waits, int jobs,
                  const std::function<void(std::size_t)>& convert,
                  const std::function<void(const BatchProgress&)>& shown) {
  Batch batch(waits, convert);
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), waits.size());
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (std::size_t t = 0; t < count; ++t) {
    try {
      threads.emplace_back([&batch] { batch.work(); });
    } catch (const std::system_error&) {
      break;  // fewer threads than asked for serve as well
    }
  }
  if (threads.empty()) return false;
  batch.show(shown);
  for (std::thread& thread : threads) thread.join();
  batch.rethrowFailure();
  return true;
}

int jobsWithinCores(int jobs, int rowThreadsPerTable, unsigned cores) {
  const int rowThreads = std::max(rowThreadsPerTable, 1);
  const int allowed =
      std::max(static_cast<int>(std::min<unsigned>(cores, 1U << 20)) / rowThreads, 1);
  return std::clamp(jobs, 1, allowed);
}

}  // namespace ringfold
