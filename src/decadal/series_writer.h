#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "decadal/decadal_records.h"
#include "decadal/output_kind.h"
#include "textio/record_sink.h"

namespace ringfold {

// How every record of one series is written: increment or index records, in the variant that the
// series' first (and earliest) record year needs, and the scale of their values (the precision of
// increment records; index records are in thousandths). All records of a series keep that
// variant, so that the series has one identifier throughout.
struct SeriesFormat {
  bool index = false;
  RecordVariant variant{8, 4};
  ValueScale scale = ThousandthsScale;
};

// The precision counts for increment records only.
SeriesFormat seriesFormat(std::int32_t firstYear, OutputKind kind,
                          Precision precision = Precision::Thousandths);

// The identifier as the records of the series write it: its first variant.identifierWidth
// characters.
std::string seriesIdentifier(const SeriesFormat& format, std::string_view title);

// The integer that the value field of `value` holds (999 written as 1000 in increment records).
std::int32_t writtenValue(const SeriesFormat& format, float value);

// True when the value field of `value` holds its digits, false when it would be asterisks.
bool valueFits(const SeriesFormat& format, float value);

// True when the year field of a record of the series holds `recordYear`.
bool recordYearFits(const SeriesFormat& format, std::int32_t recordYear);

// Writes one series to the decadal file: as increment records ("mw": the first record up to the
// end of the first decade, then a record per decade, the stop value after the last value) or as
// index records ("iw": ten value/depth pairs per decade, fillers where the series has no value).
// `identifier` is the series' identifier as its records write it (seriesIdentifier of the
// series' format), at most 8 characters. `values` holds the value of year firstYear + k at
// position k; positions 0 to length - 1 are read and no others, so the length must not exceed the
// values (checked). A length below 1 writes nothing. `missing`, when not empty, marks the
// positions that hold no value (a pad cell inside the series): an index record writes the filler
// with depth 0 there, an increment record the value as it stands. Increment records write their
// values at the precision's multiplier and its stop value after the last; index records take the
// sample depth of every position from `depths` (1 to 999, read where a position holds a value),
// and without depths every value has depth 1.
void trrw(std::string_view identifier, std::int32_t firstYear, std::int32_t length,
          std::span<const float> values, std::span<const bool> missing,
          std::span<const std::int32_t> depths, RecordSink& decadalFile, OutputKind kind,
          Precision precision = Precision::Thousandths);

}  // namespace ringfold
