#include "decadal/decadal_records.h"

#include <algorithm>

#include "textio/output_fields.h"

namespace ringfold {

namespace {

// Which of the three variants a record year takes: 0 basic, 1 narrower, 2 narrowest.
int variantNumber(std::int32_t year) {
  // A year with its sign grows from 4 to 5 to 6 columns at these bounds: -999 gives 0, -1000 and
  // -9999 give 1, and -10000 gives 2.
  if (year >= LowestBasicYear) return 0;
  if (year <= -10000) return 2;
  return 1;
}

// The first `length` characters of `text` with their leading blanks moved to the end.
std::array<char, 8> withLeadingBlanksAtEnd(std::string_view text, std::size_t length) {
  // The result holds 8 characters, so `length` must not exceed 8. With length 5, two blanks before
  // "AB12" leave "AB1" followed by five blanks.
  std::array<char, 8> moved;
  moved.fill(' ');
  const std::string_view head = text.substr(0, std::min(length, text.size()));
  // A head that is empty or all blanks has no such position; its size then makes the copy empty
  // and the result all blanks.
  const std::size_t first = std::min(head.find_first_not_of(' '), head.size());
  std::copy(head.begin() + static_cast<std::ptrdiff_t>(first), head.end(), moved.begin());
  return moved;
}

}  // namespace

RecordVariant incrementVariant(std::int32_t recordYear) {
  return IncrementLayout.variants[static_cast<std::size_t>(variantNumber(recordYear))];
}

RecordVariant indexVariant(std::int32_t recordYear) {
  return IndexLayout.variants[static_cast<std::size_t>(variantNumber(recordYear))];
}

std::array<char, 8> incrementIdentifier(std::string_view title) {
  return withLeadingBlanksAtEnd(title, 8);
}

// At width 4, two blanks before "ABCD" give "ABC", where a cut at four characters would leave only
// "AB". A title without leading blanks gives five characters here, so the caller must still cut
// the result to the width.
std::array<char, 8> indexIdentifier(std::string_view title, int width) {
  // The narrowest index identifier is cut from the five-character one.
  return withLeadingBlanksAtEnd(title, width == 4 ? 5 : static_cast<std::size_t>(width));
}

void writeIncrementRecord(RecordSink& file, const std::array<char, 8>& identifier,
                          RecordVariant variant, std::int32_t recordYear,
                          std::span<const std::int32_t> fields) {
  // Room for the 8 bytes that the last field stores.
  char record[IncrementLayout.fullWidth() + 8];
  char* out = putText(record, {identifier.data(), identifier.size()}, variant.identifierWidth);
  out = putIntegerQuickly(out, recordYear, variant.yearWidth);
  for (std::size_t k = 0; k < fields.size() && k < ValuesPerRecord; ++k) {
    out = putIntegerQuickly(out, fields[k], IncrementValueWidth);
  }
  file.deliverRecord({record, static_cast<std::size_t>(out - record)}, true);
}

void writeIndexRecord(RecordSink& file, const std::array<char, 8>& identifier,
                      RecordVariant variant, std::int32_t recordYear,
                      const std::array<IndexPair, ValuesPerRecord>& pairs) {
  // Room for the 8 bytes that the last field stores.
  char record[IndexLayout.fullWidth() + 8];
  char* out = putText(record, {identifier.data(), identifier.size()}, variant.identifierWidth);
  out = putIntegerQuickly(out, recordYear, variant.yearWidth);
  for (const IndexPair& pair : pairs) {
    out = putIntegerQuickly(out, pair.value, IndexValueWidth);
    out = putIntegerQuickly(out, pair.depth, IndexDepthWidth);
  }
  file.deliverRecord({record, static_cast<std::size_t>(out - record)}, true);
}

}  // namespace ringfold
