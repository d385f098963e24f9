/*
 * Cuts the bytes into lines and turns the lines into series, one series at a time. At the start of
 * a series headReadings offers the possible splits into identifier and year, and readSeries
 * follows each split through the records until one holds. It hands each record to the function for
 * its kind, which appends to the series' values and says whether the series ended. Lines are cut
 * at fixed columns, so lengthFault has to pass a line before its fields are taken. The functions
 * at the end work out what a test should expect and describe where the result departs from it.
 */
#include "support/decadal_file_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace ringfold::testsupport {
namespace {

constexpr std::int64_t StopValue = -9999;
constexpr std::int64_t FillerValue = 9990;
constexpr std::string_view ScaledValuesText = " Scaled values +";
constexpr std::size_t ScaledValuesLineLength = 26;  // blank, 15 characters, a field 10.6
constexpr std::size_t IndexRecordLength = 80;

// One way of cutting the head of a record into identifier and year.
struct HeadVariant {
  int identifierWidth;
  std::int64_t lowestYear;
  std::int64_t highestYear;
};

// Narrowest identifier first. A series' first record year chooses the variant, which every
// record of the series keeps; -1000 takes the middle one. The year ranges are those of the first
// record years that choose the variant.
constexpr std::array<HeadVariant, 3> IncrementHeads = {{
    {6, -99999, -10000},
    {7, -9999, -1000},
    {8, -999, 9999},
}};
// The year ranges are those of the increment heads; each identifier is two characters narrower
// because an index head has 10 columns instead of 12.
constexpr std::array<HeadVariant, 3> IndexHeads = {{
    {4, -99999, -10000},
    {5, -9999, -1000},
    {6, -999, 9999},
}};

struct RecordHead {
  std::string identifier;
  std::int64_t year = 0;
};

// A right-justified integer field: blanks, an optional minus sign, at least one digit. A field of
// asterisks gives AsteriskValue; anything else gives no value.
std::optional<std::int64_t> parseIntegerField(std::string_view field) {
  // An empty range satisfies all_of, so without the first test an empty field would pass for
  // asterisks; it gives no value instead.
  if (!field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c == '*'; })) {
    return AsteriskValue;
  }
  std::size_t pos = 0;
  while (pos < field.size() && field[pos] == ' ') ++pos;
  bool negative = false;
  if (pos < field.size() && field[pos] == '-') {
    negative = true;
    ++pos;
  }
  // Reached by a field of blanks and by a minus sign with nothing after it.
  if (pos == field.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; pos < field.size(); ++pos) {
    const char c = field[pos];
    // Blanks count only before the number: "12 " gives no value, and neither does "3-1739", whose
    // minus sign follows a digit.
    if (c < '0' || c > '9') return std::nullopt;
    // The fields cut in this reader are at most six characters wide, so the magnitude cannot
    // overflow.
    magnitude = magnitude * 10 + (c - '0');
  }
  return negative ? -magnitude : magnitude;
}

int decadePosition(std::int64_t year) {
  // The remainder takes the sign of the year, so 10 is added to bring it back to 0 to 9: -3 gives
  // 7 and so position 8, while 1740 gives position 1 and 1749 gives 10.
  return static_cast<int>(((year % 10) + 10) % 10) + 1;
}

std::optional<std::string> lengthFault(std::string_view line, DecadalKind kind) {
  if (kind == DecadalKind::Increment) {
    // The lower bound is tested first, which keeps the unsigned subtraction from wrapping on a
    // short line. A line of 30 characters passes with (30 - 12) / 6 = 3 fields.
    if (line.size() < 18 || line.size() > 72 || (line.size() - 12) % 6 != 0) {
      return "an increment record of " + std::to_string(line.size()) +
             " characters (12 + 6 per field, 1 to 10 fields)";
    }
  } else if (line.size() != IndexRecordLength) {
    return "an index record of " + std::to_string(line.size()) + " characters, not 80";
  }
  return std::nullopt;
}

