// Tables converted at once: which earlier tables each must wait for, however its names spell
// the files, and a run on several threads that keeps those waits, converts every table once,
// runs no more at a time than asked, and shows its progress in table order.

#include "frontend/table_jobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

namespace fs = std::filesystem;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

std::vector<std::vector<std::size_t>> sortedWaits(const std::vector<TableWaits>& waits) {
  std::vector<std::vector<std::size_t>> tables;
  for (const TableWaits& wait : waits) {
    tables.push_back(wait.tables);
    std::sort(tables.back().begin(), tables.back().end());
  }
  return tables;
}

TEST(TableJobs, ATableWaitsForTheEarlierTablesThatWriteWhatItUses) {
  const ScratchDirectory scratch;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFileBytes(name, "Year\tA\n");
  fs::create_directory("sub");
  const std::vector<TableFiles> files{
      {"a.txt", "a.txt_dec"},              // 0
      {"b.txt", "b.txt_dec"},              // 1
      {"a.txt_dec", "a.txt_dec_dec"},      // 2: reads what 0 writes
      {"./a.txt", "./a.txt_dec"},          // 3: writes what 0 writes and 2 reads
      {"c.txt", ""},                       // 4: writes nothing
      {"sub/../b.txt_dec", "x_dec"},       // 5: reads what 1 writes, spelt otherwise
      {"c.txt", "c.txt_dec"},              // 6: 4 only read c.txt
      {"a.txt_dec_dec", "a.txt_dec_dec"},  // 7: reads and writes what 2 writes
  };
  const std::vector<TableWaits> waits = tableWaits(files);
  EXPECT_EQ(sortedWaits(waits),
            (std::vector<std::vector<std::size_t>>{{}, {}, {0}, {0, 2}, {}, {1}, {}, {2}}));
  for (const TableWaits& wait : waits) EXPECT_FALSE(wait.allBefore);
}

#ifdef _WIN32
// Names that differ only in letter case name one file on Windows.
TEST(TableJobs, ATableWaitsForAFileWrittenUnderANameInOtherLetters) {
  const ScratchDirectory scratch;
  writeFileBytes("a.txt", "Year\tA\n");
  const std::vector<TableWaits> waits =
      tableWaits({{"a.txt", "a.txt_dec"}, {"A.TXT_DEC", "A.TXT_DEC_dec"}, {"A.Txt", "A.Txt_dec"}});
  EXPECT_EQ(sortedWaits(waits), (std::vector<std::vector<std::size_t>>{{}, {0}, {0, 1}}));
}
#else
// A symbolic or a hard link reaches the file that it links to.
TEST(TableJobs, ATableWaitsForAFileWrittenThroughALink) {
  const ScratchDirectory scratch;
  for (const char* name : {"b.txt", "e.txt", "e.txt_dec"}) writeFileBytes(name, "Year\tA\n");
  fs::create_symlink("b.txt", "link.txt");
  fs::create_hard_link("e.txt_dec", "hard.txt");
  const std::vector<TableWaits> waits = tableWaits({
      {"b.txt", "b.txt_dec"},        // 0
      {"link.txt", "link.txt_dec"},  // 1: reads what 0 reads only
      {"e.txt", "e.txt_dec"},        // 2
      {"hard.txt", "hard.txt_dec"},  // 3: reads what 2 writes, by another link
  });
  EXPECT_EQ(sortedWaits(waits), (std::vector<std::vector<std::size_t>>{{}, {}, {}, {2}}));
}
#endif

// An empty name leads nowhere that the system can tell: that table waits for all before it,
// and every later table for it.
TEST(TableJobs, ATableWhoseFilesCannotBeToldWaitsForAllBeforeIt) {
  const ScratchDirectory scratch;
  const std::vector<TableWaits> waits =
      tableWaits({{"a.txt", "a.txt_dec"}, {"", ""}, {"b.txt", "b.txt_dec"}});
  EXPECT_EQ(sortedWaits(waits), (std::vector<std::vector<std::size_t>>{{}, {}, {1}}));
  EXPECT_FALSE(waits[0].allBefore);
  EXPECT_TRUE(waits[1].allBefore);
  EXPECT_FALSE(waits[2].allBefore);
}

