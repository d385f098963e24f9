/*
 * Builds a column table and its console answers by drawing from one seeded sequence in a fixed
 * order: the layout first, then the titles, each column's span of rows, and the cells row by row.
 * The cells that receive a value are noted on the way, and the expected refusal is worked out from
 * those notes. Adding, dropping or moving a draw changes the tables that existing seeds give.
 */
#include "support/generated_tables.h"

#include <algorithm>
#include <cstdio>

namespace ringfold::testsupport {

namespace {

// Unsigned arithmetic of fixed width wraps the same way everywhere, so a seed gives the same
// numbers on every platform, which the standard library's distributions do not promise.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // Keeps the upper 31 bits, since the low bits of a generator modulo a power of two repeat
    // after short periods.
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  // Gives 0 to n - 1; `n` must be above zero.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

 private:
  std::uint64_t state_;
};

std::string decimals(int thousandths, int places) {
  // The sign is written apart because -45 / 1000 is 0 and would lose it: -45 gives "-0.045", or
  // "-0.0450" with four places.
  const bool negative = thousandths < 0;
  const int magnitude = negative ? -thousandths : thousandths;
  char text[32];
  if (places == 4) {
    std::snprintf(text, sizeof text, "%s%d.%03d0", negative ? "-" : "", magnitude / 1000,
                  magnitude % 1000);
  } else {
    std::snprintf(text, sizeof text, "%s%d.%03d", negative ? "-" : "", magnitude / 1000,
                  magnitude % 1000);
  }
  return text;
}

}  // namespace

GeneratedTable generateTable(std::uint32_t seed, InnerPads innerPads) {
  Lcg random(seed);
  const int valueColumns = 1 + random.below(9);
  const int rows = 1 + random.below(45);
  const bool index = random.below(2) == 1;
  const int firstYear = random.below(3) == 0 ? -1200 + random.below(400) : 1700 + random.below(300);
  const bool negatives = random.below(3) == 0;
  const bool shift = random.below(2) == 1;
  const bool factor = !index && random.below(4) == 0;  // index values would no longer fit
  const char* const separators[] = {"\t", " ", "  \t", ",", " , "};
  const std::string separator = separators[random.below(5)];
  const std::string lineEnd = random.below(2) == 1 ? "\r\n" : "\n";

  std::string file = "Year";
  for (int j = 1; j <= valueColumns; ++j) {
    const bool quoted = random.below(4) == 0;
    file += separator;
    if (quoted) file += '\'';
    file.append("S").append(std::to_string(j));
    if (quoted) file += '\'';
  }
  file += lineEnd;

  // Each column: pads before its first and after its last value, pads inside only for
  // increment records. Index values stay below 9.999, increment values below 99.999.
  std::vector<int> first(static_cast<std::size_t>(valueColumns));
  std::vector<int> last(static_cast<std::size_t>(valueColumns));
  for (int j = 0; j < valueColumns; ++j) {
    first[static_cast<std::size_t>(j)] = random.below(rows);
    // With 10 rows and a first of 7 this adds below(3), so the last is 7 to 9; the argument is
    // never under 1.
    last[static_cast<std::size_t>(j)] = first[static_cast<std::size_t>(j)] +
                                        random.below(rows - first[static_cast<std::size_t>(j)]);
  }
  // Which cells hold a value, for telling the blank cells inside an increment series.
  std::vector<std::vector<bool>> holdsValue(static_cast<std::size_t>(valueColumns),
                                            std::vector<bool>(static_cast<std::size_t>(rows)));
  for (int i = 0; i < rows; ++i) {
    if (random.below(8) == 0) file += random.below(2) == 1 ? lineEnd : "  \t" + lineEnd;
    file += std::to_string(firstYear + i);
    int repeat = 0;
    for (int j = 0; j < valueColumns; ++j) {
      file += separator;
      const auto column = static_cast<std::size_t>(j);
      const bool inside = i >= first[column] && i <= last[column];
      // A pad drawn on the first or last row of a span leaves no gap, so the refusal is judged
      // from holdsValue, not from the span. The tenth is drawn only under Kept, so the two modes
      // can give different tables for one seed.
      if (!inside || (!index && innerPads == InnerPads::Kept && random.below(10) == 0)) {
        file += "-99.999";
        continue;
      }
      // The next column must be strictly within its span, as its cell is filled here without a
      // turn of its own; `repeat` keeps a second form from following directly.
      if (repeat == 0 && j + 1 < valueColumns && i > first[column + 1] && i < last[column + 1] &&
          random.below(6) == 0) {
        // Two cells of one value as a repeat form.
        const int value = 1 + random.below(index ? 9000 : 60000);
        file.append("2*").append(decimals(value, 3));
        holdsValue[column][static_cast<std::size_t>(i)] = true;
        holdsValue[column + 1][static_cast<std::size_t>(i)] = true;
        repeat = 1;
        ++j;
        continue;
      }
      repeat = 0;
      int value = 1 + random.below(index ? 9000 : 60000);
      // Dividing by ten keeps negatives short: 60000 becomes -6000, written "-6.000", while 1 to 9
      // become 0.
      if (negatives && random.below(5) == 0) value = -value / 10;
      file += decimals(value, random.below(2) == 1 ? 4 : 3);
      holdsValue[column][static_cast<std::size_t>(i)] = true;
    }
    file += lineEnd;
  }

  GeneratedTable table;
  // Columns are searched from the left and the search stops at the first gap, so one refusal at
  // most is expected.
  for (int j = 0; j < valueColumns && !index && table.expectedRefusal.empty(); ++j) {
    const std::vector<bool>& values = holdsValue[static_cast<std::size_t>(j)];
    const auto firstValue = std::find(values.begin(), values.end(), true);
    const auto lastValue = std::find(values.rbegin(), values.rend(), true).base();
    const auto blank = std::find(firstValue, lastValue, false);
    if (blank != lastValue) {
      table.expectedRefusal = "column S" + std::to_string(j + 1) + ", year " +
                              std::to_string(firstYear + (blank - values.begin())) +
                              ": a blank cell inside the series cannot be written in increment "
                              "records; split the series or fill the ring";
    }
  }
  table.columnFile = file;
  // The column count includes the year column, and the third answer must match the text written
  // into pad cells.
  table.answers = "site.txt\n" + std::to_string(valueColumns + 1) + "\n-99.999\n" +
                  (index ? "2" : "1") + "\n" + (factor ? "1.5" : "1") + "\n" + (shift ? "T" : "F") +
                  "\n\n";
  return table;
}

}  // namespace ringfold::testsupport
