#include "textio/raw_lines.h"

#include <cstring>

namespace ringfold {

// Hands the consumed bytes back and takes the next block, which starts with those not yet
// consumed; false when no byte is left.
bool RawLines::refill() {
  records_.passOver(pos_, 0);
  pos_ = 0;
  block_ = records_.readAhead(BlockSize);
  return !block_.empty();
}

RawLines::Outcome RawLines::next() {
  if (ended_) return Outcome::End;
  if (pos_ == block_.size() && !refill()) {
    ended_ = true;
    return Outcome::End;
  }
  if (skipLineFeed_) {
    skipLineFeed_ = false;
    if (block_[pos_] == '\n') {
      ++pos_;
      if (pos_ == block_.size() && !refill()) {
        ended_ = true;
        return Outcome::End;
      }
    }
  }
  for (;;) {
    const char* start = block_.data() + pos_;
    const std::size_t rest = block_.size() - pos_;
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', rest));
    const std::size_t searched = feed ? static_cast<std::size_t>(feed - start) : rest;
    const auto* carriage = static_cast<const char*>(std::memchr(start, '\r', searched));
    const char* end = carriage ? carriage : feed;
    if (end) {
      line_ = {start, static_cast<std::size_t>(end - start)};
      pos_ += line_.size() + 1;
      if (carriage) {
        if (pos_ < block_.size()) {
          if (block_[pos_] == '\n') ++pos_;
        } else {
          skipLineFeed_ = true;  // a line feed may start the next block
        }
      }
      ++lineNumber_;
      return Outcome::Line;
    }
    // No line end in what the block holds: a block shorter than BlockSize holds the end of the
    // source, and its rest is the last line; otherwise the line goes on in the next block.
    if (block_.size() < BlockSize) {
      line_ = {start, rest};
      pos_ = block_.size();
      ++lineNumber_;
      return Outcome::Line;
    }
    if (pos_ == 0) {
      ++lineNumber_;
      ended_ = true;
      return Outcome::TooLong;
    }
    if (!refill()) {
      ended_ = true;
      return Outcome::End;
    }
  }
}

}  // namespace ringfold
