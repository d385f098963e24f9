// The test-only decadal file reader must accept what a well-formed file holds and name the line
// of every fault, or the round-trip tests that rely on it would prove nothing.

#include "support/decadal_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ringfold::testsupport {
namespace {

// An index record has 80 columns: ten for identifier and year together, then ten fields of seven,
// with the value in four columns and its depth in three. A filler is the value 9990 with depth 0,
// so the fields and fillers of a full record must add up to ten.
std::string fillers(int count) {
  std::string pairs;
  for (int k = 0; k < count; ++k) pairs += "9990  0";
  return pairs;
}

// One file and what must be read from it. An expected series holds its identifier with any padding
// blanks, its first year and one entry for each year from there on, so a gap has to be written out
// as MissingValue.
struct WellFormedCase {
  const char* name;
  DecadalKind kind;
  std::string bytes;
  std::vector<DecadalSeries> series;
  // Defaulted and last, so that cases without such a line can leave it out. The test checks that
  // an amount is present, not which amount it is.
  bool scaledValuesLine = false;
};

// A long year takes columns from the identifier: LONGNAM-1005 is LONGNAM in the year -1005. Its
// five values reach -1001, so the next record is labelled -1000 and holds a full decade.
TEST(DecadalFileReader, ReadsWellFormedFiles) {
  const DecadalKind increment = DecadalKind::Increment;
  const DecadalKind index = DecadalKind::Index;
  // A minus before the digits can belong to the identifier or to the year, and the fields decide.
  // ABCDEFG-1234 has six values, which fit 1234 to 1239, while -1234 to -1231 leaves room for
  // four. HNG03-1739 has its value in the tenth field, the place of 1739; LONGN-1001 has it there
  // too, because -1001 is the last year of its decade.
  const std::vector<WellFormedCase> cases = {
      {"increment, two records",
       increment,
       "TUR     1967   281   273   272\r\n"
       "TUR     1970   251   275 -9999\r\n",
       {{"TUR     ", 1967, {281, 273, 272, 251, 275}}}},
      {"increment, one identifier across -1000",
       increment,
       "LONGNAM-1005     1     2     3     4     5\r\n"
       "LONGNAM-1000     6     7     8     9    10    11    12    13    14    15\r\n"
       "LONGNAM -990    16    17    18    19    20 -9999\r\n",
       {{"LONGNAM", -1005, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                            11, 12, 13, 14, 15, 16, 17, 18, 19, 20}}}},
      {"increment, stop value alone, then a second series with asterisks and year -10008",
       increment,
       "ABC     1969   500\r\n"
       "ABC     1970 -9999\r\n"
       "DEFGHI-10008******    -5 -9999\r\n",
       {{"ABC     ", 1969, {500}}, {"DEFGHI", -10008, {AsteriskValue, -5}}}},
      {"increment after a scaled-values line",
       increment,
       " Scaled values +  3.100000\r\n"
       "X          0    10 -9999\r\n",
       {{"X       ", 0, {10}}},
       true},
      {"index, first record labelled with the first year",
       index,
       "ABC01 1967" + fillers(7) + " 985  11102  1 876  1\r\n" + "ABC01 1970" + "1010  1" +
           fillers(9) + "\r\n",
       {{"ABC01 ", 1967, {985, 1102, 876, 1010}}}},
      {"index, a value of 9990 with depth 1, and a record of fillers only",
       index,
       "X     1960" + std::string("9990  1") + fillers(9) + "\r\n" + "Y       -1" + fillers(9) +
           "  -5  1\r\n" + "Y        0" + fillers(10) + "\r\n",
       {{"X     ", 1960, {9990}}, {"Y     ", -1, {-5}}}},
      {"index, across -1000",
       index,
       "LONGN-1001" + fillers(9) + "   7  1\r\n" + "LONGN-1000" + "   8  1" + fillers(9) + "\r\n",
       {{"LONGN", -1001, {7, 8}}}},
      {"index, years without a value inside the series, also across a decade",
       index,
       "A     1967" + fillers(7) + "   1  1" + fillers(1) + "   2  1\r\n" + "A     1970" +
           "   3  1" + fillers(9) + "\r\n" + "B     1968" + fillers(8) + "   4  1" + fillers(1) +
           "\r\n" + "B     1970" + fillers(2) + "   5  1" + fillers(7) + "\r\n",
       {{"A     ", 1967, {1, MissingValue, 2, 3}},
        {"B     ", 1968, {4, MissingValue, MissingValue, MissingValue, 5}}}},
      {"an empty file", increment, "", {}},
      {"increment, an identifier ending in a minus sign",
       increment,
       "ABCDEFG-1234     1     2     3     4     5     6\r\n"
       "ABCDEFG-1240 -9999\r\n",
       {{"ABCDEFG-", 1234, {1, 2, 3, 4, 5, 6}}}},
      {"index, an identifier ending in a minus sign",
       index,
       "HNG03-1739" + fillers(9) + "1350  1\r\n" + "HNG03-1740" + " 100  1" + fillers(9) + "\r\n",
       {{"HNG03-", 1739, {1350, 100}}}},
  };
  for (const WellFormedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The bytes go in from memory, so the CR LF pairs reach the reader without passing through a
    // file stream.
    const DecadalFile file = readDecadalFile(c.bytes, c.kind);
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(file.scaledValuesAmount.has_value(), c.scaledValuesLine);
    // An empty text stands for no difference. Comparing text puts the reported difference into the
    // failure message.
    EXPECT_EQ(firstDifference(file.series, c.series), "");
  }
}

