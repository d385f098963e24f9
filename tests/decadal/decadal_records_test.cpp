/*
 * Checks the byte layout of single decadal records and the float-to-integer scaling behind their
 * values. Two helpers render one record into a memory sink and take the layout from the same year
 * they print, so an expected string shows identifier width, year width and fields together.
 * Scaling is tested apart from layout: the record tests pass integers that are already scaled.
 */
#include "decadal/decadal_records.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "decadal/scaled_integer.h"
#include "support/memory_io.h"

namespace ringfold {
namespace {

using testsupport::MemorySink;

std::string increment(std::string_view title, std::int32_t year,
                      std::initializer_list<std::int32_t> fields) {
  MemorySink sink;
  // The span borrows the initializer list's array, which lives only until the caller's full
  // expression ends.
  writeIncrementRecord(sink, incrementIdentifier(title), incrementVariant(year), year,
                       std::span<const std::int32_t>(fields.begin(), fields.size()));
  return sink.bytes;
}

std::string index(std::string_view title, std::int32_t year, IndexPair pair) {
  std::array<IndexPair, ValuesPerRecord> pairs;
  pairs.fill(pair);
  MemorySink sink;
  const RecordVariant variant = indexVariant(year);
  writeIndexRecord(sink, indexIdentifier(title, variant.identifierWidth), variant, year, pairs);
  return sink.bytes;
}

TEST(ScaledInteger, RoundsInSinglePrecisionThenHalvesAwayFromZero) {
  struct Case {
    float value;
    std::int32_t scaled;
  };
  // The product is rounded to float before halves are resolved: 0.0025f lies slightly below
  // 0.0025, yet times 1000 it rounds to 2.5 and gives 3. Results beyond 32 bits, infinity and NaN
  // give the smallest integer, spelled as a difference because 2147483648 does not fit an int
  // literal.
  const Case cases[] = {
      {0.281f, 281},
      {0.0025f, 3},
      {-0.0005f, -1},
      {0.999f, 999},
      {0.9995f, 1000},
      {-99.999f, -99999},
      {1000.0f, 1000000},
      {9.99f, 9990},
      {27.2225f, 27223},
      {0.0f, 0},
      {-0.0f, 0},
      {2147483.5f, 2147483520},
      {2147484.0f, -2147483647 - 1},
      {std::numeric_limits<float>::infinity(), -2147483647 - 1},
      {std::numeric_limits<float>::quiet_NaN(), -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(scaledInteger(c.value), c.scaled) << c.value;
  // 0.999f scales to 999 and is replaced by 1000, while 0.9995f reaches 1000 by rounding alone.
  EXPECT_EQ(incrementValue(0.999f), 1000);
  EXPECT_EQ(incrementValue(0.9995f), 1000);
  EXPECT_EQ(truncateToInteger(1967.9f), 1967);
  EXPECT_EQ(truncateToInteger(-12.5f), -12);
  EXPECT_EQ(truncateToInteger(3e9f), -2147483647 - 1);
  EXPECT_EQ(truncateToInteger(std::numeric_limits<float>::quiet_NaN()), -2147483647 - 1);
}

TEST(IncrementRecord, ColumnsOfEveryVariant) {
  EXPECT_EQ(increment("TUR     ", 1970, {281, 273, 272, -9999}),
            "TUR     1970   281   273   272 -9999\r\n");
  EXPECT_EQ(increment("LONGNAME", -1000, {1}), "LONGNAM-1000     1\r\n");
  EXPECT_EQ(increment("LONGNAME", -1001, {1}), "LONGNAM-1001     1\r\n");
  EXPECT_EQ(increment("LONGNAME", -999, {1}), "LONGNAME-999     1\r\n");
  EXPECT_EQ(increment("LONGNAME", -9999, {1}), "LONGNAM-9999     1\r\n");
  EXPECT_EQ(increment("LONGNAME", -10000, {1}), "LONGNA-10000     1\r\n");
  // -100000 needs seven characters and this year field has six, so asterisks fill it and the later
  // columns keep their place.
  EXPECT_EQ(increment("LONGNAME", -100000, {1}), "LONGNA******     1\r\n");
  EXPECT_EQ(increment("TUR     ", 10000, {-99999, 1000000}), "TUR     ****-99999******\r\n");
  // Leading blanks of the title move to the end before the identifier is cut.
  EXPECT_EQ(increment("  AB    ", 1970, {1}), "AB      1970     1\r\n");
  EXPECT_EQ(increment("   ABCDE", -1000, {1}), "ABCDE  -1000     1\r\n");
}

TEST(IndexRecord, ColumnsOfEveryVariant) {
  std::string tenPairs;
  for (int k = 0; k < 10; ++k) tenPairs += "1014  1";
  EXPECT_EQ(index("TUR     ", 1970, {1014, 1}), "TUR   1970" + tenPairs + "\r\n");
  EXPECT_EQ(index("LONGNAME", -1000, {1014, 1}), "LONGN-1000" + tenPairs + "\r\n");
  EXPECT_EQ(index("LONGNAME", -1001, {1014, 1}), "LONGN-1001" + tenPairs + "\r\n");
  EXPECT_EQ(index("LONGNAME", -999, {1014, 1}), "LONGNA-999" + tenPairs + "\r\n");
  // Leading blanks among the first five (or six) characters move to the end of those.
  EXPECT_EQ(index("  ABCDEF", 1970, {1014, 1}), "ABCD  1970" + tenPairs + "\r\n");
  // Here the cut comes before the shift: " ABCDEFG" is cut to " ABCD" and becomes "ABCD ".
  // Shifting first, as increment records do, would give "ABCDE".
  EXPECT_EQ(index(" ABCDEFG", -1001, {1014, 1}), "ABCD -1001" + tenPairs + "\r\n");
  EXPECT_EQ(index("  ABCDEF", -1000, {1014, 1}), "ABC  -1000" + tenPairs + "\r\n");
  std::string asterisks;
  for (int k = 0; k < 10; ++k) asterisks += "****  1";
  // Only the four-column value overflows; the depth beside it still prints.
  EXPECT_EQ(index("TUR     ", 1970, {-99999, 1}), "TUR   1970" + asterisks + "\r\n");
}

}  // namespace
}  // namespace ringfold
