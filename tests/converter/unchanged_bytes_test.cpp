// Tables that pass every check of the reader convert to exactly the bytes they converted to
// before the reader learnt its checks: the console and the decadal file of whole runs of
// generated tables, each compared by its hash with the hash kept from the converter as it was.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>

#include "support/generated_tables.h"
#include "support/in_process_run.h"

namespace ringfold {
namespace {

using testsupport::conversionHash;
using testsupport::generateTable;
using testsupport::readFileBytes;
using testsupport::runConverterWith;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

// Hashes of the runs of seeds 1 to 64, kept from the converter before the checks.
constexpr std::array<std::uint64_t, 64> KeptHashes = {
#include "converter/unchanged_bytes_hashes.inc"
};

TEST(UnchangedBytes, TablesThatPassEveryCheckConvertAsBefore) {
  for (std::uint32_t seed = 1; seed <= KeptHashes.size(); ++seed) {
    const ScratchDirectory scratch;
    const auto table = generateTable(seed);
    writeFileBytes("site.txt", table.columnFile);
    const auto run = runConverterWith(table.answers);
    if (!table.expectedRefusal.empty()) {
      // A pad cell inside an increment series is refused now: nothing is written.
      EXPECT_EQ(run.status, 1) << "seed " << seed;
      EXPECT_TRUE(run.console.ends_with("  " + table.expectedRefusal + "\r\n"))
          << "seed " << seed << "\n"
          << run.console;
      EXPECT_FALSE(std::filesystem::exists("site.txt_dec")) << "seed " << seed;
      continue;
    }
    EXPECT_EQ(run.status, 0) << "seed " << seed << "\n" << run.console;
    EXPECT_EQ(conversionHash(run.console, readFileBytes("site.txt_dec")), KeptHashes[seed - 1])
        << "seed " << seed << "\n"
        << table.columnFile;
  }
}

}  // namespace
}  // namespace ringfold
