#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "textio/record_sink.h"

namespace ringfold {

inline constexpr std::int32_t StopValue = -9999;          // ends an increment series in thousandths
inline constexpr std::int32_t HundredthsStopValue = 999;  // ends one in hundredths
inline constexpr std::int32_t FillerValue = 9990;         // an index pair without a value
inline constexpr std::int32_t LargestDepth = 999;         // the depth field holds 3 digits
inline constexpr int ValuesPerRecord = 10;
inline constexpr int IncrementValueWidth = 6;
inline constexpr int IndexValueWidth = 4;
inline constexpr int IndexDepthWidth = 3;

// How the values of increment records are written: in thousandths of a millimetre, ended by
// -9999, or in hundredths, ended by 999 (the older precision that some programs read only).
// Index records are always in thousandths.
enum class Precision { Thousandths, Hundredths };

// What a precision makes of a value: the multiplier of its integer and the stop value.
struct ValueScale {
  float multiplier;
  std::int32_t stopValue;
};

inline constexpr ValueScale ThousandthsScale{1000.0f, StopValue};
inline constexpr ValueScale HundredthsScale{100.0f, HundredthsStopValue};

constexpr ValueScale valueScale(Precision precision) {
  return precision == Precision::Hundredths ? HundredthsScale : ThousandthsScale;
}

// Widths of the identifier and the year of one record variant. The value part never moves:
// the two widths always add up to 12 (increment) or 10 (index).
struct RecordVariant {
  int identifierWidth;
  int yearWidth;
};

// The columns of one kind of record, for writing and reading alike. The head (identifier, then
// year) fills columns 1 to headWidth; field k (from 1) of the value part fills the fieldWidth
// columns after column headWidth + (k - 1) * fieldWidth: a value of valueWidth columns, then in
// index records its sample depth of depthWidth columns. The variants are those of the record
// years from -999 up, -1001 down to -9999, and -1000 and -10000 and below, in this order: the
// first is the basic one, the others narrow the identifier to make room for the year.
struct RecordKindLayout {
  int headWidth;
  int valueWidth;
  int depthWidth;
  std::array<RecordVariant, 3> variants;

  constexpr int fieldWidth() const { return valueWidth + depthWidth; }
  constexpr int fieldColumn(int field) const { return headWidth + (field - 1) * fieldWidth() + 1; }
  constexpr int fullWidth() const { return headWidth + ValuesPerRecord * fieldWidth(); }
};

inline constexpr RecordKindLayout IncrementLayout{12, 6, 0, {{{8, 4}, {7, 5}, {6, 6}}}};
inline constexpr RecordKindLayout IndexLayout{10, 4, 3, {{{6, 4}, {5, 5}, {4, 6}}}};
static_assert(IncrementLayout.valueWidth == IncrementValueWidth &&
              IndexLayout.valueWidth == IndexValueWidth &&
              IndexLayout.depthWidth == IndexDepthWidth);

// The smallest record year whose variant is the basic one: a narrower year field takes only
// years below it.
inline constexpr std::int32_t LowestBasicYear = -999;

// The variant for a record year: the basic one from -999 up, a narrower identifier for
// -1000 to -9999 (-1000 fits the width-5 year field), and the narrowest for -10000 and below.
RecordVariant incrementVariant(std::int32_t recordYear);
RecordVariant indexVariant(std::int32_t recordYear);

// The identifier of a record, made from the 8-character title.
std::array<char, 8> incrementIdentifier(std::string_view title);
std::array<char, 8> indexIdentifier(std::string_view title, int width);

struct IndexPair {
  std::int32_t value;
  std::int32_t depth;
};

// One increment record: identifier, year, then 1 to 10 value fields of width 6.
// One index record: identifier, year, then ten pairs of a value of width 4 and a depth of width 3.
// The identifier is made beforehand (incrementIdentifier, or indexIdentifier at the variant's
// identifier width), once for every record of a series; the record writes its first
// variant.identifierWidth characters.
void writeIncrementRecord(RecordSink& file, const std::array<char, 8>& identifier,
                          RecordVariant variant, std::int32_t recordYear,
                          std::span<const std::int32_t> fields);
void writeIndexRecord(RecordSink& file, const std::array<char, 8>& identifier,
                      RecordVariant variant, std::int32_t recordYear,
                      const std::array<IndexPair, ValuesPerRecord>& pairs);

}  // namespace ringfold
