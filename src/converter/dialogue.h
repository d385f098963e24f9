#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "converter/run_settings.h"
#include "textio/io_session.h"

namespace ringfold {

// Every text that the converter shows on the console, and the reading of the answers.

void showBanner(RecordSink& console);

// Asks the five questions and reads the answers into `settings`.
void askQuestions(IoSession& io, RunSettings& settings);

void showFileReport(RecordSink& console, std::string_view inputName, std::string_view outputName);

// The negative-values question; returns the answer (true only for an answer beginning with T).
bool askToShiftNegativeValues(IoSession& io, float smallestValue);

void showSummary(RecordSink& console, std::int32_t columnCount, bool shifted, float shiftAmount);

inline constexpr std::string_view PauseMessage = " Hit RETURN to EXIT";

// The run's own messages, each shown as a free-form line of one text.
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
// " *** column TITLE: year Y does not fit a decadal record ***".
std::string yearDoesNotFitMessage(std::string_view title, std::int64_t year);

}  // namespace ringfold
