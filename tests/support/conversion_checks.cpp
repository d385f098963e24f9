/*
 * Runs one conversion and records each mismatch as a test failure. With a refusal the check ends
 * at the console text and the absence of the decadal file; otherwise the bytes written are parsed
 * again and compared with the expected series.
 */
#include "support/conversion_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_bytes.h"
#include "support/in_process_run.h"
#include "support/scratch_directory.h"

namespace ringfold::testsupport {

std::vector<DecadalSeries> expectConversion(const std::string& fileName,
                                            const std::string& columnFile,
                                            const std::string& answers, DecadalKind kind,
                                            const std::optional<ExpectedRefusal>& refusal,
                                            const std::vector<DecadalSeries>& expected) {
  const ScratchDirectory scratch;
  writeFileBytes(fileName, columnFile);
  const ConverterRun run = runConverterWith(answers);
  const std::string decadalName = fileName + "_dec";
  if (refusal) {
    EXPECT_EQ(run.status, 1) << run.console;
    const std::size_t lineStart = run.console.rfind(refusal->start);
    EXPECT_NE(lineStart, std::string::npos) << run.console;
    // The first line end after the refusal's start must be the console's last character, so `end`
    // has to include that line end.
    EXPECT_EQ(run.console.find('\n', lineStart), run.console.size() - 1) << run.console;
    EXPECT_TRUE(run.console.ends_with(refusal->end)) << run.console;
    // No decadal file existed: a refusal leaves none.
    EXPECT_FALSE(std::filesystem::exists(decadalName));
    return {};
  }
  EXPECT_EQ(run.status, 0) << run.console << run.errors;
  // EXPECT_EQ does not stop the function, so this return keeps a failed run from reaching
  // readFileBytes, which throws when it cannot open the file.
  if (run.status != 0) return {};
  EXPECT_EQ(run.errors, "");
  DecadalFile file = readDecadalFile(readFileBytes(decadalName), kind);
  EXPECT_EQ(file.error, "");
  if (!file.error.empty()) return {};
  EXPECT_FALSE(file.scaledValuesAmount.has_value());
  EXPECT_EQ(firstDifference(file.series, expected), "");
  return std::move(file.series);
}

}  // namespace ringfold::testsupport
