// Whole conversions of the dialogue with the rows read on threads give the one-thread result:
// the same console lines, exit status and decadal file for every real table in both formats.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "converter/row_threads.h"
#include "support/file_bytes.h"
#include "support/in_process_run.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

using testsupport::ConverterRun;
using testsupport::readFileBytes;
using testsupport::runConverterWith;
using testsupport::ScratchDirectory;

// Whole conversions of the real tables, both formats, on one thread and on threads forced on.
TEST(ThreadedRowReader, RealTablesConvertAsOnOneThread) {
  const std::filesystem::path columnsDirectory =
      std::filesystem::path(RINGFOLD_REAL_DATA_DIR) / "columns";
  ASSERT_TRUE(std::filesystem::is_directory(columnsDirectory))
      << "no real data at " << columnsDirectory;
  int tables = 0;
  int converted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(columnsDirectory)) {
    if (entry.path().extension() != ".txt") continue;
    ++tables;
    const std::string name = entry.path().filename().string();
    const std::string text = readFileBytes(entry.path());
    const std::string titles = text.substr(0, text.find('\n'));
    const auto columns = std::count(titles.begin(), titles.end(), '\t') + 1;
    for (const char* format : {"1", "2"}) {
      SCOPED_TRACE(name + ", format " + format);
      // The answer F is the negative-values question's where it is asked, the pause's otherwise.
      const std::string answers =
          name + "\n" + std::to_string(columns) + "\n-99.999\n" + format + "\n1\nF\n\n";
      std::vector<std::pair<ConverterRun, std::string>> runs;
      for (const RowThreads& threads :
           {RowThreads::one(), RowThreads::forced(4), RowThreads::forced(3, 5000)}) {
        const ScratchDirectory scratch;
        std::filesystem::copy_file(entry.path(), scratch.path() / name);
        ConverterRun run = runConverterWith(answers, threads);
        // A refused table leaves no decadal file.
        const std::string decadal = name + "_dec";
        runs.emplace_back(std::move(run), std::filesystem::exists(decadal)
                                              ? readFileBytes(decadal)
                                              : std::string("(no file)"));
      }
      // A table refused by the checks is refused alike; most convert.
      if (runs[0].first.status == 0) ++converted;
      for (std::size_t k = 1; k < runs.size(); ++k) {
        EXPECT_EQ(runs[k].first.status, runs[0].first.status);
        EXPECT_EQ(runs[k].first.console, runs[0].first.console);
        EXPECT_EQ(runs[k].first.errors, runs[0].first.errors);
        EXPECT_TRUE(runs[k].second == runs[0].second) << "decadal file differs, run " << k;
      }
    }
  }
  EXPECT_GT(tables, 0);
  EXPECT_GT(converted, tables);
}

}  // namespace
}  // namespace ringfold
