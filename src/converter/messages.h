#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textio/record_sink.h"

namespace ringfold {

// The converter's refusals and its other messages, in one place, built from the limits; each is
// shown as a free-form line of one text.
namespace messages {
inline constexpr std::string_view ReadError = " *** error from read statement ***";
inline constexpr std::string_view OutputOverInput =
    " *** output file would overwrite the input file ***";
// " *** column file exceeds the limit of 500 columns ***", with MaxColumns.
std::string tooManyColumns();
// " *** column file exceeds the limit of 8000 rows ***", with MaxSeriesLength.
std::string tooManyRows();
}  // namespace messages

void showMessage(RecordSink& console, std::string_view message);
// " *** line N: 4 WHAT expected, 3 found ***".
std::string lineCountMessage(std::int64_t line, int expected, std::string_view what,
                             std::int64_t found);
// " *** line N, column J PROBLEM ***".
std::string lineColumnMessage(std::int64_t line, int column, std::string_view problem);
// " *** answer "TEXT" is not one number ***", TEXT the answer's line as read.
std::string answerNotOneNumberMessage(std::string_view line);
// " *** answer "TEXT" is not T or F ***".
std::string answerNotTrueOrFalseMessage(std::string_view line);
// " *** column J has no title ***".
std::string noTitleMessage(int column);
// The messages below name a title without its trailing blanks.
// " *** years of column TITLE do not step by one ***".
std::string yearsDoNotStepMessage(std::string_view title);
// " *** columns J and K have the same title TITLE ***", J and K counted with the year column as
// column 1, the identifier without trailing blanks.
std::string sameTitleMessage(int firstColumn, int secondColumn, std::string_view identifier);
// " *** column TITLE, year Y: VALUE does not fit RECORD ***", RECORD being "an increment record"
// or "an index record", VALUE the free form of the real without its leading blanks.
std::string valueDoesNotFitMessage(std::string_view title, std::int64_t year, float value,
                                   std::string_view record);
// " *** column TITLE, year Y: VALUE would be written as the stop value -9999 ***".
std::string valueWrittenAsStopMessage(std::string_view title, std::int64_t year, float value);
// " *** column TITLE, year Y: VALUE would be written as the filler 9990 ***".
std::string valueWrittenAsFillerMessage(std::string_view title, std::int64_t year, float value);
// " *** column TITLE, year Y: a blank cell inside the series cannot be written in increment
// records; split the series or fill the ring ***".
std::string blankCellInsideIncrementSeriesMessage(std::string_view title, std::int64_t year);
// " *** column TITLE: year Y does not fit a decadal record ***".
std::string yearDoesNotFitMessage(std::string_view title, std::int64_t year);

}  // namespace ringfold
