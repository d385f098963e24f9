#pragma once

// A test-only reader of decadal files: it takes the bytes of a file that the converter wrote and
// gives back every series it holds, checking the structure of the records on the way. It knows
// the record layouts only, not the converter's code, so that tests can compare what was written
// with what was meant to be written.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ringfold::testsupport {

enum class DecadalKind { Increment, Index };

// Stands in a series for a value field made of asterisks (a number too wide for its field).
inline constexpr std::int64_t AsteriskValue = std::numeric_limits<std::int64_t>::min();
// Stands in an index series for a year without a value: a filler between two of its values.
inline constexpr std::int64_t MissingValue = std::numeric_limits<std::int64_t>::min() + 1;

struct DecadalSeries {
  // The identifier of the series' records, trailing blanks kept.
  std::string identifier;
  std::int64_t firstYear = 0;
  // The value of the year firstYear + k at position k, in thousandths, or AsteriskValue.
  std::vector<std::int64_t> values;
};

struct DecadalFile {
  // The 10-column amount of a first line " Scaled values +", when the file has one.
  std::optional<std::string> scaledValuesAmount;
  std::vector<DecadalSeries> series;
  // Empty when the file is well formed; otherwise "line N: " and what is wrong there. Line ends
  // are checked first, then the records from the top; reading stops at the first fault found.
  std::string error;
};

// Reads a whole decadal file of increment or index records. Every line must end with CR LF and
// be a record of the given kind; the only other line allowed is a "Scaled values +" first line.
//
// Increment series: the first record holds the values from its year to the end of that decade,
// every later record is labelled with the next multiple of ten and holds ten values, and the
// stop value -9999 follows the last value as the next field of its record (alone in a record of
// its own when the last value fills a record).
// Index series: every record holds ten pairs of a value (width 4) and a sample depth (width 3);
// the first record is labelled with the series' first year and has fillers (9990 with depth 0)
// in the pairs before it; values carry depth 1; a filler between two values is a year without a
// value (MissingValue); the series ends with the first record that has a filler in its last
// pair and is not followed by the series' record of the next decade.
//
// The boundary between identifier and year depends on the series' first record year: year
// width 4 for -999 and above, 5 for -9999 to -1000, 6 for -10000 and below (the identifier
// narrows by as much), and every record of the series keeps it. A minus sign at that boundary
// can make a head fit two variants (HNG03- and 1739, or HNG03 and -1739). A record that
// continues a series must carry the series' identifier and the year that follows from the record
// before. For the first record of a series every reading is tried, narrowest identifier first,
// and the first under which the whole series is well formed is taken. The next record's year
// tells the readings apart, so only a series held in one record can be read in the wrong way
// (in index records only from a year ending in 0 or 5, since the other readings differ in the
// decade position and so in where the fillers stand).
DecadalFile readDecadalFile(std::string_view bytes, DecadalKind kind);

// The value a decadal file shows for a scaled integer: 999 becomes 1000 in increment records,
// and a number too wide for the value field (6 columns for increment, 4 for index) is asterisks.
std::int64_t expectedFieldValue(std::int64_t scaledInteger, DecadalKind kind);

// The width of the identifier field of a series whose first record has the given year.
int identifierWidth(std::int64_t recordYear, DecadalKind kind);

// The identifier that readDecadalFile gives for a series from `firstYear` under a title without
// leading blanks: the title filled to 8 characters and cut to the identifier field of the
// series' first year.
std::string expectedIdentifier(std::string_view title, std::int64_t firstYear, DecadalKind kind);

// The first difference between the series read from a file and the expected ones, described for
// a failure message; empty when they agree in number, identifiers, first years and values.
std::string firstDifference(const std::vector<DecadalSeries>& actual,
                            const std::vector<DecadalSeries>& expected);

}  // namespace ringfold::testsupport
