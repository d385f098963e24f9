#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "decadal/output_kind.h"
#include "textio/record_sink.h"

namespace ringfold {

// Writes one series to the decadal file: as increment records ("mw": the first record up to the
// end of the first decade, then a record per decade, the stop value after the last value) or as
// index records ("iw": ten value/depth pairs per decade, fillers where the series has no value).
// `values` holds the value of year firstYear + k at position k; positions 0 to length - 1 are
// read and no others, so the length must not exceed the values. A length below 1 writes nothing.
void trrw(std::string_view identifier, std::int32_t firstYear, std::int32_t length,
          std::span<const float> values, RecordSink& decadalFile, OutputKind kind);

}  // namespace ringfold
