#pragma once

// Helpers for tests that run whole conversions inside the test process.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/row_threads.h"
#include "support/scratch_directory.h"

namespace ringfold::testsupport {

struct ConverterRun {
  int status = 0;
  std::string console;
  std::string errors;
};

// Runs one conversion with `answers` as the whole console input, its rows read by `threads`.
ConverterRun runConverterWith(const std::string& answers, const RowThreads& threads = {});

std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);
// The names of the entries of `directory`, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& directory);

// round-half-away(value x 1000) of a number written in decimals (optional sign, digits, optional
// point and digits), computed exactly in integers; no value for any other text.
std::optional<std::int64_t> thousandthsOf(std::string_view decimalText);

}  // namespace ringfold::testsupport
