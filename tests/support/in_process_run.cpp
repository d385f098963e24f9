/*
 * Runs a whole conversion on string streams and gives tests the file helpers to prepare its input
 * and inspect its output. A test writes the column file, passes the answers as one text, then
 * reads back the status, both output texts and the files left in the directory.
 */
#include "support/in_process_run.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "frontend/dialogue_run.h"

namespace ringfold::testsupport {

ConverterRun runConverterWith(const std::string& answers, const RowThreads& threads) {
  std::istringstream consoleIn(answers);
  std::ostringstream consoleOut;
  std::ostringstream errorOut;
  ConverterRun run;
  run.status = runDialogue(consoleIn, consoleOut, errorOut, threads);
  run.console = consoleOut.str();
  run.errors = errorOut.str();
  return run;
}

std::vector<std::string> namesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so sorting makes the lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string readFileBytes(const std::filesystem::path& path) {
  // Binary mode keeps CR LF pairs as they are on disk.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Collects the digits as one integer and counts those after the point, so no floating-point
// rounding can blur a tie. "1.2345" gives 12345 with four decimals, then 1234 with remainder 5 of
// 10, and so 1235.
std::optional<std::int64_t> thousandthsOf(std::string_view decimalText) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < decimalText.size() && (decimalText[pos] == '-' || decimalText[pos] == '+')) {
    negative = decimalText[pos] == '-';
    ++pos;
  }
  std::int64_t digits = 0;  // all digits of the number, the point left out
  int digitCount = 0;
  int decimals = -1;  // digits after the point; -1 before a point is seen
  for (; pos < decimalText.size(); ++pos) {
    const char c = decimalText[pos];
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    // A second point ends up here and is refused like any other character. Leading zeros count
    // towards the 17 digits.
    if (c < '0' || c > '9' || ++digitCount > 17) return std::nullopt;
    digits = digits * 10 + (c - '0');
    if (decimals >= 0) ++decimals;
  }
  // Refuses an empty text, a lone sign and a lone point; ".5" and "5." pass.
  if (digitCount == 0) return std::nullopt;
  if (decimals < 0) decimals = 0;
  std::int64_t result = digits;
  for (int d = decimals; d < 3; ++d) result *= 10;
  if (decimals > 3) {
    std::int64_t divisor = 1;
    for (int d = 3; d < decimals; ++d) divisor *= 10;
    result = digits / divisor + (2 * (digits % divisor) >= divisor ? 1 : 0);
  }
  // The sign comes last, so ties round away from zero: "-1.2345" gives -1235.
  return negative ? -result : result;
}

}  // namespace ringfold::testsupport
