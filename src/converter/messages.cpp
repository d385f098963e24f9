/*
 * Turns the facts of a failed check into one line of English text, and frames such a text for the
 * console. The builders only format: they test no value and write nothing, so callers such as the
 * series checks decide that something is wrong, build the text and hand it to refuse. Line, column
 * and year numbers are printed exactly as passed, so the caller must already have counted them the
 * way the user does. Three helpers hold the shared work: trimming padded titles, showing a real,
 * and wording a limit. The frame is added in showMessage alone, so a text passed there must not
 * carry one already.
 */
#include "converter/messages.h"

#include <cmath>
#include <string>

#include "converter/constants.h"
#include "textio/free_form_line.h"
#include "textio/output_fields.h"
#include "textio/run_end.h"

namespace ringfold {

void showMessage(RecordSink& console, std::string_view text) {
  // The framed text needs a name of its own: the output value is built from a view of it, and its
  // characters must stay alive until the line is written.
  const std::string line = refusalLine(text);
  writeFreeFormLine(console, {OutputValue::of(std::string_view(line))});
}

namespace {

// The result is a view into the caller's characters, so it must not outlive them. Only blanks are
// cut, not tabs: "ABC     " has its last other character at position 2 and gives "ABC". A text of
// blanks alone, or an empty one, finds no such position and gives an empty view.
std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// A real as a free-form line shows it, without its leading blanks: the sign also on an infinity
// or a not-a-number, none on a zero.
std::string numberText(float value) {
  std::string text;
  // signbit alone would also put a minus before a negative zero; the comparison drops it, since
  // -0.0f equals 0.0f. A not-a-number differs from everything, zero included, so its sign is kept.
  if (std::signbit(value) && value != 0.0f) text += '-';
  text += freeFormMagnitude(value);
  return text;
}

std::string limitMessage(int limit, std::string_view what) {
  std::string message = "column file exceeds the limit of ";
  message += std::to_string(limit);
  message += ' ';
  message.append(what);
  return message;
}

}  // namespace

namespace messages {

std::string tooManyColumns() {
  return limitMessage(MaxColumns, "columns");
}

std::string tooManyRows() {
  return limitMessage(MaxSeriesLength, "rows");
}

std::string fileNameTooLong() {
  // The number comes from the constant that also sizes the name held in RunSettings, so the text
  // follows when that length changes.
  return "the file name has more than " + std::to_string(NameLength) + " characters";
}

}  // namespace messages

std::string lineCountMessage(std::int64_t line, int expected, std::string_view what,
                             std::int64_t found) {
  return "line " + std::to_string(line) + ": " + std::to_string(expected) + " " +
         std::string(what) + " expected, " + std::to_string(found) + " found";
}

// No colon is put before the problem, unlike in the other line and column messages, so the text
// passed has to continue the sentence itself.
std::string lineColumnMessage(std::int64_t line, int column, std::string_view problem) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + " " +
         std::string(problem);
}

std::string answerNotOneNumberMessage(std::string_view line) {
  return "answer \"" + std::string(line) + "\" is not one number";
}

std::string answerNotTrueOrFalseMessage(std::string_view line) {
  return "answer \"" + std::string(line) + "\" is not T or F";
}

std::string noTitleMessage(int column) {
  return "column " + std::to_string(column) + " has no title";
}

// The title stands in quotes and untrimmed, so that blanks at its ends show too.
std::string titleHoldsBlankMessage(int column, std::string_view text) {
  return "column " + std::to_string(column) + ": the title \"" + std::string(text) +
         "\" holds a blank; quote it or join its words";
}

std::string titleWithoutClosingQuoteMessage(std::int64_t line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": the title has no closing quote";
}

std::string slashInTitlesMessage(std::int64_t line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": a slash ends the titles; quote a title that holds one";
}

std::string titleHoldsInvisibleMessage(int column, std::string_view text) {
  return "column " + std::to_string(column) + ": the title \"" + std::string(text) +
         "\" holds an invisible character";
}

std::string identifierHoldsInvisibleMessage(std::int64_t line, std::string_view text) {
  return "line " + std::to_string(line) + ": the identifier \"" + std::string(text) +
         "\" holds an invisible character";
}

