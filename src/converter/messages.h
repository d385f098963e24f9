#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/record_sink.h"

namespace ringfold {

// The converter's refusals and its other messages, in one place, built from the limits. Each is
// the bare text: the console shows it framed, " *** TEXT ***" (refusalLine of run_end.h), as a
// free-form line of one text; the command line's report line shows it as it is.
namespace messages {
inline constexpr std::string_view ReadError = "error from read statement";
inline constexpr std::string_view OutputOverInput = "output file would overwrite the input file";
// --to-table with --header-out naming the file of the table itself.
inline constexpr std::string_view HeaderOverTable =
    "the header file would overwrite the table: name another with --header-out";
// "column file exceeds the limit of 500 columns", with MaxColumns.
std::string tooManyColumns();
// "column file exceeds the limit of 8000 rows", with MaxSeriesLength.
std::string tooManyRows();
// "the file name has more than 50 characters".
std::string fileNameTooLong();
}  // namespace messages

// Shows a text on the console, framed as a refusal is.
void showMessage(RecordSink& console, std::string_view text);
// "line N: 4 WHAT expected, 3 found".
std::string lineCountMessage(std::int64_t line, int expected, std::string_view what,
                             std::int64_t found);
// "line N, column J PROBLEM".
std::string lineColumnMessage(std::int64_t line, int column, std::string_view problem);
// "answer "TEXT" is not one number", TEXT the answer's line as read.
std::string answerNotOneNumberMessage(std::string_view line);
// "answer "TEXT" is not T or F".
std::string answerNotTrueOrFalseMessage(std::string_view line);
// "column J has no title".
std::string noTitleMessage(int column);
// "column J: the title "TEXT" holds a blank; quote it or join its words".
std::string titleHoldsBlankMessage(int column, std::string_view text);
// "line N, column J: the title has no closing quote".
std::string titleWithoutClosingQuoteMessage(std::int64_t line, int column);
// "line N, column J: a slash ends the titles; quote a title that holds one".
std::string slashInTitlesMessage(std::int64_t line, int column);
// "column J: the title "TEXT" holds an invisible character".
std::string titleHoldsInvisibleMessage(int column, std::string_view text);
// "line N: the identifier "TEXT" holds an invisible character", of a decadal file read back.
std::string identifierHoldsInvisibleMessage(std::int64_t line, std::string_view text);
// The messages below name a title without its trailing blanks.
// "line N: year Y does not follow year P in column TITLE".
std::string yearDoesNotFollowMessage(std::int64_t line, std::int64_t year, std::int64_t yearBefore,
                                     std::string_view title);
// "columns J and K have the same title TITLE", J and K counted with the year column as
// column 1, the identifier without trailing blanks.
std::string sameTitleMessage(int firstColumn, int secondColumn, std::string_view identifier);
// "column TITLE, year Y: VALUE does not fit RECORD", RECORD being "an increment record"
// or "an index record", VALUE the free form of the real without its leading blanks.
std::string valueDoesNotFitMessage(std::string_view title, std::int64_t year, float value,
                                   std::string_view record);
// "column TITLE, year Y: VALUE would be written as the stop value -9999".
std::string valueWrittenAsStopMessage(std::string_view title, std::int64_t year, float value);
// "column TITLE, year Y: VALUE would be written as the filler 9990".
std::string valueWrittenAsFillerMessage(std::string_view title, std::int64_t year, float value);
// "column TITLE, year Y: a blank cell inside the series cannot be written in increment records;
// split the series or fill the ring".
std::string blankCellInsideIncrementSeriesMessage(std::string_view title, std::int64_t year);
// "column TITLE: year Y does not fit a decadal record".
std::string yearDoesNotFitMessage(std::string_view title, std::int64_t year);

// The messages of sample-depth columns; J and K are counted with the year column as column 1.
// "column J: depth column TITLE has no value column ID".
std::string depthWithoutValueColumnMessage(int column, std::string_view title, std::string_view id);
// "line N, column J: a sample depth beside no value of column K: give the pad value there".
std::string depthBesideNoValueMessage(std::int64_t line, int column, int valueColumn);
// "line N, column J: no sample depth beside the value of column K".
std::string depthMissingMessage(std::int64_t line, int column, int valueColumn);
// "line N, column J: sample depth VALUE is not a whole number from 1 to 999".
std::string depthNotWholeMessage(std::int64_t line, int column, float depth);
// "the last year Y does not fit columns 73-76 of the site header".
std::string lastYearDoesNotFitHeaderMessage(std::int64_t year);

}  // namespace ringfold
