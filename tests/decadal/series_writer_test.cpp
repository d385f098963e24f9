/*
 * Checks how trrw splits a run of yearly values into decadal records and how it marks the end of a
 * series. The helpers derive the identifier from the first year, write the whole series to a
 * memory sink and return its bytes for comparison. Increment series end with a stop value, index
 * series with filler pairs. Further cases cover negative years, missing cells and the checks that
 * abort on bad arguments.
 */
#include "decadal/series_writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/memory_io.h"

namespace ringfold {
namespace {

using testsupport::MemorySink;

constexpr OutputKind Increment = OutputKind::Increment;
constexpr OutputKind Index = OutputKind::Index;

// The identifier that the records of a series from `firstYear` write for `title`.
std::string identifierOf(std::string_view title, std::int32_t firstYear, OutputKind kind) {
  return seriesIdentifier(seriesFormat(firstYear, kind), title);
}

// Without `length` the series covers all the values; passing one lets a test ask for zero or
// negative lengths while values are present. With both optional arrays empty, each value counts as
// present and index pairs print depth 1.
std::string series(std::string_view title, std::int32_t firstYear, const std::vector<float>& values,
                   OutputKind kind, std::optional<std::int32_t> length = {}) {
  MemorySink sink;
  trrw(identifierOf(title, firstYear, kind), firstYear,
       length.value_or(static_cast<std::int32_t>(values.size())), values, {}, {}, sink, kind);
  return sink.bytes;
}

// A real 9.99 also scales to 9990, so only the depth 0 tells a filler from a value.
const std::string F = "9990  0";  // a filler pair

std::string fillers(int count) {
  std::string pairs;
  for (int k = 0; k < count; ++k) pairs += F;
  return pairs;
}

// The stop value takes the place of the year after the last value. Values for 1967 and 1968 leave
// the 1969 place free for it, but a series ending in 1969 pushes it into a record of its own for
// 1970.
TEST(IncrementSeries, RecordsPerDecadeAndTheStopValue) {
  EXPECT_EQ(series("FOR     ", 1967, {0.266f, 0.275f}, Increment),
            "FOR     1967   266   275 -9999\r\n");
  EXPECT_EQ(series("TUR     ", 1967, {0.281f, 0.273f, 0.272f, 0.251f, 0.275f}, Increment),
            "TUR     1967   281   273   272\r\nTUR     1970   251   275 -9999\r\n");
  EXPECT_EQ(series("A       ", 1969, {0.5f}, Increment),
            "A       1969   500\r\nA       1970 -9999\r\n");
  EXPECT_EQ(series("A       ", 1970, std::vector<float>(10, 0.001f), Increment),
            "A       1970     1     1     1     1     1     1     1     1     1     1\r\n"
            "A       1980 -9999\r\n");
  EXPECT_EQ(series("A       ", 1960, std::vector<float>(9, 0.002f), Increment),
            "A       1960     2     2     2     2     2     2     2     2     2 -9999\r\n");
  EXPECT_EQ(series("A       ", -5, {0.1f, 0.2f, 0.3f}, Increment),
            "A         -5   100   200   300 -9999\r\n");
  EXPECT_EQ(series("A       ", 1970, {0.999f, -99.999f}, Increment),
            "A       1970  1000-99999 -9999\r\n");
  // A length of zero or less writes nothing at all, not even the stop value.
  EXPECT_EQ(series("A       ", 1970, {1.0f}, Increment, 0), "");
  EXPECT_EQ(series("A       ", 1970, {1.0f}, Increment, -3), "");
}

// Every record of a series keeps the variant of its first year, so the identifier is the same
// in every record; -1000 takes the middle variant.
TEST(IncrementSeries, OneVariantForTheWholeSeries) {
  std::vector<float> twenty(20, 0.05f);
  std::string tenFifties;
  for (int k = 0; k < 10; ++k) tenFifties += "    50";
  // Decades are counted downwards for negative years too: -1005 to -1001 fill the first record,
  // -1000 to -991 the second, and -990 to -986 the third. The year -990 alone would allow an
  // eight-character identifier, but here it is padded to the five columns that -1005 requires.
  EXPECT_EQ(series("LONGNAME", -1005, twenty, Increment),
            "LONGNAM-1005    50    50    50    50    50\r\n"
            "LONGNAM-1000" +
                tenFifties +
                "\r\n"
                "LONGNAM -990    50    50    50    50    50 -9999\r\n");
  EXPECT_EQ(series("LONGNAME", -1000, {0.05f}, Increment), "LONGNAM-1000    50 -9999\r\n");
  EXPECT_EQ(series("LONGNAME", -10001, std::vector<float>(2, 0.05f), Increment),
            "LONGNA-10001    50\r\nLONGNA-10000    50 -9999\r\n");
}

// A pair stands at its year's position in the decade, so a start in 1967 puts seven fillers first,
// and the fourth value, for 1970, opens the next record.
TEST(IndexSeries, PairsByDecadePositionAndFillers) {
  EXPECT_EQ(series("ABC01   ", 1967, {0.985f, 1.102f, 0.876f, 1.010f}, Index),
            "ABC01 1967" + fillers(7) +
                " 985  11102  1 876  1\r\n"
                "ABC01 1970" +
                "1010  1" + fillers(9) + "\r\n");
  // The value fills the last place of its decade, so a record of ten fillers follows to mark the
  // end. Nine values from 1960 need no such record, since the tenth place already holds a filler.
  EXPECT_EQ(series("A       ", 1969, {0.5f}, Index),
            "A     1969" + fillers(9) + " 500  1\r\nA     1970" + fillers(10) + "\r\n");
  std::string nine;
  for (int k = 0; k < 9; ++k) nine += "   2  1";
  EXPECT_EQ(series("A       ", 1960, std::vector<float>(9, 0.002f), Index),
            "A     1960" + nine + F + "\r\n");
  // The decade here runs from -10 to -1: five fillers for -10 to -6, three values, then two
  // fillers.
  EXPECT_EQ(series("A       ", -5, {0.1f, 0.2f, 0.3f}, Index),
            "A       -5" + fillers(5) + " 100  1 200  1 300  1" + fillers(2) + "\r\n");
  // No 999 replacement in index records; a pad of -99.999 does not fit the value field.
  EXPECT_EQ(series("A       ", 1960, {0.999f, -99.999f, 9.99f}, Index),
            "A     1960 999  1****  19990  1" + fillers(7) + "\r\n");
  std::vector<float> twenty(20, 0.05f);
  std::string tenFifties;
  for (int k = 0; k < 10; ++k) tenFifties += "  50  1";
  std::string fiveFifties;
  for (int k = 0; k < 5; ++k) fiveFifties += "  50  1";
  EXPECT_EQ(series("LONGNAME", -1005, twenty, Index), "LONGN-1005" + fillers(5) + fiveFifties +
                                                          "\r\n"
                                                          "LONGN-1000" +
                                                          tenFifties +
                                                          "\r\n"
                                                          "LONGN -990" +
                                                          fiveFifties + fillers(5) + "\r\n");
  EXPECT_EQ(series("A       ", 1970, {1.0f}, Index, 0), "");
}

// A missing position (a pad cell inside the series) is the filler with depth 0 in an index
// record and the value as it stands in an increment record.
TEST(Series, MissingPositions) {
  const std::vector<float> values{0.5f, -99.999f, 0.25f};
  // The flag decides, not the number: in the index test above, -99.999 without a flag prints as
  // asterisks with depth 1.
  const bool missing[] = {false, true, false};
  MemorySink index;
  trrw(identifierOf("A       ", 1960, Index), 1960, 3, values, missing, {}, index, Index);
  EXPECT_EQ(index.bytes, "A     1960 500  1" + F + " 250  1" + fillers(7) + "\r\n");
  MemorySink increment;
  // The same flags are passed here, yet the cell is written as -99999.
  trrw(identifierOf("A       ", 1960, Increment), 1960, 3, values, missing, {}, increment,
       Increment);
  EXPECT_EQ(increment.bytes, "A       1960   500-99999   250 -9999\r\n");
}

TEST(SeriesWriterDeathTest, ALengthBeyondTheValuesOrAnUnknownKindIsABug) {
  // The threadsafe style runs the test binary again for each death statement instead of only
  // forking.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MemorySink sink;
  const std::vector<float> values(3, 1.0f);
  // The pattern matches the source file name and the text of the failed condition, so renaming
  // either one means changing this string.
  EXPECT_DEATH(trrw("A", 1970, 4, values, {}, {}, sink, Increment),
               "series_writer\\.cpp:.+: check failed: .*<= values\\.size\\(\\)");
  // The length equals the number of values here, so the length check passes and the kind is what
  // fails.
  EXPECT_DEATH(trrw("A", 1970, 3, values, {}, {}, sink, static_cast<OutputKind>(7)),
               "check failed: kind == OutputKind::Increment");
}

}  // namespace
}  // namespace ringfold
