#pragma once

#include <cstdint>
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

// The state of one free-form read: it takes a fresh line when it begins, scans one value token
// per item (separators, null values, slash, quoted texts, repeat forms r*value), and leaves the
// rest of its last line unread, so the next read starts on a new line. A failed item and the
// items after it keep their values.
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
  // Reals into every element in turn, up to the first outcome other than Ok.
  ReadOutcome reals(std::span<float> items);

 private:
  // Makes the current value token ready for the next item; EndOfFile when the source ends
  // before a value is found.
  ReadOutcome nextToken(bool forText);
  ReadOutcome scan(bool forText);
  bool skipBlanksAcrossLines();
  void skipBlanksOnLine();
  void skipSeparatorAfterValue();
  void skipSeparatorAfterUnquotedValue();
  std::string_view token() const { return tokenQuoted_ ? std::string_view(quoted_) : token_; }

  RecordReader& source_;
  RecordReader::Form form_;
  std::string_view line_;
  std::size_t pos_ = 0;
  bool previousEndedAtLineEnd_ = false;
  bool slashSeen_ = false;
  std::int64_t remainingRepeats_ = 0;
  bool tokenNull_ = false;
  bool tokenQuoted_ = false;
  std::string_view token_;
  std::string quoted_;
};

// A whole free-form read of the listed items: begin, every item in order, stop at the first
// outcome other than Ok.
ReadOutcome readFreeForm(RecordReader& source, std::span<const ReadItem> items);

// A whole free-form read of reals, one per element of `items`, from lines taken in the
// numbers-only form (a data row of the column file).
ReadOutcome readReals(RecordReader& source, std::span<float> items);

}  // namespace ringfold
