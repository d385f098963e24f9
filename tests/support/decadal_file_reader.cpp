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
  int yearWidth;
  std::int64_t lowestYear;
  std::int64_t highestYear;
};

// Narrowest identifier first; the year -1000 belongs to the narrowest variant. The year ranges are
// those a field of the given width can hold for the record years that choose the variant.
constexpr std::array<HeadVariant, 4> IncrementHeads = {{
    {6, 6, -99999, -10000},
    {6, 6, -1000, -1000},
    {7, 5, -9999, -1001},
    {8, 4, -999, 9999},
}};
constexpr std::array<HeadVariant, 4> IndexHeads = {{
    {4, 6, -99999, -10000},
    {4, 6, -1000, -1000},
    {5, 5, -9999, -1001},
    {6, 4, -999, 9999},
}};

struct RecordHead {
  std::string identifier;
  std::int64_t year = 0;
};

// A right-justified integer field: blanks, an optional minus sign, at least one digit. A field of
// asterisks gives AsteriskValue; anything else gives no value.
std::optional<std::int64_t> parseIntegerField(std::string_view field) {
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
  if (pos == field.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; pos < field.size(); ++pos) {
    const char c = field[pos];
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
  }
  return negative ? -magnitude : magnitude;
}

int decadePosition(std::int64_t year) { return static_cast<int>(((year % 10) + 10) % 10) + 1; }

std::string describeLine(std::size_t lineNumber, std::string_view what) {
  return "line " + std::to_string(lineNumber) + ": " + std::string(what);
}

class Reader {
 public:
  explicit Reader(DecadalKind kind) : kind(kind) {}

  // Takes one line (without its CR LF); returns false after a fault.
  bool takeLine(std::size_t lineNumber, std::string_view line) {
    number = lineNumber;
    if (lineNumber == 1 && line.starts_with(ScaledValuesText)) return takeScaledValuesLine(line);
    return kind == DecadalKind::Increment ? takeIncrementRecord(line) : takeIndexRecord(line);
  }

  // Checks the end of the file, after the line with the given number.
  bool finish(std::size_t lastLineNumber) {
    number = lastLineNumber;
    if (open) {
      return fail("the file ends inside the series " + current.identifier + " (no end found)");
    }
    return true;
  }

  DecadalFile result;

 private:
  bool fail(std::string_view what) {
    result.error = describeLine(number, what);
    return false;
  }

  bool takeScaledValuesLine(std::string_view line) {
    if (line.size() != ScaledValuesLineLength) {
      return fail("a \"Scaled values +\" line of " + std::to_string(line.size()) +
                  " characters instead of 26");
    }
    result.scaledValuesAmount = std::string(line.substr(ScaledValuesText.size()));
    return true;
  }

  // Cuts the head (identifier and year) of a record. A record that continues a series must carry
  // the expected year.
  std::optional<RecordHead> readHead(std::string_view head) {
    const auto& variants = kind == DecadalKind::Increment ? IncrementHeads : IndexHeads;
    std::optional<RecordHead> chosen;
    for (const HeadVariant& variant : variants) {
      const auto year = parseIntegerField(head.substr(variant.identifierWidth));
      if (!year || *year == AsteriskValue || *year < variant.lowestYear ||
          *year > variant.highestYear) {
        continue;
      }
      if (open && *year != nextYear) continue;
      chosen = RecordHead{std::string(head.substr(0, variant.identifierWidth)), *year};
      break;
    }
    if (!chosen) {
      if (open) {
        fail("no record year " + std::to_string(nextYear) + " in \"" + std::string(head) +
             "\" to continue the series " + current.identifier);
      } else {
        fail("no identifier and record year can be read from \"" + std::string(head) + "\"");
      }
    }
    return chosen;
  }

  // Starts a series with the first record's head, or checks that a continuing record carries the
  // same identifier (over the common width; the wider one is kept).
  bool takeIdentifier(const RecordHead& head) {
    if (!open) {
      current = DecadalSeries{head.identifier, head.year, {}};
      open = true;
      return true;
    }
    const std::size_t common = std::min(head.identifier.size(), current.identifier.size());
    if (head.identifier.compare(0, common, current.identifier, 0, common) != 0) {
      return fail("identifier \"" + head.identifier + "\" in a record of the series \"" +
                  current.identifier + "\"");
    }
    if (head.identifier.size() > current.identifier.size()) current.identifier = head.identifier;
    return true;
  }

  void endSeries() {
    result.series.push_back(std::move(current));
    current = DecadalSeries{};
    open = false;
  }