// Every reading of a record's head as identifier and year, narrowest identifier first. A record
// year selects exactly one variant, but the text alone can fit two when a minus sign stands at
// the boundary (an identifier HNG03- before the year 1739 reads also as HNG03 before -1739).
std::vector<RecordHead> headReadings(std::string_view line, DecadalKind kind) {
  const auto& variants = kind == DecadalKind::Increment ? IncrementHeads : IndexHeads;
  const std::size_t headWidth = kind == DecadalKind::Increment ? 12 : 10;
  std::vector<RecordHead> readings;
  for (const HeadVariant& variant : variants) {
    const auto width = static_cast<std::size_t>(variant.identifierWidth);
    const auto year = parseIntegerField(line.substr(width, headWidth - width));
    // The range makes a split count only if a year of that size would have chosen it. The index
    // head HNG03-1739 passes twice, as HNG03 with -1739 and as HNG03- with 1739; the narrowest
    // split fails because "3-1739" is no number.
    if (year && *year != AsteriskValue && *year >= variant.lowestYear &&
        *year <= variant.highestYear) {
      readings.push_back({std::string(line.substr(0, width)), *year});
    }
  }
  return readings;
}

struct Fault {
  std::size_t line = 0;  // counted from 1
  std::string what;
};

// What one record adds to its series.
struct RecordOutcome {
  std::optional<std::string> fault;
  bool ended = false;
  std::int64_t yearsCovered = 0;  // the years from the record year to the end of its decade
};

// Appends the record's values to `values` as it goes, so a record found faulty halfway leaves its
// earlier values there.
RecordOutcome takeIncrementRecord(std::string_view line, const RecordHead& head, bool first,
                                  std::vector<std::int64_t>& values) {
  RecordOutcome outcome;
  const std::size_t fieldCount = (line.size() - 12) / 6;
  // A first record of 1743 stands at position 4 and has room for 11 - 4 = 7 years, 1743 to 1749.
  const std::size_t decadeRoom =
      first ? 11 - static_cast<std::size_t>(decadePosition(head.year)) : 10;
  outcome.yearsCovered = static_cast<std::int64_t>(decadeRoom);
  // The stop value counts as a field too, so it cannot share a record whose values already reach
  // the end of the decade.
  if (fieldCount > decadeRoom) {
    outcome.fault = std::to_string(fieldCount) + " fields in a record with room for " +
                    std::to_string(decadeRoom) + " years";
    return outcome;
  }
  for (std::size_t k = 0; k < fieldCount; ++k) {
    const auto value = parseIntegerField(line.substr(12 + 6 * k, 6));
    if (!value) {
      outcome.fault = "value field " + std::to_string(k + 1) + " is not a number";
      return outcome;
    }
    if (*value == StopValue) {
      if (k + 1 != fieldCount) {
        outcome.fault = "the stop value is not the record's last field";
      } else if (values.empty()) {
        outcome.fault = "a series that ends before its first value";
      }
      // Set beside a fault as well; readSeries looks at the fault first.
      outcome.ended = true;
      return outcome;
    }
    values.push_back(*value);
  }
  // Reached only when no field held the stop value, so fewer fields than years means the record
  // was cut short.
  if (fieldCount != decadeRoom) {
    outcome.fault = "a record that ends before its decade without the stop value";
  }
  return outcome;
}

