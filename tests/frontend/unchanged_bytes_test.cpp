// Tables that pass every check of the reader convert to exactly the bytes kept for them: the
// console, the decadal file and the exit status of whole runs of generated tables, compared with
// the files of tests/data/unchanged/seed-NN/. A generated table that a check refuses (a pad cell
// inside an increment series) ends with that refusal and writes nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/generated_tables.h"
#include "support/in_process_run.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

using testsupport::generateTable;
using testsupport::readFileBytes;
using testsupport::runConverterWith;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

constexpr std::uint32_t KeptSeeds = 64;

std::filesystem::path keptFolder(std::uint32_t seed) {
  char name[16];
  std::snprintf(name, sizeof name, "seed-%02u", static_cast<unsigned>(seed));
  return std::filesystem::path(RINGFOLD_SOURCE_DIR) / "tests" / "data" / "unchanged" / name;
}

TEST(UnchangedBytes, TablesThatPassEveryCheckConvertAsBefore) {
  for (std::uint32_t seed = 1; seed <= KeptSeeds; ++seed) {
    const std::filesystem::path kept = keptFolder(seed);
    ASSERT_TRUE(std::filesystem::is_directory(kept)) << kept;
    const ScratchDirectory scratch;
    const auto table = generateTable(seed);
    writeFileBytes("site.txt", table.columnFile);
    const auto run = runConverterWith(table.answers);
    if (!table.expectedRefusal.empty()) {
      // A table with a pad cell inside an increment series is refused: nothing is written.
      EXPECT_EQ(run.status, 1) << kept;
      EXPECT_TRUE(run.console.ends_with("  *** " + table.expectedRefusal + " ***\r\n"))
          << kept << "\n"
          << run.console;
      EXPECT_FALSE(std::filesystem::exists("site.txt_dec")) << kept;
      continue;
    }
    EXPECT_EQ(std::to_string(run.status) + "\n", readFileBytes(kept / "status")) << kept;
    // Whole texts, so that a failure shows the lines that differ.
    EXPECT_EQ(run.console, readFileBytes(kept / "console")) << kept;
    EXPECT_EQ(readFileBytes("site.txt_dec"), readFileBytes(kept / "site.txt_dec"))
        << kept << "\n"
        << table.columnFile;
  }
}

}  // namespace
}  // namespace ringfold
