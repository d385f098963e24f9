#include "textio/record_reader.h"

#include <algorithm>
#include <cstring>

namespace ringfold {

RecordReader::RecordReader(ByteSource& source, std::size_t blockSize)
    : source_(source),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      block_(std::make_unique<char[]>(blockSize_)),
      line_(std::make_unique<char[]>(std::max<std::size_t>(blockSize_, 64))),
      lineCapacity_(std::max<std::size_t>(blockSize_, 64)) {}

void RecordReader::reserveLine(std::size_t needed) {
  if (needed <= lineCapacity_) return;
  std::size_t capacity = lineCapacity_ * 2;
  while (capacity < needed) capacity *= 2;
  auto grown = std::make_unique<char[]>(capacity);
  std::memcpy(grown.get(), line_.get(), lineLength_);
  line_ = std::move(grown);
  lineCapacity_ = capacity;
}

void RecordReader::appendKeepingTabs(const char* begin, const char* end) {
  const auto count = static_cast<std::size_t>(end - begin);
  reserveLine(lineLength_ + count);
  char* out = line_.get() + lineLength_;
  if (std::memchr(begin, '\r', count) == nullptr) {
    std::memcpy(out, begin, count);
    lineLength_ += count;
    return;
  }
  for (const char* p = begin; p != end; ++p) {
    if (*p != '\r') *out++ = *p;
  }
  lineLength_ = static_cast<std::size_t>(out - line_.get());
}

void RecordReader::appendExpandingTabs(const char* begin, const char* end) {
  reserveLine(lineLength_ + static_cast<std::size_t>(end - begin));
  char* out = line_.get() + lineLength_;
  for (const char* p = begin; p != end; ++p) {
    const char c = *p;
    if (c == '\r') continue;
    if (c == '\t') {
      lineLength_ = static_cast<std::size_t>(out - line_.get());
      const std::size_t blanks = TabWidth - lineLength_ % TabWidth;
      reserveLine(lineLength_ + blanks + static_cast<std::size_t>(end - p));
      out = line_.get() + lineLength_;
      std::memset(out, ' ', blanks);
      out += blanks;
      continue;
    }
    *out++ = c;
  }
  lineLength_ = static_cast<std::size_t>(out - line_.get());
}

bool RecordReader::nextLine(Form form) {
  lineLength_ = 0;
  for (;;) {
    if (blockPos_ == blockEnd_) {
      if (!atEnd_) {
        blockOffset_ += blockEnd_;
        blockPos_ = 0;
        blockEnd_ = source_.readBlock(block_.get(), blockSize_);
        if (blockEnd_ == 0) atEnd_ = true;
      }
      if (atEnd_) {
        lineView_ = {line_.get(), lineLength_};
        if (lineLength_ == 0) return false;
        ++lineNumber_;
        return true;
      }
    }
    const char* begin = block_.get() + blockPos_;
    const char* end = block_.get() + blockEnd_;
    const auto* feed =
        static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    const char* segmentEnd = feed != nullptr ? feed : end;
    if (form == Form::NumbersOnly) {
      if (feed != nullptr && lineLength_ == 0) {
        // The whole line lies in this block: hand it out in place, without its carriage return.
        const char* last = feed != begin && feed[-1] == '\r' ? feed - 1 : feed;
        const auto length = static_cast<std::size_t>(last - begin);
        if (std::memchr(begin, '\r', length) == nullptr) {
          lineView_ = {begin, length};
          blockPos_ = static_cast<std::size_t>(feed - block_.get()) + 1;
          ++lineNumber_;
          return true;
        }
      }
      appendKeepingTabs(begin, segmentEnd);
    } else {
      appendExpandingTabs(begin, segmentEnd);
    }
    if (feed != nullptr) {
      blockPos_ = static_cast<std::size_t>(feed - block_.get()) + 1;
      lineView_ = {line_.get(), lineLength_};
      ++lineNumber_;
      return true;
    }
    blockPos_ = blockEnd_;
  }
}

std::string_view RecordReader::readAhead(std::size_t capacity) {
  const std::size_t kept = blockEnd_ - blockPos_;
  if (capacity > blockSize_) {
    std::unique_ptr<char[]> grown(new char[capacity]);
    std::memcpy(grown.get(), block_.get() + blockPos_, kept);
    block_ = std::move(grown);
    blockSize_ = capacity;
  } else {
    std::memmove(block_.get(), block_.get() + blockPos_, kept);
  }
  blockOffset_ += blockPos_;
  blockPos_ = 0;
  blockEnd_ = kept;
  while (!atEnd_ && blockEnd_ < capacity) {
    const std::size_t count = source_.readBlock(block_.get() + blockEnd_, capacity - blockEnd_);
    if (count == 0) atEnd_ = true;
    blockEnd_ += count;
  }
  return {block_.get(), std::min(blockEnd_, capacity)};
}

void RecordReader::passOver(std::size_t bytes, std::int64_t lines) {
  blockPos_ += std::min(bytes, blockEnd_ - blockPos_);
  lineNumber_ += lines;
}

}  // namespace ringfold
