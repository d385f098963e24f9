#include "converter/series_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "converter/constants.h"
#include "converter/messages.h"
#include "converter/refusal.h"
#include "converter/repeated_identifier.h"
#include "decadal/decadal_records.h"
#include "decadal/scaled_integer.h"
#include "decadal/series_writer.h"

namespace ringfold {

namespace {

bool endsDecade(std::int64_t year) {
  return year % 10 == 0;
}

// The last record year of a series: the year after its last one when that starts a decade
// (the record of the stop value alone, or of fillers only), else the start of the last decade
// it reaches, or its first year.
std::int64_t lastRecordYear(const ColumnRange& range) {
  const std::int64_t first = range.firstYear;
  const std::int64_t after = std::int64_t{range.lastYear} + 1;
  if (endsDecade(after)) return after;
  const std::int64_t last = range.lastYear;
  const std::int64_t decade = last - ((last % 10) + 10) % 10;
  return decade > first ? decade : first;
}

bool yearFits(const SeriesFormat& format, std::int64_t year) {
  return year >= INT32_MIN && year <= INT32_MAX &&
         recordYearFits(format, static_cast<std::int32_t>(year));
}

// True when some field of the column's records might be asterisks, told from its smallest and
// largest value, its pad cells and its years alone: every change of the values keeps their
// order, so the changed extremes bound every changed value.
bool mayNotFit(const ColumnTable& table, int column, const ColumnRange& range,
               const SeriesFormat& format, const TableChange& change, const RunSettings& settings) {
  const ColumnTable::ColumnValues& values = table.valuesOf(column);
  if (std::isnan(values.largest)) return true;
  const float factor = settings.scalingFactor;
  if (!valueFits(format, scaledByFactor(change.apply(values.smallest), factor)) ||
      !valueFits(format, scaledByFactor(change.apply(values.largest), factor))) {
    return true;
  }
  // Increment records have no mark for a missing ring: a pad cell inside is refused.
  const bool padCellsInside = values.count < range.rows();
  if (padCellsInside && !format.index) return true;
  // A value whose integer is the stop value -9999 (increment records, in either precision: a
  // reader takes -9999 for the stop of thousandths) or the filler (index) would read as one: the
  // integers of the changed extremes bound every value's integer.
  const std::int32_t special = format.index ? FillerValue : StopValue;
  const auto integerOf = [&](float v) {
    return writtenValue(format, scaledByFactor(change.apply(v), factor));
  };
  if (integerOf(values.smallest) <= special && integerOf(values.largest) >= special) return true;
  return !yearFits(format, range.firstYear) || !yearFits(format, lastRecordYear(range));
}

// Goes through the column's records in year order and ends the run at the first field that
// would be asterisks: the year field of a record before its values.
void refuseFirstFieldThatDoesNotFit(IoSession& io, const ColumnTable& table, int column,
                                    const ColumnRange& range, const SeriesFormat& format,
                                    const MissingCells& missing, const RunSettings& settings) {
  const std::string_view title = table.title(column);
  const std::string_view kind = format.index ? "an index record" : "an increment record";
  std::int64_t year = range.firstYear;
  for (int i = range.firstRow; i <= range.lastRow; ++i, ++year) {
    if ((i == range.firstRow || endsDecade(year)) && !yearFits(format, year)) {
      refuse(io, yearDoesNotFitMessage(title, year));
    }
    if (missing(column, i)) {
      if (format.index) continue;  // the filler with depth 0
      refuse(io, blankCellInsideIncrementSeriesMessage(title, year));
    }
    const float written = scaledByFactor(table.value(column, i), settings.scalingFactor);
    if (!valueFits(format, written)) refuse(io, valueDoesNotFitMessage(title, year, written, kind));
    if (writtenValue(format, written) == (format.index ? FillerValue : StopValue)) {
      refuse(io, format.index ? valueWrittenAsFillerMessage(title, year, written)
                              : valueWrittenAsStopMessage(title, year, written));
    }
  }
  if (endsDecade(year) && !yearFits(format, year)) refuse(io, yearDoesNotFitMessage(title, year));
}

// The text without its trailing blanks.
std::string_view trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

}  // namespace

void checkColumnYears(IoSession& io, const ColumnTable& table, const ColumnRanges& ranges) {
  // For each row i, how many of the rows 2 to i do not hold the year of the row before plus
  // one: a column's rows step by one when none of its rows after its first does.
  const auto wrongSteps = std::make_unique<std::int32_t[]>(
      static_cast<std::size_t>(table.rowCount > 0 ? table.rowCount : 0) + 1);
  std::int32_t count = 0;
  for (int i = 2; i <= table.rowCount; ++i) {
    const std::int64_t previous = truncateToInteger(table.indexValue(i - 1));
    if (truncateToInteger(table.indexValue(i)) != previous + 1) ++count;
    wrongSteps[static_cast<std::size_t>(i)] = count;
  }
  for (int j = 1; j <= ranges.valueColumns(); ++j) {
    const ColumnRange& range = ranges[j];
    if (!range.found) continue;
    const std::int32_t before = wrongSteps[static_cast<std::size_t>(range.firstRow)];
    if (wrongSteps[static_cast<std::size_t>(range.lastRow)] == before) continue;
    // The first row of the range whose year is not the year before plus one.
    int row = range.firstRow + 1;
    while (wrongSteps[static_cast<std::size_t>(row)] == before) ++row;
    refuse(io,
           yearDoesNotFollowMessage(table.lineOfRow(row), truncateToInteger(table.indexValue(row)),
                                    truncateToInteger(table.indexValue(row - 1)), table.title(j)));
  }
}

void checkSeriesIdentifiers(IoSession& io, const ColumnTable& table, const ColumnRanges& ranges,
                            OutputKind kind) {
  // The identifier of each column that gives a series, without trailing blanks; empty for a
  // column that gives none.
  struct Written {
    std::array<char, TitleLength> chars;
    std::size_t length;
  };
  std::array<Written, MaxColumns> written{};
  const int columns = ranges.valueColumns();
  for (int j = 1; j <= columns; ++j) {
    const ColumnRange& range = ranges[j];
    if (!range.found) continue;
    const std::string identifier =
        seriesIdentifier(seriesFormat(range.firstYear, kind), table.title(j));
    const std::string_view kept = trimmed(identifier);
    Written& each = written[static_cast<std::size_t>(j - 1)];
    each.length = kept.copy(each.chars.data(), each.chars.size());
  }
  // The first column that repeats the identifier of an earlier one ends the run, as the check
  // of the title line does.
  std::array<std::string_view, MaxColumns> views{};
  for (int j = 1; j <= columns; ++j) {
    const Written& each = written[static_cast<std::size_t>(j - 1)];
    views[static_cast<std::size_t>(j - 1)] = std::string_view(each.chars.data(), each.length);
  }
  const std::span<const std::string_view> listed(views.data(), static_cast<std::size_t>(columns));
  if (const auto repeated = firstRepeatedIdentifier(listed)) {
    // Columns are counted with the year column as column 1.
    refuse(io, sameTitleMessage(static_cast<int>(repeated->first) + 2,
                                static_cast<int>(repeated->repeat) + 2, listed[repeated->repeat]));
  }
}

void checkFieldsFit(IoSession& io, const ColumnTable& table, const ColumnRanges& ranges,
                    const RunSettings& settings, const TableChange& change,
                    const MissingCells& missing) {
  const OutputKind kind = settings.outputKind;
  for (int j = 1; j <= ranges.valueColumns(); ++j) {
    const ColumnRange& range = ranges[j];
    if (!range.found) continue;
    const SeriesFormat format = seriesFormat(range.firstYear, kind, settings.precision);
    if (mayNotFit(table, j, range, format, change, settings)) {
      refuseFirstFieldThatDoesNotFit(io, table, j, range, format, missing, settings);
    }
  }
}

}  // namespace ringfold