// Both years and the line are of one type, so arguments in the wrong order still compile: the
// offending row's year comes before that of the row above it. Rows of 1901 and then 1903 give
// "year 1903 does not follow year 1901".
std::string yearDoesNotFollowMessage(std::int64_t line, std::int64_t year, std::int64_t yearBefore,
                                     std::string_view title) {
  std::string message = "line " + std::to_string(line) + ": year " + std::to_string(year) +
                        " does not follow year " + std::to_string(yearBefore) + " in column ";
  message.append(withoutTrailingBlanks(title));
  return message;
}

// Positions in a list of value columns start at 0 and leave out the year column, so the caller
// adds 2: positions 0 and 3 are reported as columns 2 and 5.
std::string sameTitleMessage(int firstColumn, int secondColumn, std::string_view identifier) {
  std::string message = "columns " + std::to_string(firstColumn) + " and " +
                        std::to_string(secondColumn) + " have the same title ";
  message.append(withoutTrailingBlanks(identifier));
  return message;
}

namespace {

// "column TITLE, year Y: VALUE WHAT", VALUE as numberText shows it.
std::string valueMessage(std::string_view title, std::int64_t year, float value,
                         std::string_view what) {
  std::string message = "column ";
  message.append(withoutTrailingBlanks(title));
  message += ", year ";
  message += std::to_string(year);
  message += ": ";
  message += numberText(value);
  message += ' ';
  message.append(what);
  return message;
}

}  // namespace

std::string valueDoesNotFitMessage(std::string_view title, std::int64_t year, float value,
                                   std::string_view record) {
  // The joined text is a temporary that lives until the whole call has returned, so the view taken
  // of it stays valid.
  return valueMessage(title, year, value, "does not fit " + std::string(record));
}

std::string valueWrittenAsStopMessage(std::string_view title, std::int64_t year, float value) {
  // The number is spelled out here, not taken from StopValue, which the check compares with; the
  // two must be kept equal. The same holds for the filler below.
  return valueMessage(title, year, value, "would be written as the stop value -9999");
}

std::string valueWrittenAsFillerMessage(std::string_view title, std::int64_t year, float value) {
  return valueMessage(title, year, value, "would be written as the filler 9990");
}

// Raised for increment records only: the check passes over a missing cell of an index series,
// which has a filler for it.
std::string blankCellInsideIncrementSeriesMessage(std::string_view title, std::int64_t year) {
  std::string message = "column ";
  message.append(withoutTrailingBlanks(title));
  message += ", year ";
  message += std::to_string(year);
  message +=
      ": a blank cell inside the series cannot be written in increment records; split the "
      "series or fill the ring";
  return message;
}

// The year may be one that the table does not hold: a series ending in 1999 is also checked for a
// record starting in 2000.
std::string yearDoesNotFitMessage(std::string_view title, std::int64_t year) {
  std::string message = "column ";
  message.append(withoutTrailingBlanks(title));
  message += ": year ";
  message += std::to_string(year);
  message += " does not fit a decadal record";
  return message;
}

std::string depthWithoutValueColumnMessage(int column, std::string_view title,
                                           std::string_view id) {
  std::string message = "column " + std::to_string(column) + ": depth column ";
  message.append(withoutTrailingBlanks(title));
  message += " has no value column ";
  // Appended as it is, whereas the title before it is trimmed.
  message.append(id);
  return message;
}

// The first column is that of the depth and the second that of its values; both are plain
// integers, so a swap would go unnoticed by the compiler.
std::string depthBesideNoValueMessage(std::int64_t line, int column, int valueColumn) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": a sample depth beside no value of column " + std::to_string(valueColumn) +
         ": give the pad value there";
}

std::string depthMissingMessage(std::int64_t line, int column, int valueColumn) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": no sample depth beside the value of column " + std::to_string(valueColumn);
}

// The depth goes through numberText, so a fraction, an infinity or a not-a-number can be shown as
// well. The bounds are fixed text and must match the caller's test.
std::string depthNotWholeMessage(std::int64_t line, int column, float depth) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": sample depth " +
         numberText(depth) + " is not a whole number from 1 to 999";
}

std::string lastYearDoesNotFitHeaderMessage(std::int64_t year) {
  return "the last year " + std::to_string(year) + " does not fit columns 73-76 of the site header";
}

}  // namespace ringfold
