// Published tree-ring data converted end to end: every table of the real-data folder, with the
// pad value -99.999 and the factor 1, in both formats. Every value of every series must come back
// at its year as round-half-away(value x 1000); for the ring-width tables the increment records
// must also hold the measurements of the original .rwl files.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/conversion_checks.h"
#include "support/decadal_file_reader.h"
#include "support/file_bytes.h"
#include "support/thousandths.h"

namespace ringfold::testsupport {
namespace {

constexpr std::string_view PadText = "-99.999";

std::vector<std::string_view> splitOn(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A column table as the test reads it: every cell in thousandths, computed exactly from its
// decimals. Every cell has 2 or 3 decimals and lies below 100 in magnitude (the pad -99.999
// included), where the single-precision path of the converter gives the same integers: 1000 times
// the single nearest to such a value, rounded to single precision, lies within 0.062 of the
// integer 1000 times the value (the argument is set out in the round-trip test).
struct ColumnTable {
  std::vector<std::string> titles;  // value columns only
  std::vector<std::int64_t> years;
  std::vector<std::vector<std::int64_t>> thousandths;  // [column][row]
  std::vector<std::vector<bool>> pads;                 // [column][row]
  bool hasNegativeValue = false;
};

std::optional<ColumnTable> readColumnTable(std::string_view text, std::string& problem) {
  ColumnTable table;
  std::vector<std::string_view> lines = splitOn(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) {
    problem = "no title line";
    return std::nullopt;
  }
  for (const std::string_view title : splitOn(lines.front(), '\t')) {
    table.titles.emplace_back(title);
  }
  table.titles.erase(table.titles.begin());
  table.thousandths.resize(table.titles.size());
  table.pads.resize(table.titles.size());
  for (std::size_t row = 1; row < lines.size(); ++row) {
    const std::vector<std::string_view> cells = splitOn(lines[row], '\t');
    const auto year = thousandthsOf(cells.front());
    if (cells.size() != table.titles.size() + 1 || !year || *year % 1000 != 0) {
      problem = "line " + std::to_string(row + 1) + " is not a row of a year and every column";
      return std::nullopt;
    }
    table.years.push_back(*year / 1000);
    if (table.years.size() > 1 && table.years.back() != table.years[table.years.size() - 2] + 1) {
      problem = "the years do not step by one at line " + std::to_string(row + 1);
      return std::nullopt;
    }
    for (std::size_t c = 0; c + 1 < cells.size(); ++c) {
      const auto value = thousandthsOf(cells[c + 1]);
      if (!value) {
        problem = "a cell that is not a decimal number at line " + std::to_string(row + 1);
        return std::nullopt;
      }
      const bool pad = cells[c + 1] == PadText;
      table.thousandths[c].push_back(*value);
      table.pads[c].push_back(pad);
      table.hasNegativeValue = table.hasNegativeValue || (!pad && *value < 0);
    }
  }
  return table;
}

// The series the decadal file must hold, with the column each one comes from.
struct ExpectedSeries {
  std::vector<DecadalSeries> series;
  std::vector<std::size_t> columns;
};

ExpectedSeries expectedSeries(const ColumnTable& table, DecadalKind kind) {
  ExpectedSeries expected;
  for (std::size_t c = 0; c < table.titles.size(); ++c) {
    const std::vector<bool>& pads = table.pads[c];
    const auto first = std::find(pads.begin(), pads.end(), false);
    if (first == pads.end()) continue;
    const auto firstRow = static_cast<std::size_t>(first - pads.begin());
    const auto endRow = static_cast<std::size_t>(
        std::find(pads.rbegin(), pads.rend(), false).base() - pads.begin());
    DecadalSeries one;
    one.firstYear = table.years[firstRow];
    for (std::size_t row = firstRow; row < endRow; ++row) {
      // A pad cell inside an index series is a year without a value.
      const bool missing = kind == DecadalKind::Index && pads[row];
      one.values.push_back(missing ? MissingValue
                                   : expectedFieldValue(table.thousandths[c][row], kind));
    }
    one.identifier = expectedIdentifier(table.titles[c], one.firstYear, kind);
    expected.series.push_back(std::move(one));
    expected.columns.push_back(c);
  }
  return expected;
}

// The original ring-width files: lines of an identifier, a year in columns 7 to 12 (the
// identifier may reach into them when the year is short) and values in fields of 6 columns from
// column 13, each series ended by its stop marker. Measurements are kept by identifier and year,
// in thousandths of a millimetre; an identifier may stand for several series with a gap between.
struct RingWidthFile {
  const char* name;
  int headerLines;
  int thousandthsPerUnit;  // 10 for files in 0.01 mm, 1 for files in 0.001 mm
  std::int64_t stopMarker;
};

constexpr std::array<RingWidthFile, 4> RingWidthFiles = {{
    {"ca533", 0, 10, 999},
    {"ca667", 3, 1, -9999},
    {"th001", 3, 1, -9999},
    {"wa082", 3, 10, 999},
}};

using Measurements = std::map<std::string, std::map<std::int64_t, std::int64_t>, std::less<>>;

std::optional<Measurements> readRingWidths(std::string_view text, const RingWidthFile& file,
                                           std::string& problem) {
  Measurements measurements;
  const std::vector<std::string_view> lines = splitOn(text, '\n');
  for (std::size_t n = static_cast<std::size_t>(file.headerLines); n < lines.size(); ++n) {
    std::string line(lines[n]);
    std::erase(line, '\r');
    if (trimmed(line).empty()) continue;
    line.resize(std::max<std::size_t>(line.size(), 12), ' ');
    // The year is the number that ends column 12; the identifier is what stands before it.
    std::size_t yearStart = 12;
    while (yearStart > 0 && line[yearStart - 1] >= '0' && line[yearStart - 1] <= '9') --yearStart;
    if (yearStart > 0 && line[yearStart - 1] == '-') --yearStart;
    const auto year = thousandthsOf(std::string_view(line).substr(yearStart, 12 - yearStart));
    if (!year) {
      problem = "no year in line " + std::to_string(n + 1);
      return std::nullopt;
    }
    auto& series = measurements[std::string(trimmed(std::string_view(line).substr(0, yearStart)))];
    for (std::size_t at = 12, k = 0; at < line.size(); at += 6, ++k) {
      const std::string_view field = trimmed(std::string_view(line).substr(at, 6));
      if (field.empty()) continue;  // blanks that fill a line to its full width
      const auto value = thousandthsOf(field);
      if (!value || *value % 1000 != 0) {
        problem = "a field that is not a whole number in line " + std::to_string(n + 1);
        return std::nullopt;
      }
      if (*value / 1000 == file.stopMarker) break;
      // A negative entry (-999 for a missing ring, or a faulty width) is no measurement; the
      // column table holds 0 in its place.
      if (*value < 0) continue;
      const std::int64_t ringYear = *year / 1000 + static_cast<std::int64_t>(k);
      if (!series.emplace(ringYear, *value / 1000 * file.thousandthsPerUnit).second) {
        problem = "a year measured twice in line " + std::to_string(n + 1);
        return std::nullopt;
      }
    }
  }
  return measurements;
}

// Compares the increment series with the original measurements: every measurement must be written
// at its year. Years without one (a gap between two series of one identifier, or a negative
// entry) hold what the column table holds there, which the comparison with the table covers.
// Returns the first difference, or nothing.
std::string compareWithRingWidths(const ColumnTable& table, const ExpectedSeries& layout,
                                  const std::vector<DecadalSeries>& written,
                                  const Measurements& measurements) {
  std::size_t compared = 0;
  for (std::size_t s = 0; s < written.size() && s < layout.columns.size(); ++s) {
    const std::string& title = table.titles[layout.columns[s]];
    const auto found = measurements.find(title);
    if (found == measurements.end()) return "no series " + title + " in the .rwl file";
    const DecadalSeries& series = written[s];
    for (std::size_t k = 0; k < series.values.size(); ++k) {
      const std::int64_t year = series.firstYear + static_cast<std::int64_t>(k);
      const auto ring = found->second.find(year);
      if (ring == found->second.end()) continue;
      const std::int64_t want = expectedFieldValue(ring->second, DecadalKind::Increment);
      if (series.values[k] != want) {
        return title + ": the year " + std::to_string(year) + " holds " +
               std::to_string(series.values[k]) + ", the .rwl file gives " + std::to_string(want);
      }
      ++compared;
    }
  }
  const std::size_t total =
      std::accumulate(measurements.begin(), measurements.end(), std::size_t{0},
                      [](std::size_t sum, const auto& entry) { return sum + entry.second.size(); });
  if (compared != total) {
    return std::to_string(total - compared) + " measurements of the .rwl file are not written";
  }
  return {};
}

// The refusal line that the table must give in the format, or nothing: two series written under
// one identifier (the whole line is known), else a value too wide for its record (the line's
// start and end are known: " *** column T, year Y: " and " does not fit ... ***").

std::optional<ExpectedRefusal> expectedRefusal(const ColumnTable& table,
                                               const ExpectedSeries& expected, DecadalKind kind) {
  const std::size_t count = expected.series.size();
  for (std::size_t b = 1; b < count; ++b) {
    const std::string first(trimmed(expected.series[b].identifier));
    for (std::size_t a = 0; a < b; ++a) {
      if (trimmed(expected.series[a].identifier) != first) continue;
      return ExpectedRefusal{" *** columns " + std::to_string(expected.columns[a] + 2) + " and " +
                                 std::to_string(expected.columns[b] + 2) + " have the same title " +
                                 first + " ***\r\n",
                             ""};
    }
  }
  const std::string record = kind == DecadalKind::Index ? "an index record" : "an increment record";
  for (std::size_t s = 0; s < count; ++s) {
    const DecadalSeries& one = expected.series[s];
    for (std::size_t k = 0; k < one.values.size(); ++k) {
      if (one.values[k] != AsteriskValue) continue;
      return ExpectedRefusal{" *** column " + table.titles[expected.columns[s]] + ", year " +
                                 std::to_string(one.firstYear + static_cast<std::int64_t>(k)) +
                                 ": ",
                             " does not fit " + record + " ***\r\n"};
    }
  }
  return std::nullopt;
}

std::string answersFor(const std::string& fileName, const ColumnTable& table, DecadalKind kind) {
  return fileName + "\n" + std::to_string(table.titles.size() + 1) + "\n" + std::string(PadText) +
         "\n" + (kind == DecadalKind::Increment ? "1" : "2") + "\n1\n" +
         (table.hasNegativeValue ? "F\n" : "") + "\n";
}

TEST(RealData, EveryValueComesBackAtItsYearInBothFormats) {
  const std::filesystem::path dataDirectory = RINGFOLD_REAL_DATA_DIR;
  const std::filesystem::path columnsDirectory = dataDirectory / "columns";
  ASSERT_TRUE(std::filesystem::is_directory(columnsDirectory))
      << "no real data at " << columnsDirectory;
  std::vector<std::filesystem::path> tables;
  for (const auto& entry : std::filesystem::directory_iterator(columnsDirectory)) {
    if (entry.path().extension() == ".txt") tables.push_back(entry.path());
  }
  std::sort(tables.begin(), tables.end());
  ASSERT_FALSE(tables.empty());

  for (const std::filesystem::path& tablePath : tables) {
    const std::string fileName = tablePath.filename().string();
    SCOPED_TRACE(fileName);
    const std::string text = readFileBytes(tablePath);
    std::string problem;
    const std::optional<ColumnTable> table = readColumnTable(text, problem);
    ASSERT_TRUE(table.has_value()) << problem;

    const auto* const ringWidthFile =
        std::find_if(RingWidthFiles.begin(), RingWidthFiles.end(),
                     [&](const RingWidthFile& file) { return tablePath.stem() == file.name; });
    std::optional<Measurements> measurements;
    if (ringWidthFile != RingWidthFiles.end()) {
      measurements =
          readRingWidths(readFileBytes(dataDirectory / (std::string(ringWidthFile->name) + ".rwl")),
                         *ringWidthFile, problem);
      ASSERT_TRUE(measurements.has_value()) << problem;
    }

    for (const DecadalKind kind : {DecadalKind::Increment, DecadalKind::Index}) {
      SCOPED_TRACE(kind == DecadalKind::Increment ? "increment format" : "index format");
      const ExpectedSeries expected = expectedSeries(*table, kind);
      const std::optional<ExpectedRefusal> refusal = expectedRefusal(*table, expected, kind);
      const std::vector<DecadalSeries> written = expectConversion(
          fileName, text, answersFor(fileName, *table, kind), kind, refusal, expected.series);
      if (measurements && kind == DecadalKind::Increment && !refusal) {
        EXPECT_EQ(compareWithRingWidths(*table, expected, written, *measurements), "");
      }
    }
  }
}

}  // namespace
}  // namespace ringfold::testsupport
