/*
 * Writes the texts of an interactive conversion to the console and turns the typed answers into
 * run settings. Texts go out either as fixed layouts, whose value fields are filled from a list
 * given with them, or as free-form lines. A run shows the banner, asks its questions, reports the
 * two file names, may ask about negative values during the conversion, and ends with the summary.
 * An answer that can't be used ends the run through refuse, so code after such a check relies on
 * refuse not returning. No state is kept here between calls; everything passes through the session
 * and the settings.
 */
#include "frontend/dialogue.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "converter/constants.h"
#include "converter/messages.h"
#include "converter/refusal.h"
#include "textio/free_form_line.h"
#include "textio/output_fields.h"
#include "textio/record_layout.h"

namespace ringfold {

using namespace layout;

namespace {

// The size is part of the type: a line added without raising 22 doesn't compile, and a line
// removed without lowering it leaves an empty entry that prints as one more blank line. Empty
// entries and entries of one blank take different paths in showText.
constexpr std::array<std::string_view, 22> BannerLines{
    "",
    "________________________________________________",
    "   Program ringfold reads a tab delimitted",
    " column file and reformats the contents into",
    " either decadal measurement or index format.",
    "   The program assumes the first column in the",
    " file contains the common index to all rows of",
    " data. Each column must have an 8 character or",
    " less title on the first line of the file.",
    "",
    " Example:",
    " Year   Tur       TOR       FOR",
    " 1967   28.1089   25.5282   26.6594",
    " 1968   27.2963   25.5974   27.4541",
    " 1969   27.2225   25.8224   -99.999",
    " 1970   25.1304   26.0203   -99.999",
    " 1971   27.5496   -99.999   -99.999",
    " ",
    "In the example above",
    "the number of columns is : 4",
    "the cell pad value is  : -99.999",
    " Note: ",
};

constexpr LayoutStep LongestTitleLine[] = {blanks(3), literal("The maximum number of  ")};
constexpr LayoutStep LongestTitleValueLine[] = {blanks(3),
                                                literal("characters in a column title   : 8. ")};
// The integer fields of this line and the next take no value from the layout itself, so both must
// be written with writeLayout and exactly one value, not with show.
constexpr LayoutStep MaxColumnsLine[] = {blanks(3), literal("The maximum number of columns  : "),
                                         integerField(4)};
constexpr LayoutStep MaxLengthLine[] = {blanks(3), literal("The maximum length of a series : "),
                                        integerField(8)};

// In the question layouts, openRecord at the end keeps the line open so that the answer is typed
// right after the arrow, and recordEnd at the start puts an empty line before the question.
constexpr LayoutStep AskInputName[] = {blanks(1), literal(" Enter input file name  => "),
                                       openRecord()};
// The text field repeats the input file's name, so this question can be shown only after the name
// has been read.
constexpr LayoutStep AskColumnCount1[] = {
    recordEnd(), blanks(1), literal(" Enter number of columns in file : "), textField()};
constexpr LayoutStep AskColumnCount2[] = {blanks(1),
                                          literal("   This is the total number of columns in the")};
constexpr LayoutStep AskColumnCount3[] = {blanks(1), literal("   file: => "), openRecord()};
constexpr LayoutStep AskPad1[] = {recordEnd(), blanks(1),
                                  literal(" Enter cell pad value (spacer within columns) ")};
constexpr LayoutStep AskPad2[] = {blanks(1),
                                  literal("   this is a number that fills the blank cells ")};
constexpr LayoutStep AskPad3[] = {blanks(1),
                                  literal("   within the rows of data. It must be a unique")};
constexpr LayoutStep AskPad4[] = {blanks(1), literal("   value other than -99.999 or -999.9  => "),
                                  openRecord()};
constexpr LayoutStep AskFormat1[] = {recordEnd(), blanks(1), literal(" Select output file format")};
constexpr LayoutStep AskFormat2[] = {blanks(1), literal("   [1] = tree-ring increment")};
constexpr LayoutStep AskFormat3[] = {blanks(1), literal("   [2] = tree-ring index  => "),
                                     openRecord()};
constexpr LayoutStep AskFactor1[] = {recordEnd(), blanks(1),
                                     literal(" Enter scaling factor [default=1.0] ")};
constexpr LayoutStep AskFactor2[] = {blanks(1),
                                     literal("   This is an optional multiplier that can be used")};
constexpr LayoutStep AskFactor3[] = {
    blanks(1), literal("   to transform or scale the input values.  => "), openRecord()};

// Both name fields are 50 characters wide, the length to which the output name is cut or
// blank-filled.
constexpr LayoutStep InputNameLine[] = {blanks(2), literal("1"), blanks(1), textField(50)};
constexpr LayoutStep OutputNameLine[] = {blanks(2), literal("2"), blanks(1), textField(50)};

constexpr LayoutStep NegativeValues1[] = {
    recordEnd(), blanks(1), literal("There appears to be some negative values in these data.")};
constexpr LayoutStep NegativeValues3[] = {
    recordEnd(), blanks(1), literal("Do you want to scale all the data to be greater than 0?")};
constexpr LayoutStep NegativeValues4[] = {blanks(3), literal("Answer: [T]rue or [F]alse => "),
                                          openRecord()};

constexpr LayoutStep RecordsConverted[] = {blanks(2), integerField(4),
                                           literal(" Records Converted")};
// One layout gives two console lines, because recordEnd splits it. The number is nine places wide
// with six decimals, so 12.5 fills the field exactly as 12.500000.
constexpr LayoutStep ScalingFactorAdded[] = {blanks(1),        literal(" Scaling factor of "),
                                             fixedField(9, 6), literal(" added"),
                                             recordEnd(),      literal("  to each series")};

constexpr std::string_view Rule = " ================================";

// Only for layouts without value fields, since it passes an empty value list.
void show(RecordSink& console, RecordLayout steps) {
  writeLayout(console, steps, {});
}

// An empty text becomes a record with no values at all, whereas a text of one blank is written as
// a value like any other.
void showText(RecordSink& console, std::string_view text) {
  if (text.empty()) {
    writeFreeFormLine(console, {});
  } else {
    writeFreeFormLine(console, {OutputValue::of(text)});
  }
}

// An answer of one number: a line that holds more than that one value (a second value, a
// repeat form, a number read only in part) is refused at once, before any further question.
void readNumberAnswer(IoSession& io, const ReadItem& item) {
  // The item writes straight into the caller's variable, and `line` receives what was typed so
  // that the refusal can quote it. Callers use their variable without a further check, because a
  // failed read never gets back to them.
  std::string line;
  if (!io.readAnswer(item, line)) refuse(io, answerNotOneNumberMessage(line));
}

}  // namespace

// The column and length limits are taken from the converter's constants, so these two lines follow
// a change there. The title length of 8 is plain text in its layout and has to be edited by hand.
void showBanner(RecordSink& console) {
  for (std::string_view line : BannerLines) showText(console, line);
  show(console, LongestTitleLine);
  show(console, LongestTitleValueLine);
  writeLayout(console, MaxColumnsLine, {OutputValue::of(MaxColumns)});
  writeLayout(console, MaxLengthLine, {OutputValue::of(MaxSeriesLength)});
  showText(console, " ");
  showText(console, "   last modified 12/12 -vrn");
  showText(console, " ");
}

// Answers are consumed in the order name, column count, pad value, format, factor, so input
// prepared in advance has to follow it. A refusal halfway leaves `settings` partly filled, with
// the earlier answers already stored.
void askQuestions(IoSession& io, RunSettings& settings) {
  RecordSink& console = io.console();
  show(console, AskInputName);
  // A longer name would be cut to another file's name.
  if (!io.readLine(settings.inputName)) refuse(io, messages::fileNameTooLong());

  showText(console, " ");
  writeLayout(console, AskColumnCount1, {OutputValue::of(settings.inputNameText())});
  show(console, AskColumnCount2);
  show(console, AskColumnCount3);
  readNumberAnswer(io, ReadItem::integer(settings.columnCount));

  show(console, AskPad1);
  show(console, AskPad2);
  show(console, AskPad3);
  show(console, AskPad4);
  readNumberAnswer(io, ReadItem::real(settings.padValue));

  show(console, AskFormat1);
  show(console, AskFormat2);
  show(console, AskFormat3);
  std::int32_t formatChoice = 0;
  readNumberAnswer(io, ReadItem::integer(formatChoice));
  // Only 2 selects the index format. Any other integer is accepted as increment: 1, but also 0 or
  // 7.
  settings.outputKind = formatChoice == 2 ? OutputKind::Index : OutputKind::Increment;

  show(console, AskFactor1);
  show(console, AskFactor2);
  show(console, AskFactor3);
  // Read into a local so that an answer of 1.0 or less can't disturb the factor already in
  // `settings`: 0.5 or -2 is accepted as a number but changes nothing, while 2.5 is stored.
  float factorAnswer = 0.0f;
  readNumberAnswer(io, ReadItem::real(factorAnswer));
  // Only a factor greater than 1.0 replaces the default.
  if (factorAnswer > 1.0f) settings.scalingFactor = factorAnswer;
}

// Only prints the names. The caller shows this before it compares the two files and opens the
// output, so the report also appears in a run that is then refused.
void showFileReport(RecordSink& console, std::string_view inputName, std::string_view outputName) {
  showText(console, " ");
  showText(console, " Opening files ====================|");
  writeLayout(console, InputNameLine, {OutputValue::of(inputName)});
  writeLayout(console, OutputNameLine, {OutputValue::of(outputName)});
  showText(console, " ==================================|");
  showText(console, " ");
}

// Called back from within the conversion once a negative value has turned up, so the conversion
// waits here for the answer. An empty optional means the line was neither true nor false; it ends
// the run instead of counting as a no.
bool askToShiftNegativeValues(IoSession& io, float smallestValue) {
  RecordSink& console = io.console();
  show(console, NegativeValues1);
  writeFreeFormLine(console,
                    {OutputValue::of(" The smallest being "), OutputValue::of(smallestValue)});
  show(console, NegativeValues3);
  show(console, NegativeValues4);
  std::string line;
  const std::optional<bool> answer = io.readTrueOrFalse(line);
  if (!answer) refuse(io, answerNotTrueOrFalseMessage(line));
  return *answer;
}

// `shiftAmount` is printed only when `shifted` is set. It is the amount added to the data after
// the negative-values question, not the multiplier that the factor question asks for.
void showSummary(RecordSink& console, std::int32_t columnCount, bool shifted, float shiftAmount) {
  showText(console, " ");
  showText(console, Rule);
  showText(console, " Normal Termination of Program");
  // The year column isn't a series, so a count of 4 reports 3 records. Subtracting as unsigned
  // keeps even the smallest 32-bit count free of signed overflow.
  const auto valueColumns = static_cast<std::int32_t>(static_cast<std::uint32_t>(columnCount) - 1u);
  writeLayout(console, RecordsConverted, {OutputValue::of(valueColumns)});
  if (shifted) writeLayout(console, ScalingFactorAdded, {OutputValue::of(shiftAmount)});
  showText(console, Rule);
  showText(console, " ");
}

}  // namespace ringfold