TEST(TableJobs, RunAtOnceAndKeepTheirWaits) {
  constexpr std::size_t Tables = 14;
  constexpr int Jobs = 4;
  std::vector<TableWaits> waits(Tables);
  waits[5].tables = {1};
  waits[6].tables = {5, 2};
  waits[9].allBefore = true;
  struct Times {
    int started = -1;
    int finished = -1;
    int runs = 0;
  };
  std::vector<Times> times(Tables);
  std::mutex timesMutex;
  std::atomic<int> clock{0};
  std::atomic<int> running{0};
  std::atomic<int> mostRunning{0};
  std::vector<BatchProgress> shown;
  const bool ran = runTableJobs(
      waits, Jobs,
      [&](std::size_t k) {
        {
          const std::lock_guard<std::mutex> lock(timesMutex);
          times[k].started = clock++;
          ++times[k].runs;
        }
        const int now = ++running;
        int most = mostRunning.load();
        while (now > most && !mostRunning.compare_exchange_weak(most, now)) {
        }
        // The earlier tables take longer, so that later ones would overtake them if allowed.
        std::this_thread::sleep_for(std::chrono::milliseconds(k % 3 == 1 ? 30 : 5));
        --running;
        const std::lock_guard<std::mutex> lock(timesMutex);
        times[k].finished = clock++;
      },
      [&](const BatchProgress& progress) { shown.push_back(progress); });
  ASSERT_TRUE(ran);

  for (std::size_t k = 0; k < Tables; ++k) {
    EXPECT_EQ(times[k].runs, 1) << k;
    for (const std::size_t before : waits[k].tables) {
      EXPECT_GT(times[k].started, times[before].finished) << k << " after " << before;
    }
  }
  for (std::size_t k = 0; k < 9; ++k) EXPECT_GT(times[9].started, times[k].finished) << k;
  EXPECT_GE(mostRunning.load(), 2);
  EXPECT_LE(mostRunning.load(), Jobs);

  // Shown at the start, then after tables finished, in order, up to the last.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().finished, 0u);
  EXPECT_EQ(shown.back().inOrder, Tables);
  EXPECT_EQ(shown.back().finished, Tables);
  for (std::size_t s = 1; s < shown.size(); ++s) {
    EXPECT_GT(shown[s].finished, shown[s - 1].finished);
    EXPECT_GE(shown[s].inOrder, shown[s - 1].inOrder);
    EXPECT_LE(shown[s].inOrder, shown[s].finished);
    EXPECT_GE(times[shown[s].lastFinished].finished, 0);
  }
}

}  // namespace
}  // namespace ringfold

namespace ringfold {
namespace {

// An exception of one conversion reaches the calling thread, after every thread has ended;
// no table starts after it, and the process goes on.
TEST(TableJobs, AnExceptionOfAConversionIsThrownOnTheCallingThread) {
  const std::vector<TableWaits> waits(40);
  std::atomic<int> converted{0};
  std::atomic<bool> thrown{false};
  const auto convert = [&](std::size_t k) {
    if (k == 5) {
      thrown.store(true);
      throw std::runtime_error("table 5");
    }
    converted.fetch_add(1);
  };
  try {
    runTableJobs(waits, 4, convert, [](const BatchProgress&) {});
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "table 5");
  }
  EXPECT_TRUE(thrown.load());
  // Tables already taken by the other threads may still finish (how many depends on the
  // timing of the threads), never more than the batch holds.
  EXPECT_LE(converted.load(), 39);
  // An exception of the progress, on the calling thread, stops the batch alike.
  EXPECT_THROW(runTableJobs(
                   waits, 4, [](std::size_t) {},
                   [](const BatchProgress& progress) {
                     if (progress.finished > 2) throw std::logic_error("shown");
                   }),
               std::logic_error);
}

TEST(TableJobs, TablesAtOnceTimesTheirRowThreadsStayWithinTheCores) {
  struct Case {
    int jobs;
    int rowThreads;
    unsigned cores;
    int expected;
  };
  for (const Case& each : {Case{64, 1, 15, 15}, Case{64, 64, 15, 1}, Case{8, 2, 16, 8},
                           Case{8, 4, 16, 4}, Case{8, 0, 16, 8}, Case{3, 1, 0, 1}, Case{1, 8, 4, 1},
                           Case{0, 1, 8, 1}, Case{5, 3, 16, 5}}) {
    const int jobs = jobsWithinCores(each.jobs, each.rowThreads, each.cores);
    EXPECT_EQ(jobs, each.expected) << each.jobs << " " << each.rowThreads << " " << each.cores;
    // Within the cores, unless one table's row threads alone exceed them (at least one each).
    if (each.rowThreads <= static_cast<int>(each.cores)) {
      EXPECT_LE(jobs * std::max(each.rowThreads, 1), std::max<int>(each.cores, 1))
          << each.jobs << " " << each.rowThreads << " " << each.cores;
    }
  }
}

}  // namespace
}  // namespace ringfold
