// Round trip through the whole converter: random column tables are converted in both formats,
// and the decadal file is read back with the test-only reader. Every value must come back at its
// year as round-half-away(value x 1000), every series must end as its format says, and the file
// must hold nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/conversion_checks.h"
#include "support/decadal_file_reader.h"
#include "support/thousandths.h"

namespace ringfold::testsupport {
namespace {

// Only the raw output of the engine is used, so that a seed gives the same tables with every
// standard library.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : engine(seed) {}
  int below(int n) { return static_cast<int>(engine() % static_cast<std::uint32_t>(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool oneIn(int n) { return below(n) == 0; }
  template <typename Container>
  auto pickFrom(const Container& choices) {
    return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
  }

 private:
  std::mt19937 engine;
};

std::int64_t powerOfTen(int exponent) {
  std::int64_t power = 1;
  for (int k = 0; k < exponent; ++k) power *= 10;
  return power;
}

// Why the exact decimal arithmetic of thousandthsOf gives what the converter computes in single
// precision, for the numbers written here (values from 0 to below 16 and pad values above -1000,
// 1 to 4 decimals): the cell x = n / 10^d is read as f, the single nearest to x (half a unit in
// the last place, ulp(x), away at most; the double-precision route of the reading adds at most
// |x| * 2^-53), and the writer rounds p = fl32(1000 f) half away from zero. Below 1024 in
// magnitude, ulp(x) <= 2^-14 and ulp(p) <= 2^-4, so p lies within
// 500 ulp(x) + ulp(p) / 2 < 0.062 of 1000 x.
// With up to three decimals 1000 x is an integer, with four it is n / 10. Unless the fourth
// decimal is 5, 1000 x lies 0.1 or more away from the nearest half-integer, and p rounds to the
// same integer. When it is 5, 1000 x = t is itself a half-integer, and p rounds away from zero
// only when p is exactly t, that is when 1000 f lies nearer to t than half the spacing of the
// singles around t. With x = m 2^a and 1 <= m < 2: for m > 1.024, t lies strictly inside the
// binade [2^(a+10), 2^(a+11)), where singles are 1024 ulp(x) apart, and 500 ulp(x) (plus the
// far smaller term of the double-precision route) keeps p at t; for m <= 1.024 the spacing around t
// can be 512 ulp(x), and p may miss t. Those few ties are not generated (isUnsafeTie).
bool isUnsafeTie(std::int64_t digits, int decimals) {
  if (decimals != 4 || digits % 10 != 5) return false;
  // x = digits / 10^4 and 2^a = power / scale; find the binade of x and the place of x in it.
  for (int a = -20; a <= 4; ++a) {
    const std::int64_t scale = a < 0 ? std::int64_t{1} << -a : 1;
    const std::int64_t power = a > 0 ? std::int64_t{1} << a : 1;
    if (digits * scale >= 10000 * power && digits * scale < 20000 * power) {
      return 1000 * digits * scale <= std::int64_t{1024} * 10000 * power;
    }
  }
  return true;
}

// Values whose written integers are special or sit on a rounding boundary: 999 (written as 1000
// in increment records), ties that round away from zero, zero, an index value equal to the
// filler 9990 (told apart by its depth), and 10000 (too wide for an index value field).
constexpr std::array<const char*, 11> SpecialValues = {"0.999",  "0.9990", "0.9994", "0.9995",
                                                       "0.0025", "0.0015", "0.0",    "0.000",
                                                       "9.99",   "9.9995", "0.001"};

// A wide table may hold values of 10 or more, which no index record holds: its index run is
// refused. The others stay below 9.9995, the largest that an index record holds being 9.9994.
std::string ringWidth(Dice& dice, bool wide) {
  if (dice.oneIn(10)) {
    const std::string special = dice.pickFrom(SpecialValues);
    return special == "9.9995" && !wide ? "9.9994" : special;
  }
  for (;;) {
    const int decimals = dice.between(1, 4);
    const int whole = dice.oneIn(8) ? dice.between(0, wide ? 15 : 9) : dice.between(0, 2);
    const std::int64_t fraction = dice.below(static_cast<int>(powerOfTen(decimals)));
    if (isUnsafeTie(whole * powerOfTen(decimals) + fraction, decimals)) continue;
    std::string text = std::to_string(fraction);
    text.insert(0, static_cast<std::size_t>(decimals) - text.size(), '0');
    return std::to_string(whole) + "." + text;
  }
}

std::string title(Dice& dice) {
  static constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view LettersAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string text(1, dice.pickFrom(Letters));
  const int length = dice.between(1, 8);
  while (static_cast<int>(text.size()) < length) {
    text += dice.pickFrom(LettersAndDigits);
  }
  return text;
}

struct GeneratedColumn {
  std::string title;
  std::vector<std::string> cells;  // one per row, padCell in blank cells
};

struct GeneratedTable {
  std::int64_t firstYear = 0;
  bool wide = false;
  int rowCount = 0;
  std::string padAnswer;  // the pad value as typed
  std::string padCell;    // the pad value as written in blank cells: the same number
  std::vector<GeneratedColumn> columns;
  std::string lineEnd;
  bool finalLineEnd = true;

  std::string text() const {
    std::string bytes = "Year";
    for (const GeneratedColumn& column : columns) bytes += "\t" + column.title;
    bytes += lineEnd;
    for (int row = 0; row < rowCount; ++row) {
      bytes += std::to_string(firstYear + row);
      for (const GeneratedColumn& column : columns) {
        bytes += "\t" + column.cells[static_cast<std::size_t>(row)];
      }
      if (row + 1 < rowCount || finalLineEnd) bytes += lineEnd;
    }
    return bytes;
  }
};

int mod10(std::int64_t year) {
  return static_cast<int>(((year % 10) + 10) % 10);
}

// First years by scenario: recent centuries, across -1000 and -999, through the year 0, across
// -10000 and -9999 (the three identifier/year variants), and long negative years.
std::int64_t firstYearOf(Dice& dice, int scenario) {
  switch (scenario) {
    case 0:
      return dice.between(1500, 1990);
    case 1:
      return dice.between(-1030, -985);
    case 2:
      return dice.between(-25, 5);
    case 3:
      return dice.between(-10025, -9985);
    default:
      return dice.between(-3000, -1100);
  }
}
constexpr int ScenarioCount = 5;

// Pad values: all negative, while the values are not, so that no negative-values question is
// asked; none is -9.999, whose scaled integer would be the stop value.
constexpr std::array<const char*, 3> OtherPads = {"-1", "-999.9", "-5.5"};

GeneratedTable generateTable(Dice& dice, int scenario) {
  GeneratedTable table;
  table.firstYear = firstYearOf(dice, scenario);
  if (dice.oneIn(4)) table.firstYear -= mod10(table.firstYear - 9);  // a first year ending in 9
  table.rowCount = dice.between(1, 45);
  table.padAnswer = "-99.999";
  table.padCell = dice.oneIn(5) ? "-99.9990" : "-99.999";  // compared as reals, not as text
  if (dice.oneIn(4)) {
    table.padAnswer = dice.pickFrom(OtherPads);
    table.padCell = table.padAnswer;
  }
  table.lineEnd = dice.oneIn(4) ? "\r\n" : "\n";
  table.finalLineEnd = !dice.oneIn(6);
  table.wide = dice.oneIn(3);
  const int columnCount = dice.between(1, 4);
  for (int c = 0; c < columnCount; ++c) {
    // Titles differ in their first four characters, so that no two series share an identifier
    // in any record variant.
    std::string text = title(dice);
    while (
        std::any_of(table.columns.begin(), table.columns.end(), [&](const GeneratedColumn& other) {
          return other.title.substr(0, 4) == text.substr(0, 4);
        })) {
      text = title(dice);
    }
    GeneratedColumn column{text, std::vector<std::string>(table.rowCount, table.padCell)};
    if (!dice.oneIn(15)) {  // otherwise a column of pad cells only
      const int maxPads = std::min(table.rowCount - 1, 12);
      const int lead = dice.oneIn(3) ? 0 : dice.between(0, maxPads);
      int last = table.rowCount - 1 - (dice.oneIn(3) ? 0 : dice.between(0, maxPads));
      if (dice.oneIn(3)) last -= mod10(table.firstYear + last - 9);  // a last year ending in 9
      last = std::max(last, lead);
      for (int row = lead; row <= last; ++row) {
        const bool interiorPad = row != lead && row != last && dice.oneIn(40);
        if (!interiorPad) column.cells[static_cast<std::size_t>(row)] = ringWidth(dice, table.wide);
      }
    }
    table.columns.push_back(std::move(column));
  }
  return table;
}

// The series the decadal file must hold: one per column that has a value, from its first to its
// last value; interior pad cells are written like any value in increment records and as years
// without a value in index records.
std::vector<DecadalSeries> expectedSeries(const GeneratedTable& table, DecadalKind kind) {
  std::vector<DecadalSeries> series;
  for (const GeneratedColumn& column : table.columns) {
    const auto isValue = [&](const std::string& cell) { return cell != table.padCell; };
    const auto first = std::find_if(column.cells.begin(), column.cells.end(), isValue);
    if (first == column.cells.end()) continue;
    const auto last = std::find_if(column.cells.rbegin(), column.cells.rend(), isValue).base();
    DecadalSeries one;
    one.firstYear = table.firstYear + (first - column.cells.begin());
    for (auto cell = first; cell != last; ++cell) {
      const bool missing = kind == DecadalKind::Index && !isValue(*cell);
      one.values.push_back(missing ? MissingValue
                                   : expectedFieldValue(*thousandthsOf(*cell), kind));
    }
    one.identifier = expectedIdentifier(column.title, one.firstYear, kind);
    series.push_back(std::move(one));
  }
  return series;
}

// The refusal that a field too wide for its record must give, or nothing: the first such field
// in column and year order. An index record holds no value of 10 or more; an increment record
// holds every value here, but not a pad cell of -999.9 (-999900) inside a series.
std::optional<ExpectedRefusal> expectedRefusal(const GeneratedTable& table, DecadalKind kind) {
  const std::string record = kind == DecadalKind::Index ? "an index record" : "an increment record";
  if (kind == DecadalKind::Increment) {
    // Increment records have no mark for a missing ring: the first pad cell between a column's
    // first and last value is refused (every value here fits an increment record).
    for (const GeneratedColumn& column : table.columns) {
      const auto isValue = [&](const std::string& cell) { return cell != table.padCell; };
      const auto first = std::find_if(column.cells.begin(), column.cells.end(), isValue);
      if (first == column.cells.end()) continue;
      const auto last = std::find_if(column.cells.rbegin(), column.cells.rend(), isValue).base();
      const auto blank = std::find(first, last, table.padCell);
      if (blank == last) continue;
      return ExpectedRefusal{
          " *** column " + column.title + ", year " +
              std::to_string(table.firstYear + (blank - column.cells.begin())) + ": ",
          ": a blank cell inside the series cannot be written in increment records; split the "
          "series or fill the ring ***\r\n"};
    }
    return std::nullopt;
  }
  for (const DecadalSeries& one : expectedSeries(table, kind)) {
    const auto column =
        std::find_if(table.columns.begin(), table.columns.end(), [&](const GeneratedColumn& c) {
          return expectedIdentifier(c.title, one.firstYear, kind) == one.identifier;
        });
    for (std::size_t k = 0; k < one.values.size(); ++k) {
      // A value that would be written as the filler reads as no value.
      const bool filler = one.values[k] == 9990;
      if (one.values[k] != AsteriskValue && !filler) continue;
      const std::string start = " *** column " + column->title + ", year " +
                                std::to_string(one.firstYear + static_cast<std::int64_t>(k)) + ": ";
      return ExpectedRefusal{start, filler ? " would be written as the filler 9990 ***\r\n"
                                           : " does not fit " + record + " ***\r\n"};
    }
  }
  return std::nullopt;
}

std::string answersFor(const GeneratedTable& table, DecadalKind kind) {
  return "table.txt\n" + std::to_string(table.columns.size() + 1) + "\n" + table.padAnswer + "\n" +
         (kind == DecadalKind::Increment ? "1" : "2") + "\n1\n\n";
}

constexpr int TablesPerSeed = 8;

class RoundTrip : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RoundTrip, EveryValueComesBackAtItsYearInBothFormats) {
  Dice dice(GetParam());
  for (int t = 0; t < TablesPerSeed; ++t) {
    const GeneratedTable table = generateTable(dice, t % ScenarioCount);
    const std::string text = table.text();
    SCOPED_TRACE("table " + std::to_string(t + 1) + " of the seed, pad " + table.padAnswer +
                 ", column file:\n" + text);
    for (const DecadalKind kind : {DecadalKind::Increment, DecadalKind::Index}) {
      SCOPED_TRACE(kind == DecadalKind::Increment ? "increment format" : "index format");
      expectConversion("table.txt", text, answersFor(table, kind), kind,
                       expectedRefusal(table, kind), expectedSeries(table, kind));
      if (HasFailure()) return;  // one failing table tells enough
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundTrip, ::testing::Values(1u, 2u, 3u, 7u, 1969u, 20250101u));

}  // namespace
}  // namespace ringfold::testsupport
