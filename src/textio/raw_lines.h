#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/record_reader.h"

namespace ringfold {

// Cuts the bytes of a record reader's source into lines ended by a line feed, a carriage return
// or both (CR LF), as files written on any system end them; tabs and every other byte stay as
// they are. A last line without a line end is delivered when it holds a byte. Lines are read in
// blocks of BlockSize bytes and handed out in place, without a copy; a line longer than a block
// is reported as such instead of being cut.
class RawLines {
 public:
  static constexpr std::size_t BlockSize = 65536;

  explicit RawLines(RecordReader& records) : records_(records) {}

  enum class Outcome { Line, End, TooLong };
  // Takes the next line; valid until the next call.
  Outcome next();
  std::string_view line() const { return line_; }
  // The number of the current line, counted from 1.
  std::int64_t lineNumber() const { return lineNumber_; }

 private:
  bool refill();

  RecordReader& records_;
  std::string_view block_;
  std::size_t pos_ = 0;
  bool skipLineFeed_ = false;  // the last line ended by a CR at the end of a block
  bool ended_ = false;
  std::string_view line_;
  std::int64_t lineNumber_ = 0;
};

}  // namespace ringfold