struct MalformedCase {
  const char* name;
  DecadalKind kind;
  std::string bytes;
  const char* faultyLine;  // how the error must begin
};

// Checks where a fault is reported, not how it is worded, so messages may change as long as they
// begin with the line.
TEST(DecadalFileReader, NamesTheLineOfEveryFault) {
  const DecadalKind increment = DecadalKind::Increment;
  const DecadalKind index = DecadalKind::Index;
  const std::vector<MalformedCase> cases = {
      {"a series without its stop value", increment, "TUR     1967   281   273   272\r\n",
       "line 1:"},
      {"a year out of step", increment,
       "TUR     1967   281   273   272\r\nTUR     1980   251 -9999\r\n", "line 2:"},
      {"a line ended by LF alone", increment, "TUR     1960   281 -9999\n", "line 1:"},
      {"a last line without its line end", increment, "TUR     1960   281 -9999", "line 1:"},
      {"the stop value before the last field", increment, "TUR     1960   281 -9999   272\r\n",
       "line 1:"},
      {"more fields than the decade has years", increment,
       "TUR     1967   281   273   272   111 -9999\r\n", "line 1:"},
      {"a record that ends early without the stop value", increment,
       "TUR     1960   281   273\r\nTUR     1970 -9999\r\n", "line 1:"},
      {"a stop value without a series", increment, "TUR     1960 -9999\r\n", "line 1:"},
      {"another identifier inside a series", increment,
       "TUR     1967   281   273   272\r\nTOR     1970   251 -9999\r\n", "line 2:"},
      {"a line that is not a record", increment, "TUR     1960   281 -9999\r\nhello\r\n",
       "line 2:"},
      {"a scaled-values line after the first line", increment,
       "TUR     1960   281 -9999\r\n Scaled values +  3.100000\r\n", "line 2:"},
      {"an empty line", increment, "TUR     1960   281 -9999\r\n\r\n", "line 2:"},
      {"index: a series that starts with a filler", index,
       "X     1960" + fillers(1) + " 100  1" + fillers(8) + "\r\n", "line 1:"},
      {"index: a value before the first year", index, "X     1967 100  1" + fillers(9) + "\r\n",
       "line 1:"},
      {"index: a value with depth 0", index, "X     1960 100  0" + fillers(9) + "\r\n", "line 1:"},
      {"index: a series without its end", index, "X     1969" + fillers(9) + " 100  1\r\n",
       "line 1:"},
      {"index: a record shorter than 80 columns", index, "X     1960 100  19990  0\r\n", "line 1:"},
      {"index: the next record not at the next decade", index,
       "X     1969" + fillers(9) + " 100  1\r\n" + "X     1980" + fillers(10) + "\r\n", "line 2:"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DecadalFile file = readDecadalFile(c.bytes, c.kind);
    EXPECT_TRUE(file.error.starts_with(c.faultyLine)) << file.error;
  }
}

}  // namespace
}  // namespace ringfold::testsupport