  bool takeIncrementRecord(std::string_view line) {
    if (line.size() < 18 || (line.size() - 12) % 6 != 0 || line.size() > 72) {
      return fail("an increment record of " + std::to_string(line.size()) +
                  " characters (12 + 6 per field, 1 to 10 fields)");
    }
    const bool continuing = open;
    const auto head = readHead(line.substr(0, 12));
    if (!head) return false;
    const std::size_t fieldCount = (line.size() - 12) / 6;
    const std::size_t decadeRoom = continuing ? 10 : 11 - decadePosition(head->year);
    if (continuing && decadePosition(head->year) != 1) {
      return fail("a continuing record whose year does not begin a decade");
    }
    if (fieldCount > decadeRoom) {
      return fail(std::to_string(fieldCount) + " fields in a record with room for " +
                  std::to_string(decadeRoom) + " years");
    }
    if (!takeIdentifier(*head)) return false;
    for (std::size_t k = 0; k < fieldCount; ++k) {
      const auto value = parseIntegerField(line.substr(12 + 6 * k, 6));
      if (!value) return fail("value field " + std::to_string(k + 1) + " is not a number");
      if (*value == StopValue) {
        if (k + 1 != fieldCount) return fail("the stop value is not the record's last field");
        if (current.values.empty()) return fail("a series that ends before its first value");
        endSeries();
        return true;
      }
      current.values.push_back(*value);
    }
    if (fieldCount != decadeRoom) {
      return fail("a record that ends before its decade without the stop value");
    }
    nextYear = head->year + static_cast<std::int64_t>(decadeRoom);
    return true;
  }

  bool takeIndexRecord(std::string_view line) {
    if (line.size() != IndexRecordLength) {
      return fail("an index record of " + std::to_string(line.size()) + " characters, not 80");
    }
    const bool continuing = open;
    const auto head = readHead(line.substr(0, 10));
    if (!head) return false;
    const int startPair = continuing ? 1 : decadePosition(head->year);
    if (continuing && decadePosition(head->year) != 1) {
      return fail("a continuing record whose year does not begin a decade");
    }
    if (!takeIdentifier(*head)) return false;
    bool ended = false;
    for (int pair = 1; pair <= 10; ++pair) {
      const std::size_t at = 10 + 7 * static_cast<std::size_t>(pair - 1);
      const auto value = parseIntegerField(line.substr(at, 4));
      const auto depth = parseIntegerField(line.substr(at + 4, 3));
      if (!value || !depth) return fail("pair " + std::to_string(pair) + " is not two numbers");
      const bool filler = *value == FillerValue && *depth == 0;
      if (!filler && *depth != 1) {
        return fail("pair " + std::to_string(pair) + " is neither a value with depth 1 nor a filler");
      }
      if (pair < startPair || ended) {
        if (!filler) return fail("a value in pair " + std::to_string(pair) + " outside the series");
        continue;
      }
      if (filler) {
        if (current.values.empty()) return fail("a series that ends before its first value");
        ended = true;
        continue;
      }
      current.values.push_back(*value);
    }
    if (ended) {
      endSeries();
    } else {
      nextYear = head->year + (11 - startPair);
    }
    return true;
  }

  DecadalKind kind;
  std::size_t number = 0;
  bool open = false;
  DecadalSeries current;
  std::int64_t nextYear = 0;
};

}  // namespace

DecadalFile readDecadalFile(std::string_view bytes, DecadalKind kind) {
  Reader reader(kind);
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    ++lineNumber;
    const std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos || end + 1 >= bytes.size() || bytes[end] != '\r' ||
        bytes[end + 1] != '\n') {
      reader.result.error = describeLine(lineNumber, "the line is not ended by CR LF");
      return std::move(reader.result);
    }
    if (!reader.takeLine(lineNumber, bytes.substr(start, end - start))) {
      return std::move(reader.result);
    }
    start = end + 2;
  }
  reader.finish(lineNumber);
  return std::move(reader.result);
}

std::int64_t expectedFieldValue(std::int64_t scaledInteger, DecadalKind kind) {
  if (kind == DecadalKind::Increment) {
    if (scaledInteger == 999) return 1000;
    return scaledInteger < -99999 || scaledInteger > 999999 ? AsteriskValue : scaledInteger;
  }
  return scaledInteger < -999 || scaledInteger > 9999 ? AsteriskValue : scaledInteger;
}

int identifierWidth(std::int64_t recordYear, DecadalKind kind) {
  const int narrowing = recordYear >= -999 ? 0 : (recordYear >= -9999 && recordYear != -1000 ? 1 : 2);
  return (kind == DecadalKind::Increment ? 8 : 6) - narrowing;
}

std::string firstDifference(const std::vector<DecadalSeries>& actual,
                            const std::vector<DecadalSeries>& expected) {
  const auto show = [](std::int64_t value) {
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