// Goes through all ten pairs even in a first record, because the pairs before its year must be
// proved fillers.
RecordOutcome takeIndexRecord(std::string_view line, const RecordHead& head, bool first,
                              std::vector<std::int64_t>& values) {
  RecordOutcome outcome;
  // A first record of 1743 starts at pair 4: pairs 1 to 3 have to be fillers, and 11 - 4 = 7 years
  // are covered.
  const int startPair = first ? decadePosition(head.year) : 1;
  outcome.yearsCovered = 11 - startPair;
  for (int pair = 1; pair <= 10; ++pair) {
    // Pair 1 begins at column offset 10 and pair 10 at 73, which ends the record at 80.
    const std::size_t at = 10 + 7 * static_cast<std::size_t>(pair - 1);
    const auto value = parseIntegerField(line.substr(at, 4));
    const auto depth = parseIntegerField(line.substr(at + 4, 3));
    const std::string which = "pair " + std::to_string(pair);
    if (!value || !depth) {
      outcome.fault = which + " is not two numbers";
      return outcome;
    }
    const bool filler = *value == FillerValue && *depth == 0;
    // Only 9990 with depth 0 is a filler; 9990 with depth 1 goes on as an ordinary value.
    if (!filler && *depth != 1) {
      outcome.fault = which + " is neither a value with depth 1 nor a filler";
      return outcome;
    }
    if (pair < startPair) {
      if (!filler) {
        outcome.fault = "a value in " + which + " outside the series";
        return outcome;
      }
    } else if (filler) {
      // Can happen only at the pair of the first year, since every later pair finds something in
      // `values`.
      if (values.empty()) {
        outcome.fault = "a series that ends before its first value";
        return outcome;
      }
      // Entered for now as a year without a value; readSeries takes it out again if no value
      // follows it in the series.
      values.push_back(MissingValue);
    } else {
      values.push_back(*value);
    }
  }
  // A filler in the last pair may end the series; readSeries tells from the next record.
  outcome.ended = !values.empty() && values.back() == MissingValue;
  return outcome;
}

// True when `line` is a record of the series `identifier` with the given year, in the series'
// own variant.
bool continuesSeries(std::string_view line, const std::string& identifier, std::int64_t year,
                     DecadalKind kind) {
  // Has to come before the columns are cut, and rules out a following line that is no record of
  // this kind.
  if (lengthFault(line, kind)) return false;
  const std::size_t headWidth = kind == DecadalKind::Increment ? 12 : 10;
  const std::size_t width = identifier.size();
  const auto written = parseIntegerField(line.substr(width, headWidth - width));
  return written && *written == year && line.substr(0, width) == identifier;
}

// `nextLine` is set only when there is no fault; with a fault, `series` may hold just the part
// read until then.
struct SeriesAttempt {
  DecadalSeries series;
  std::size_t nextLine = 0;  // index of the line after the series
  std::optional<Fault> fault;
};

