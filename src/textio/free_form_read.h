#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "textio/record_reader.h"

namespace ringfold {

enum class ReadOutcome { Ok, EndOfFile, Error };

// One item of a free-form read: the variable it fills and how its value token is converted.
struct ReadItem {
  enum class Kind { Integer, Real, Logical, Text };
  Kind kind;
  void* target;
  std::size_t length;  // characters of a text item

  static ReadItem integer(std::int32_t& v) { return {Kind::Integer, &v, 0}; }
  static ReadItem real(float& v) { return {Kind::Real, &v, 0}; }
  static ReadItem logical(std::int32_t& v) { return {Kind::Logical, &v, 0}; }
  static ReadItem text(std::span<char> v) { return {Kind::Text, v.data(), v.size()}; }
};

// What a read of one line found: every item filled, or the first problem, in reading order.
struct LineReadResult {
  enum class Kind {
    Ok,
    EndOfFile,   // no line with a value was left
    WrongCount,  // the line held `found` values, not one per item
    Null,        // item `item` met a null value (a comma)
    Error,       // the value token of item `item` could not be converted
    NotFinite,   // item `item` read as an infinity or a not-a-number
    NotWhole,    // the value token of item `item` reads only in part as a number, or has no digit
    Blank,       // the text of item `item` is all blanks
  };
  Kind kind = Kind::Ok;
  std::int64_t line = 0;   // the number of the line read (its first line), counted from 1
  int item = 0;            // the item of the problem, counted from 1
  std::int64_t found = 0;  // for WrongCount: the values on the line, r for a repeat form r*v
};

// The state of one free-form read: it takes a fresh line when it begins, scans one value token
// per item (separators, null values, slash, quoted texts, repeat forms r*value), and leaves the
// rest of its last line unread, so the next read starts on a new line. A failed item and the
// items after it keep their values.
//
// Every reading route goes through the one value scan of this class: the item reads, which take
// further lines when a line runs out of values, and the one-line reads, which take the items of
// one line only and tell every problem instead of passing over it.
class FreeFormRead {
 public:
  explicit FreeFormRead(RecordReader& source,
                        RecordReader::Form form = RecordReader::Form::Expanded)
      : source_(source), form_(form) {}

  // Takes the fresh line; EndOfFile when the source has no further line.
  ReadOutcome begin();

  ReadOutcome integer(std::int32_t& item);
  ReadOutcome real(float& item);
  ReadOutcome logical(std::int32_t& item);
  ReadOutcome text(std::span<char> item);
  ReadOutcome item(const ReadItem& item);

  // A console answer: one item, read from the first line that holds a value (blank lines are
  // passed over), as item() reads it. On Ok, `alone` tells whether that value is all the line
  // holds: nothing but blanks after it and the one comma or slash that may end it, no repeat
  // form r*value of more than one value, and for a real a token that is one whole number.
  // `line` is the line of the value as read.
  ReadOutcome answer(const ReadItem& item, bool& alone, std::string_view& line);
  // The answer to a question of true or false from the first line that holds a value: after
  // blanks and at most one point, T or t gives 1, F, f, N or n gives 0. Anything else (another
  // letter or character, a null value, a repeat form, a quote) leaves `known` false. `line` as
  // for answer().
  ReadOutcome trueOrFalse(std::int32_t& value, bool& known, std::string_view& line);

  // Reads the next line that holds a value into finite reals, one per item, each value token one
  // whole number (isWholeNumber), and checks that the line holds exactly as many values. A slash
  // after the last item ends the line. `frequent` is a value that many cells may hold, such as the
  // pad value: see readPlainRow.
  LineReadResult finiteRealsOnOneLine(std::span<float> items, float frequent);
  // Reads the next line that holds a value into texts of `width` characters each (`texts`
  // holds them side by side), each of which must hold a character other than a blank, and
  // checks that the line holds exactly as many values. A quoted text may run over line ends.
  // `inspect`, when given, sees that line first, as its bytes were (tabs kept), with its number;
  // it may end the run.
  using LineInspector = std::function<void(std::string_view rawLine, std::int64_t lineNumber)>;
  LineReadResult textsOnOneLine(std::span<char> texts, std::size_t width,
                                const LineInspector& inspect = {});

 private:
  enum class Scan { Value, Null, EndOfLine, EndOfFile };

  // Makes the current value token ready for the next item.
  Scan nextToken(bool forText);
  Scan scan(bool forText);
  bool scanUnquotedValueOnLine(bool forText);
  bool scanPlainDecimalOnLine(float& value);
  Scan skipBlanks();
  bool takeNextLine();
  bool beginLineWithValue();
  void skipBlanksOnLine();
  void skipSeparatorAfterValue();
  void skipSeparatorAfterUnquotedValue();
  std::int64_t countValuesLeftOnLine(bool forText);
  std::int64_t slashCell(std::int64_t before, std::size_t cellStart) const;
  std::string_view token() const { return tokenQuoted_ ? std::string_view(quoted_) : token_; }

  RecordReader& source_;
  RecordReader::Form form_;
  std::string_view line_;
  std::size_t pos_ = 0;
  bool oneLine_ = false;  // a line used up ends the values instead of taking the next line
  bool previousEndedAtLineEnd_ = false;
  bool slashSeen_ = false;
  std::int64_t remainingRepeats_ = 0;
  std::int64_t repeatCount_ = -1;     // r of the last repeat form scanned
  std::size_t repeatValueStart_ = 0;  // where the value of the last repeat form scanned starts
  Scan lastScan_ = Scan::Value;
  bool tokenQuoted_ = false;
  std::string_view token_;
  std::string quoted_;
};

// A whole free-form read of the listed items: begin, every item in order, stop at the first
// outcome other than Ok.
ReadOutcome readFreeForm(RecordReader& source, std::span<const ReadItem> items);

// A data row: the next line that holds a value, read into finite reals, one per item, from
// lines taken in the numbers-only form; `frequent` as for readPlainRow.
LineReadResult readDataRow(RecordReader& source, std::span<float> items, float frequent);

// The shortcut of the value scan for a whole data row: true when `line` holds exactly one plain
// decimal cell per item (an optional sign and 1 to 15 digits with an optional point among them)
// and only blanks or tabs before, between and after them, each read into its item. The values
// are those finiteRealsOnOneLine reads from the same line, with no problem to tell. False for
// every other line, which the full scan then reads; items may then hold values of the attempt.
// `frequent` is a value that many cells may hold, such as the pad value: the characters of the
// first short cell that reads as it are remembered, and later cells of the same characters take
// it without being read again. Any value gives the same result, only the speed differs.
bool readPlainRow(std::string_view line, std::span<float> items, float frequent);

}  // namespace ringfold
