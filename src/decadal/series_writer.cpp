/*
 * Turns a series of yearly values into decadal records and hands them to a sink. trrw picks the
 * format from the first year, kind and precision, then runs one of two loops that emit a record
 * per decade until the end of the series is marked. The variant is chosen once, from the first
 * year, and kept for every record of the series. The smaller functions expose the same format,
 * identifier and rounding rules, so that a caller can test whether a value or year fits before
 * writing.
 */
#include "decadal/series_writer.h"

#include <algorithm>
#include <array>

#include "decadal/scaled_integer.h"
#include "textio/invariant.h"
#include "textio/output_fields.h"

namespace ringfold {

namespace {

// Years step with 32-bit wrap-around, as every integer of the records does.
std::int32_t addYears(std::int32_t year, std::int32_t count) {
  // The sum is made unsigned because signed overflow is undefined in C++.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(year) +
                                   static_cast<std::uint32_t>(count));
}

// Position 1 to 10 of a year within its decade (the remainder taken as never negative).
int decadePosition(std::int32_t year) {
  // The remainder has the sign of the year: -3 gives -3, then 7, hence position 8, while 1997
  // gives position 8 directly.
  const int remainder = static_cast<int>(year % 10);
  return (remainder < 0 ? remainder + 10 : remainder) + 1;
}

// The identifier field of every record of a series, blank after the identifier.
std::array<char, 8> identifierField(std::string_view identifier) {
  // The copy has no bound of its own; it relies on trrw having checked that the identifier has at
  // most 8 characters.
  std::array<char, 8> field;
  field.fill(' ');
  std::copy(identifier.begin(), identifier.end(), field.begin());
  return field;
}

// A position past the end of the span counts as present, so an empty span means that no year is
// missing.
bool isMissing(std::span<const bool> missing, std::int64_t position) {
  const auto at = static_cast<std::size_t>(position);
  return at < missing.size() && missing[at];
}

void writeIncrementSeries(const std::array<char, 8>& identifier, RecordVariant variant,
                          ValueScale scale, std::int32_t firstYear, std::int32_t length,
                          std::span<const float> values, RecordSink& file) {
  std::array<std::int32_t, ValuesPerRecord> fields{};
  std::int32_t year = firstYear;
  // The first record runs only to the end of its decade: 1997 is at position 8, which leaves 3
  // fields, for 1997 to 1999.
  int fieldCount = 11 - decadePosition(firstYear);
  std::int64_t taken = 0;  // values written so far
  for (;;) {
    // The record's values, then the stop value after the last value of the series.
    const auto count = static_cast<int>(std::min<std::int64_t>(fieldCount, length - taken));
    for (int k = 0; k < count; ++k) {
      fields[static_cast<std::size_t>(k)] =
          incrementValue(values[static_cast<std::size_t>(taken + k)], scale.multiplier);
    }
    taken += count;
    int written = count;
    // The stop value needs a free field. Three values from 1997 fill the first record, so the loop
    // goes round again and writes a record for 2000 holding the stop value alone.
    const bool ended = count < fieldCount;
    if (ended) fields[static_cast<std::size_t>(written++)] = scale.stopValue;
    writeIncrementRecord(
        file, identifier, variant, year,
        std::span<const std::int32_t>(fields.data(), static_cast<std::size_t>(written)));
    if (ended) return;
    year = addYears(year, fieldCount);
    fieldCount = ValuesPerRecord;
  }
}

void writeIndexSeries(const std::array<char, 8>& identifier, RecordVariant variant,
                      std::int32_t firstYear, std::int32_t length, std::span<const float> values,
                      std::span<const bool> missing, std::span<const std::int32_t> depths,
                      RecordSink& file) {
  std::array<IndexPair, ValuesPerRecord> pairs{};
  std::int32_t year = firstYear;
  int startPair = decadePosition(firstYear);
  std::int64_t taken = 0;
  for (;;) {
    // Refilled for every record, so that pairs before the first year, after the last one or at
    // missing years don't keep values of the previous decade.
    pairs.fill({FillerValue, 0});
    bool ended = false;
    for (int k = startPair; k <= ValuesPerRecord; ++k) {
      ++taken;
      // The end shows only when a pair is reached beyond the last value. A series that ends with
      // its decade therefore gets one more record, made of ten fillers.
      if (taken > length) {
        ended = true;
        break;
      }
      // A year without a value keeps the filler with depth 0.
      if (isMissing(missing, taken - 1)) continue;
      const auto at = static_cast<std::size_t>(taken - 1);
      // A year beyond the given depths is written with depth 1.
      pairs[static_cast<std::size_t>(k - 1)] = {scaledInteger(values[at]),
                                                at < depths.size() ? depths[at] : 1};
    }
    writeIndexRecord(file, identifier, variant, year, pairs);
    if (ended) return;
    // The first record may cover part of a decade; from here on the records start at decade
    // boundaries.
    year = addYears(year, 11 - startPair);
    startPair = 1;
  }
}

}  // namespace

SeriesFormat seriesFormat(std::int32_t firstYear, OutputKind kind, Precision precision) {
  RINGFOLD_CHECK(kind == OutputKind::Increment || kind == OutputKind::Index);
  const bool index = kind == OutputKind::Index;
  return {index, index ? indexVariant(firstYear) : incrementVariant(firstYear),
          index ? ThousandthsScale : valueScale(precision)};
}

std::string seriesIdentifier(const SeriesFormat& format, std::string_view title) {
  const int width = format.variant.identifierWidth;
  const std::array<char, 8> identifier =
      format.index ? indexIdentifier(title, width) : incrementIdentifier(title);
  return {identifier.data(), static_cast<std::size_t>(width)};
}

// Only increment values go through the change of 999 to 1000; an index value of 0.999 stays 999.
std::int32_t writtenValue(const SeriesFormat& format, float value) {
  return format.index ? scaledInteger(value, format.scale.multiplier)
                      : incrementValue(value, format.scale.multiplier);
}

// Tests the integer after scaling and rounding, as the record would hold it, not the real value.
bool valueFits(const SeriesFormat& format, float value) {
  return fitsIntegerField(writtenValue(format, value),
                          format.index ? IndexValueWidth : IncrementValueWidth);
}

bool recordYearFits(const SeriesFormat& format, std::int32_t recordYear) {
  return fitsIntegerField(recordYear, format.variant.yearWidth);
}

void trrw(std::string_view identifier, std::int32_t firstYear, std::int32_t length,
          std::span<const float> values, std::span<const bool> missing,
          std::span<const std::int32_t> depths, RecordSink& decadalFile, OutputKind kind,
          Precision precision) {
  const SeriesFormat format = seriesFormat(firstYear, kind, precision);
  // A series without years writes no record at all, not even a stop value. Returning here also
  // keeps a negative length from becoming a huge size in the check below.
  if (length < 1) return;
  // The caller fills as many values as the series has years; a shorter span would be read
  // beyond its end.
  RINGFOLD_CHECK(static_cast<std::size_t>(length) <= values.size());
  RINGFOLD_CHECK(identifier.size() <= 8);
  const std::array<char, 8> field = identifierField(identifier);
  if (format.index) {
    writeIndexSeries(field, format.variant, firstYear, length, values, missing, depths,
                     decadalFile);
  } else {
    writeIncrementSeries(field, format.variant, format.scale, firstYear, length, values,
                         decadalFile);
  }
}

}  // namespace ringfold
