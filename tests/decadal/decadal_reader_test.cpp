// Decadal files read back into column tables: the records of every kind and variant, the line
// ends, the header and the scaled-values line, and every refusal with its line and columns. The
// expected tables are worked out by hand from the record columns.

#include "decadal/decadal_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "converter/table_writer.h"
#include "decadal/site_header.h"
#include "support/memory_io.h"
#include "textio/raw_lines.h"

namespace ringfold {
namespace {

using testsupport::MemoryByteSource;
using testsupport::MemorySink;

struct ReadBack {
  std::string refusal;  // the reader's, or the pad check's
  std::string table;
  DecadalReadResult result;
};

ReadBack readBack(const std::string& file, float pad = -99.999f) {
  static const auto table = std::make_unique<DecadalTable>();
  MemoryByteSource bytes(file);
  RecordReader records(bytes);
  ReadBack back;
  back.result = readDecadalFile(records, *table);
  back.refusal = back.result.refusal;
  if (!back.refusal.empty()) return back;
  TableLayout layout;
  layout.padValue = pad;
  layout.padText = padCellText(pad);
  back.refusal = padConflict(*table, layout);
  if (back.refusal.empty()) back.refusal = identifierConflict(*table);
  if (!back.refusal.empty()) return back;
  MemorySink sink;
  writeColumnTable(*table, layout, sink);
  back.table = sink.bytes;
  return back;
}

TEST(DecadalReader, IncrementRecordsBecomeColumnsOfMillimetres) {
  const ReadBack back = readBack(
      "TUR     1967   281   273   272\r\n"
      "TUR     1970   251   275 -9999\r\n"
      "FOR     1967   266   275 -9999\r\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table,
            "Year\tTUR\tFOR\n"
            "1967\t0.281\t0.266\n"
            "1968\t0.273\t0.275\n"
            "1969\t0.272\t-99.999\n"
            "1970\t0.251\t-99.999\n"
            "1971\t0.275\t-99.999\n");
}

TEST(DecadalReader, BothPrecisionsInOneFileToldApartByTheStopValue) {
  const ReadBack back = readBack(
      "CAM011  1998   104    89\n"
      "CAM011  2000    -5   999\n"
      "DOIK06  1999  1040 -9999\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table,
            "Year\tCAM011\tDOIK06\n"
            "1998\t1.04\t-99.999\n"
            "1999\t0.89\t1.040\n"
            "2000\t-0.05\t-99.999\n");
}

TEST(DecadalReader, LineEndsCrLfAndCrAloneReadAlike) {
  const std::string records[] = {"A       1998   104   -12", "A       2000     0 -9999",
                                 "B       1995     7 -9999"};
  const std::string expected =
      "Year\tA\tB\n"
      "1995\t-99.999\t0.007\n"
      "1996\t-99.999\t-99.999\n"
      "1997\t-99.999\t-99.999\n"
      "1998\t0.104\t-99.999\n"
      "1999\t-0.012\t-99.999\n"
      "2000\t0.000\t-99.999\n";
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    // Trailing blanks, and no line end after the last line, change nothing either.
    const ReadBack back = readBack(records[0] + "  " + end + records[1] + end + records[2]);
    EXPECT_EQ(back.refusal, "") << end.size();
    EXPECT_EQ(back.table, expected) << end.size();
  }
}

TEST(DecadalReader, ACarriageReturnAtTheEndOfABlockStillEndsOneLine) {
  // A line of blanks puts the CR of a CR LF on the last byte of the first block of the line
  // reading; its LF begins the next block and must not count as a line of its own: the faulty
  // record after it is named by its own line number.
  std::string file = "A       1990     1\r\n";
  std::int64_t lines = 1;
  while (file.size() + 200 < RawLines::BlockSize) {
    file += std::string(70, ' ') + "\r\n";  // blank lines, passed over but counted
    ++lines;
  }
  const int year = 1991;
  file += std::string(RawLines::BlockSize - 1 - file.size(), ' ') + "\r\n";
  ASSERT_EQ(file[RawLines::BlockSize - 1], '\r');
  file += "A       " + std::to_string(year) + "    1x -9999\r\n";
  const ReadBack back = readBack(file);
  EXPECT_EQ(back.refusal,
            "line " + std::to_string(lines + 2) + ", columns 13-18: \"    1x\" is not a number");
}

TEST(DecadalReader, ALastSeriesWithoutItsStopValueTakesTheOthersPrecision) {
  ReadBack back = readBack("A       1990   104   999\nB       1990  1040   890");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table, "Year\tA\tB\n1990\t1.04\t10.40\n1991\t-99.999\t8.90\n");
  EXPECT_EQ(back.result.unendedColumn, 1);
  // Alone in its file: thousandths.
  back = readBack("B       1990  1040   890\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table, "Year\tB\n1990\t1.040\n1991\t0.890\n");
  EXPECT_EQ(back.result.unendedColumn, 0);
}

TEST(DecadalReader, IndexRecordsWithFillersAndTheirDepths) {
  // The writer's own example: ABC01 from 1967 with 0.985, 1.102, 0.876 and 1.010.
  const std::string filler7 = "9990  09990  09990  09990  09990  09990  09990  0";
  ReadBack back = readBack("ABC01 1967" + filler7 + " 985  11102  1 876  1\r\n" +
                           "ABC01 19701010  19990  09990  09990  09990  09990  09990  09990  0" +
                           "9990  09990  0\r\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table, "Year\tABC01\n1967\t0.985\n1968\t1.102\n1969\t0.876\n1970\t1.010\n");
  // Depths other than 1 add the column of depths; a filler inside the series is a blank cell,
  // and so is the filler beside a depth other than 0 (1970): no value is written as 9990.
  back = readBack("ABC01 1967" + filler7 + " 985 129990  0 876  3\r\n" +
                  "ABC01 19709990  29990  09990  09990  09990  09990  09990  09990  0" +
                  "9990  09990  0\r\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table,
            "Year\tABC01\tABC01.n\n"
            "1967\t0.985\t12\n"
            "1968\t-99.999\t-99.999\n"
            "1969\t0.876\t3\n");
}

TEST(DecadalReader, LongYearVariantsGiveOneIdentifierThroughout) {
  // LONGNAME from -1005, twenty values, as the writer writes it: identifier LONGNAM and a year
  // field of five columns in every record of the series.
  const ReadBack back = readBack(
      "LONGNAM-1005     1     2     3     4     5\r\n"
      "LONGNAM-1000     6     7     8     9    10    11    12    13    14    15\r\n"
      "LONGNAM -990    16    17    18    19    20 -9999\r\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table.substr(0, 25), "Year\tLONGNAM\n-1005\t0.001\n");
  EXPECT_NE(back.table.find("\n-986\t0.020\n"), std::string::npos);
  // The narrowest variants: six identifier columns (four in index records) from -10000 down.
  const ReadBack narrowest = readBack(
      "LONGNA-10000     1     2     3     4     5     6     7     8     9    10\n"
      "LONGNA -9990    11 -9999\n");
  ASSERT_EQ(narrowest.refusal, "");
  EXPECT_EQ(narrowest.table.substr(0, 42), "Year\tLONGNA\n-10000\t0.001\n-9999\t0.002\n-9998");
  const std::string fillers9 = "9990  09990  09990  09990  09990  09990  09990  09990  09990  0";
  const ReadBack index = readBack("LONG -1000 500  1" + fillers9 + "\n");
  ASSERT_EQ(index.refusal, "");
  EXPECT_EQ(index.table, "Year\t'LONG -'\n1000\t0.500\n");
}

TEST(DecadalReader, AFirstRecordThatReadsTwoWaysTakesTheFourDigitYearUnlessTheSeriesBreaks) {
  // Alone, the record reads as LONGNAM- of the year 1005.
  ReadBack back = readBack("LONGNAM-1005     1 -9999\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table, "Year\tLONGNAM-\n1005\t0.001\n");
  // Followed by a record of its series, as -1005 of LONGNAM.
  back = readBack("LONGNAM-1005     1     2     3     4     5\nLONGNAM-1000 -9999\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table.substr(0, 25), "Year\tLONGNAM\n-1005\t0.001\n");
  // A record that ends its series: SITEAB0- of 9998 would run past its decade, to 10000, so it
  // is SITEAB0 of -9998 (the decade -10000 to -9991).
  back = readBack("SITEAB0-9998  1000  1500  2000 -9999\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table, "Year\tSITEAB0\n-9998\t1.000\n-9997\t1.500\n-9996\t2.000\n");
  // An index record alone: ABCDE- of 1009 would put its values at 1001 and 1002, before its own
  // record year, so it is ABCDE of -1009 (the decade -1010 to -1001).
  back = readBack(
      "ABCDE-10099990  0 500  1 600  19990  09990  09990  09990  09990  09990  09990  0\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.table, "Year\tABCDE\n-1009\t0.500\n-1008\t0.600\n");
}

TEST(DecadalReader, SegmentsOfOneIdentifierAreJoinedWithPadBetween) {
  const ReadBack back = readBack(
      "ST850A  1990   104 -9999\n"
      "OTHER   1991     5 -9999\n"
      "ST850A  1993   200 -9999\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.result.joinedColumns, 1);
  EXPECT_EQ(back.table,
            "Year\tST850A\tOTHER\n"
            "1990\t0.104\t-99.999\n"
            "1991\t-99.999\t0.005\n"
            "1992\t-99.999\t-99.999\n"
            "1993\t0.200\t-99.999\n");
}

TEST(DecadalReader, HeadersArePassedOverAndTheirFieldsKept) {
  const std::string records = "SS004B  1990   104 -9999\r\n";
  // Numbered records 1 to 3 under one site id.
  const std::string line1 =
      "SS     1 Sheep Mountain Update                               PILO               ";
  const std::string line2 =
      "SS     2 California   Bristlecone Pine  3470M  3731-11812    __   -2649 2005    ";
  const std::string line3 =
      "SS     3 Matthew W. Salzer  Malcolm K. Hughes                                   ";
  ReadBack back = readBack(line1 + "\r\n" + line2 + "\r\n" + line3 + "\r\n" + records);
  ASSERT_EQ(back.refusal, "");
  ASSERT_TRUE(back.result.hasHeader);
  EXPECT_EQ(back.table, "Year\tSS004B\n1990\t0.104\n");
  EXPECT_EQ(siteHeaderText({back.result.headerLines[0], back.result.headerLines[1],
                            back.result.headerLines[2]}),
            "site-id: SS\n"
            "site-name: Sheep Mountain Update\n"
            "species-code: PILO\n"
            "country: California\n"
            "species: Bristlecone Pine\n"
            "elevation: 3470M\n"
            "lat-long: 3731-11812\n"
            "years: 2649 2005\n"  // the minus sign stands in column 67, outside the field
            "investigators: Matthew W. Salzer  Malcolm K. Hughes\n"
            "completed:\n");
  EXPECT_EQ(unprintableSiteHeaderField({line1, line2, line3}), "");
  // A field that --header would refuse is named by its line and columns.
  const std::string umlaut = "SS     3 Matthias M\xfcller";
  EXPECT_EQ(unprintableSiteHeaderField({line1, line2, umlaut}),
            "line 3, columns 10-72: investigators holds a character that is not printable ASCII");
  // Without record numbers: the first line is no record, so three lines are passed over.
  back = readBack("Hurricane Ridge\nUnited States\nFritz\n" + records);
  ASSERT_EQ(back.refusal, "");
  EXPECT_TRUE(back.result.hasHeader);
  EXPECT_EQ(back.table, "Year\tSS004B\n1990\t0.104\n");
  // No header at all.
  back = readBack(records);
  EXPECT_FALSE(back.result.hasHeader);
  EXPECT_EQ(back.table, "Year\tSS004B\n1990\t0.104\n");
  // Three one-record series whose identifiers share six characters and end in 1, 2 and 3 stand
  // like a numbered header, but every line reads as a record: they are the records.
  back = readBack("ABCDEFX11990   100 -9999\nABCDEFX21990   200 -9999\nABCDEFX31990   300 -9999\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_FALSE(back.result.hasHeader);
  EXPECT_EQ(back.table, "Year\tABCDEFX1\tABCDEFX2\tABCDEFX3\n1990\t0.100\t0.200\t0.300\n");
  // A header's first line never reads as a record: with such a first line a faulty third one is
  // refused, not passed over with the two good records before it.
  EXPECT_EQ(
      readBack("ABCDEFX11990   100 -9999\nABCDEFX21990   200 -9999\nABCDEFX31990   3x0 -9999\n")
          .refusal,
      "line 3, columns 13-18: \"   3x0\" is not a number");
}

TEST(DecadalReader, TheScaledValuesLineIsPassedOverWithItsAmount) {
  const ReadBack back =
      readBack(" Scaled values +  3.100000\r\nA       1990   312    10 -9999\r\n");
  ASSERT_EQ(back.refusal, "");
  EXPECT_EQ(back.result.scaledAmount, "3.100000");
  EXPECT_EQ(back.table, "Year\tA\n1990\t0.312\n1991\t0.010\n");
}

TEST(DecadalReader, TheScaledValuesLineAfterASiteHeaderIsPassedOverWithItsAmount) {
  const std::string scaled = " Scaled values +  1.500000\r\nA       1990   312    10 -9999\r\n";
  // Numbered records, as a conversion with a header writes them, then the shift's line.
  ReadBack back = readBack("XY0001 1 Site\r\nXY0001 2\r\nXY0001 3\r\n" + scaled);
  ASSERT_EQ(back.refusal, "");
  EXPECT_TRUE(back.result.hasHeader);
  EXPECT_EQ(back.result.scaledAmount, "1.500000");
  EXPECT_EQ(back.table, "Year\tA\n1990\t0.312\n1991\t0.010\n");
  // Three lines without record numbers.
  back = readBack("Hurricane Ridge\nUnited States\nFritz\n" + scaled);
  ASSERT_EQ(back.refusal, "");
  EXPECT_TRUE(back.result.hasHeader);
  EXPECT_EQ(back.result.scaledAmount, "1.500000");
  EXPECT_EQ(back.table, "Year\tA\n1990\t0.312\n1991\t0.010\n");
  // Only the line right after the header: a second one is no record.
  back = readBack("XY0001 1\r\nXY0001 2\r\nXY0001 3\r\n Scaled values +  2\r\n" + scaled);
  EXPECT_EQ(back.refusal.substr(0, 11), "line 5, col");
}

TEST(DecadalReader, TitlesAreQuotedWhereAnUnquotedTitleWouldSplit) {
  EXPECT_EQ(tableTitle("AB CD"), "'AB CD'");
  EXPECT_EQ(tableTitle("A,B"), "'A,B'");
  EXPECT_EQ(tableTitle("A/B"), "'A/B'");
  EXPECT_EQ(tableTitle("O'HARA"), "'O''HARA'");
  EXPECT_EQ(tableTitle("A\"B"), "'A\"B'");
  EXPECT_EQ(tableTitle("2*AB"), "'2*AB'");
  EXPECT_EQ(tableTitle("CAM011"), "CAM011");
}

TEST(DecadalReader, ThePadIsWrittenAsTheShortestTextThatReadsBackAsIt) {
  EXPECT_EQ(padCellText(-99.999f), "-99.999");
  EXPECT_EQ(padCellText(0.0f), "0");
  EXPECT_EQ(padCellText(-9999.0f), "-9999");
  EXPECT_EQ(padCellText(1e10f), "10000000000");
}

struct Malformed {
  const char* name;
  std::string file;
  std::string refusal;
};

TEST(DecadalReader, MalformedRecordsAreRefusedNamingLineAndColumns) {
  const std::string fillers10 =
      "9990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0";
  const Malformed cases[] = {
      {"value not a number", "A       1990   104\nA       1991   1x4 -9999\n",
       "line 2, columns 13-18: \"   1x4\" is not a number"},
      {"year not a number", "A       19x0   104 -9999\n",
       "line 1, columns 9-12: \"19x0\" is not a number"},
      {"value left-justified", "A       1990   104 12\n",
       "line 1, columns 19-24: \" 12\" is not a number"},
      {"text after column 72",
       "A       1990     1     2     3     4     5     6     7     8     9    10 x\n",
       "line 1, columns 73-74: \" x\" is not a number"},
      {"index depth not a number", "ABC   19909990 x0" + fillers10.substr(7) + "\n",
       "line 1, columns 15-17: \" x0\" is not a number"},
      {"year does not follow", "A       1990   104\nA       1995   100 -9999\n",
       "line 2: record year 1995 does not follow the year before in series A"},
      {"index year does not follow", "ABC   1990" + fillers10 + "\nABC   2010" + fillers10 + "\n",
       "line 2: record year 2010 does not follow the year before in series ABC"},
      {"overlapping second series",
       "A       1990   104 -9999\nB       1990     1 -9999\nA       1990     5 -9999\n",
       "line 3: series A appears a second time"},
      {"mixed kinds", "A       1990   104 -9999\nABC   1990" + fillers10 + "\n",
       "line 2: increment and index records in one file"},
      {"no stop value before the next series", "A       1990   104\nB       1990   104 -9999\n",
       "line 2: series A ends without its stop value"},
      {"a value after the stop value", "A       1990   104 -9999    12\n",
       "line 1, columns 25-30: \"    12\" follows the stop value"},
      {"no identifier", "        1990   104 -9999\n",
       "line 1, columns 1-8: a record without an identifier"},
      {"more than 8000 years", "A       1990   104 -9999\nB       9991   104 -9999\n",
       "the table would exceed the limit of 8000 rows"},
      {"an index value before its record year",
       "AB    19951000  11000  1" + fillers10.substr(14) + "\n",
       "line 1, columns 11-17: a value before the record year 1995"},
      {"a control byte in an identifier", "AB      1990   100 -9999\nA\001B     1990   100 -9999\n",
       "line 2: the identifier \"A?B\" holds an invisible character"},
      {"a tab in an identifier", "A\tB     1990   100 -9999\n",
       "line 1: the identifier \"A?B\" holds an invisible character"},
      {"pad value at the start of a series", "A       1990-99999   104 -9999\n",
       "the pad value -99.999 is a value of series A, year 1990: choose another with --pad"},
  };
  for (const Malformed& c : cases) {
    const ReadBack back = readBack(c.file);
    EXPECT_EQ(back.refusal, c.refusal) << c.name;
    EXPECT_EQ(back.table, "") << c.name;
  }
}

TEST(DecadalReader, TwoPrecisionsInTheSegmentsOfOneSeriesAreRefused) {
  const ReadBack back =
      readBack("A       1990   104 -9999\nB       1990     1 -9999\nA       1992   104   999\n");
  EXPECT_EQ(back.refusal, "line 3: series A holds thousandths and hundredths");
}

TEST(DecadalReader, MoreThan499SeriesExceedTheColumns) {
  std::string file;
  for (int k = 0; k < 500; ++k) {
    std::string id = std::to_string(k);
    id.insert(0, 1, 'S');
    id.resize(8, ' ');
    file.append(id).append("1990     1 -9999\n");
  }
  EXPECT_EQ(readBack(file).refusal, "the table would exceed the limit of 500 columns");
  file.resize(file.size() - 25);  // 499 series fit
  EXPECT_EQ(readBack(file).refusal, "");
}

TEST(DecadalReader, AValueEqualToThePadInsideItsSeriesIsRefused) {
  // The converter would read that cell as blank and refuse it inside an increment series; a
  // value that only rounds to the pad's text (0.0504 written as 50, pad 0.05) is the pad too.
  EXPECT_EQ(readBack("A       1990   104-99999   104 -9999\n").refusal,
            "the pad value -99.999 is a value of series A, year 1991: choose another with "
            "--pad");
  EXPECT_EQ(readBack("AB      1990   100    50   100 -9999\n", 0.05f).refusal,
            "the pad value 0.05 is a value of series AB, year 1991: choose another with --pad");
  EXPECT_EQ(readBack("AB      1990   100   200   300   999\n", 2.0f).refusal,
            "the pad value 2 is a value of series AB, year 1991: choose another with --pad");
  // In the years between two segments of one identifier the pad is a blank cell, so a value of
  // either segment may not be the pad either.
  EXPECT_EQ(
      readBack("AB      1980   300   400 -9999\nAB      1990   100   200 -9999\n", 0.4f).refusal,
      "the pad value 0.4 is a value of series AB, year 1981: choose another with --pad");
  // Another pad keeps it a value.
  EXPECT_EQ(readBack("A       1990   104-99999   104 -9999\n", -1.0f).table,
            "Year\tA\n1990\t0.104\n1991\t-99.999\n1992\t0.104\n");
}

}  // namespace
}  // namespace ringfold