// Reads the series whose first record is lines[first], with the given reading of its head.
SeriesAttempt readSeries(const std::vector<std::string_view>& lines, std::size_t first,
                         const RecordHead& firstHead, DecadalKind kind) {
  SeriesAttempt attempt;
  attempt.series = DecadalSeries{firstHead.identifier, firstHead.year, {}};
  RecordHead head = firstHead;
  for (std::size_t i = first;;) {
    const RecordOutcome outcome =
        kind == DecadalKind::Increment
            ? takeIncrementRecord(lines[i], head, i == first, attempt.series.values)
            : takeIndexRecord(lines[i], head, i == first, attempt.series.values);
    if (outcome.fault) {
      attempt.fault = Fault{i + 1, *outcome.fault};
      return attempt;
    }
    // A first record of 1743 covers 7 years and leads to 1750, one of -3 covers 3 and leads to 0;
    // each later record adds 10.
    const std::int64_t nextYear = head.year + outcome.yearsCovered;
    const std::string& identifier = attempt.series.identifier;
    // The stop value ends an increment series at once. An index record ending in a filler ends its
    // series only if the next line does not carry the same identifier and the expected year;
    // otherwise the filler was a gap and reading goes on.
    if (outcome.ended && !(kind == DecadalKind::Index && i + 1 < lines.size() &&
                           continuesSeries(lines[i + 1], identifier, nextYear, kind))) {
      // Fillers after the last value are no part of the series; those between values stand
      // for years without one.
      std::vector<std::int64_t>& values = attempt.series.values;
      while (!values.empty() && values.back() == MissingValue) values.pop_back();
      // Points past the record that ended the series, where readDecadalFile looks for the next
      // head.
      attempt.nextLine = i + 1;
      return attempt;
    }
    if (++i == lines.size()) {
      // The index has just been raised to the number of lines, which is also the last line's
      // number counted from 1.
      attempt.fault = Fault{i, "the file ends inside the series \"" + identifier + "\""};
      return attempt;
    }
    if (const auto fault = lengthFault(lines[i], kind)) {
      attempt.fault = Fault{i + 1, *fault};
      return attempt;
    }
    // A continuing record keeps the identifier of the series and its width.
    const std::size_t headWidth = kind == DecadalKind::Increment ? 12 : 10;
    const std::size_t width = identifier.size();
    // The year is cut at the width of the series' own identifier, not by its own size, so a series
    // begun at -1003 keeps a five-column year field after passing -1000.
    const auto year = parseIntegerField(lines[i].substr(width, headWidth - width));
    if (!year || *year != nextYear) {
      attempt.fault = Fault{i + 1, "no record year " + std::to_string(nextYear) +
                                       " to continue the series \"" + identifier + "\""};
      return attempt;
    }
    if (lines[i].substr(0, width) != identifier) {
      attempt.fault = Fault{i + 1, "identifier \"" + std::string(lines[i].substr(0, width)) +
                                       "\" in a record of the series \"" + identifier + "\""};
      return attempt;
    }
    const RecordHead continued{identifier, *year};
    const RecordHead* const next = &continued;
    // From here on the year serves only to work out the next one, since the record functions use
    // it just for a first record.
    head = *next;
  }
}

std::string describe(const Fault& fault) {
  return "line " + std::to_string(fault.line) + ": " + fault.what;
}

}  // namespace

DecadalFile readDecadalFile(std::string_view bytes, DecadalKind kind) {
  DecadalFile file;
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find_first_of("\r\n", start);
    // Catches a lone LF, a CR without an LF after it and a last line that is not ended. The size
    // is tested before the byte after `end` is looked at.
    if (end == std::string_view::npos || end + 1 >= bytes.size() || bytes[end] != '\r' ||
        bytes[end + 1] != '\n') {
      // Only finished lines are stored, so their number plus one is the line at fault.
      file.error = describe({lines.size() + 1, "the line is not ended by CR LF"});
      return file;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  std::size_t i = 0;
  if (!lines.empty() && lines.front().starts_with(ScaledValuesText)) {
    if (lines.front().size() != ScaledValuesLineLength) {
      file.error =
          describe({1, "a \"Scaled values +\" line of " + std::to_string(lines.front().size()) +
                           " characters instead of 26"});
      return file;
    }
    // The text before the amount takes 16 of the 26 characters and leaves 10. They are kept as
    // written, without a check that they form a number.
    file.scaledValuesAmount = std::string(lines.front().substr(ScaledValuesText.size()));
    i = 1;
  }
  // Each pass takes one whole series, and `i` is then the index of the next series' first record.
  // Empty input makes no pass and gives no series and no error.
  while (i < lines.size()) {
    if (const auto fault = lengthFault(lines[i], kind)) {
      file.error = describe({i + 1, *fault});
      return file;
    }
    const std::vector<RecordHead> readings = headReadings(lines[i], kind);
    if (readings.empty()) {
      file.error =
          describe({i + 1, "no identifier and record year in \"" + std::string(lines[i]) + "\""});
      return file;
    }
    // Take the first reading under which the whole series is well formed; when none is, report
    // the fault that the reading which went furthest met.
    std::optional<SeriesAttempt> failed;
    bool taken = false;
    for (const RecordHead& reading : readings) {
      SeriesAttempt attempt = readSeries(lines, i, reading, kind);
      if (!attempt.fault) {
        file.series.push_back(std::move(attempt.series));
        i = attempt.nextLine;
        taken = true;
        break;
      }
      // On equal line numbers the earlier reading, the one with the narrower identifier, keeps its
      // fault.
      if (!failed || attempt.fault->line > failed->fault->line) failed = std::move(attempt);
    }
    if (!taken) {
      // `failed` holds an attempt here: there was at least one reading, and each one that was not
      // taken passed through the line above.
      file.error = describe(*failed->fault);
      return file;
    }
  }
  return file;
}

std::int64_t expectedFieldValue(std::int64_t scaledInteger, DecadalKind kind) {
  if (kind == DecadalKind::Increment) {
    if (scaledInteger == 999) return 1000;
    // A minus sign uses up a column, so six columns hold -99999 to 999999.
    return scaledInteger < -99999 || scaledInteger > 999999 ? AsteriskValue : scaledInteger;
  }
  // Four columns hold -999 to 9999 in the same way.
  return scaledInteger < -999 || scaledInteger > 9999 ? AsteriskValue : scaledInteger;
}

int identifierWidth(std::int64_t recordYear, DecadalKind kind) {
  // The limits have to agree with the year ranges of IncrementHeads and IndexHeads. For increment
  // records 1739 gives width 8, -1739 gives 7 and -12000 gives 6.
  const int narrowing = recordYear >= -999 ? 0 : (recordYear >= -9999 ? 1 : 2);
  return (kind == DecadalKind::Increment ? 8 : 6) - narrowing;
}

std::string expectedIdentifier(std::string_view title, std::int64_t firstYear, DecadalKind kind) {
  const int width = identifierWidth(firstYear, kind);
  std::string identifier(title.substr(0, std::min<std::size_t>(title.size(), 8)));
  // Fills or cuts as needed: HNG03 in an increment file from 1739 becomes HNG03 and three blanks,
  // and a title of eight characters loses its last two in an index file from 1739.
  identifier.resize(static_cast<std::size_t>(width), ' ');
  return identifier;
}

// Compares series by position and leaves their number to the end, so a series missing in the
// middle shows up as a difference in the series that took its place.
std::string firstDifference(const std::vector<DecadalSeries>& actual,
                            const std::vector<DecadalSeries>& expected) {
  const auto show = [](std::int64_t value) {
    if (value == MissingValue) return std::string("no value");
    return value == AsteriskValue ? std::string("asterisks") : std::to_string(value);
  };
  for (std::size_t s = 0; s < actual.size() && s < expected.size(); ++s) {
    const DecadalSeries& got = actual[s];
    const DecadalSeries& want = expected[s];
    const std::string which = "series " + std::to_string(s + 1) + " (\"" + want.identifier + "\")";
    if (got.identifier != want.identifier) {
      return which + ": identifier \"" + got.identifier + "\"";
    }
    if (got.firstYear != want.firstYear) {
      return which + ": first year " + std::to_string(got.firstYear) + ", expected " +
             std::to_string(want.firstYear);
    }
    // Runs over the length both have, so a wrong value is reported with its year before a
    // difference in length is.
    for (std::size_t k = 0; k < got.values.size() && k < want.values.size(); ++k) {
      if (got.values[k] != want.values[k]) {
        return which + ": the value of the year " +
               std::to_string(want.firstYear + static_cast<std::int64_t>(k)) + " is " +
               show(got.values[k]) + ", expected " + show(want.values[k]);
      }
    }
    if (got.values.size() != want.values.size()) {
      return which + ": " + std::to_string(got.values.size()) + " values, expected " +
             std::to_string(want.values.size());
    }
  }
  if (actual.size() != expected.size()) {
    return std::to_string(actual.size()) + " series, expected " + std::to_string(expected.size());
  }
  return {};
}

}  // namespace ringfold::testsupport
