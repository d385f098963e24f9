#include "textio/record_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/os_file.h"

namespace ringfold {

namespace {

// Room kept before the bytes read beyond a block, for what is left of the block when they are
// taken: usually a part of a line, far less than an eighth of a block of many lines. A larger
// rest is copied instead.
std::size_t headroomFor(std::size_t capacity) {
  return std::max<std::size_t>(capacity / 8, 1);
}

}  // namespace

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

void RecordReader::append(Form form, const char* begin, const char* end) {
  if (keepRaw_) {
    // One append, so that the copy grows at most once for a line within one block.
    const std::size_t kept = raw_.size();
    raw_.append(begin, end);
    raw_.erase(std::remove(raw_.begin() + static_cast<std::ptrdiff_t>(kept), raw_.end(), '\r'),
               raw_.end());
  }
  if (form == Form::NumbersOnly) {
    appendKeepingTabs(begin, end);
  } else {
    appendExpandingTabs(begin, end);
  }
}

bool RecordReader::nextLine(Form form) {
  lineLength_ = 0;
  if (keepRaw_) raw_.clear();
  for (;;) {
    // With nothing left of the block, the second block takes its place as it is.
    if (blockPos_ == blockEnd_ && holdsBytesReadBeyond()) takeBytesReadBeyond(0);
    if (blockPos_ == blockEnd_) {
      if (keptFailure_) raiseKeptFailure();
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
    if (lineFeedMayFollow_) {
      lineFeedMayFollow_ = false;
      if (block_[blockPos_] == '\n') {
        ++blockPos_;
        continue;
      }
    }
    const char* begin = block_.get() + blockPos_;
    const char* end = block_.get() + blockEnd_;
    const auto* feed =
        static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
    const char* segmentEnd = feed != nullptr ? feed : end;
    if (loneReturnsEndLines_) {
      const auto* carriageReturn = static_cast<const char*>(
          std::memchr(begin, '\r', static_cast<std::size_t>(segmentEnd - begin)));
      if (carriageReturn != nullptr && carriageReturn + 1 != feed) {
        // A carriage return alone ends the line; at the block's end a line feed may still
        // follow it in the next block, as one line end with it.
        append(form, begin, carriageReturn);
        blockPos_ = static_cast<std::size_t>(carriageReturn - block_.get()) + 1;
        lineFeedMayFollow_ = blockPos_ == blockEnd_;
        lineView_ = {line_.get(), lineLength_};
        ++lineNumber_;
        return true;
      }
    }
    if (form == Form::NumbersOnly && !keepRaw_) {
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
    }
    append(form, begin, segmentEnd);
    if (feed != nullptr) {
      blockPos_ = static_cast<std::size_t>(feed - block_.get()) + 1;
      lineView_ = {line_.get(), lineLength_};
      ++lineNumber_;
      return true;
    }
    blockPos_ = blockEnd_;
  }
}

void RecordReader::raiseKeptFailure() {
  std::exception_ptr failure = std::exchange(keptFailure_, nullptr);
  std::rethrow_exception(failure);
}

void RecordReader::moveToFront(std::size_t capacity) {
  const std::size_t kept = blockEnd_ - blockPos_;
  if (capacity > blockSize_) {
    // Room for the headroom too, so that either block can take the other's place.
    const std::size_t size = capacity + headroomFor(capacity);
    std::unique_ptr<char[]> grown(new char[size]);
    std::memcpy(grown.get(), block_.get() + blockPos_, kept);
    block_ = std::move(grown);
    blockSize_ = size;
  } else {
    std::memmove(block_.get(), block_.get() + blockPos_, kept);
  }
  blockOffset_ += blockPos_;
  blockPos_ = 0;
  blockEnd_ = kept;
}

void RecordReader::takeBytesReadBeyond(std::size_t capacity) {
  const std::size_t kept = blockEnd_ - blockPos_;
  const std::uint64_t consumed = position();
  if (kept <= beyondBegin_) {
    // The rest goes into the headroom, and the second block becomes the block.
    std::memcpy(beyond_.get() + beyondBegin_ - kept, block_.get() + blockPos_, kept);
    std::swap(block_, beyond_);
    std::swap(blockSize_, beyondSize_);
    blockPos_ = beyondBegin_ - kept;
    blockEnd_ = beyondEnd_;
    blockOffset_ = consumed - blockPos_;
    beyondBegin_ = beyondEnd_ = 0;
  } else {
    // A rest larger than the headroom: what fits of the bytes read beyond is copied after it.
    moveToFront(capacity);
    const std::size_t copied = std::min(beyondEnd_ - beyondBegin_, blockSize_ - blockEnd_);
    std::memcpy(block_.get() + blockEnd_, beyond_.get() + beyondBegin_, copied);
    blockEnd_ += copied;
    beyondBegin_ += copied;
  }
  if (!holdsBytesReadBeyond() && beyondMetEnd_) atEnd_ = true;
}

std::string_view RecordReader::readAhead(std::size_t capacity) {
  if (holdsBytesReadBeyond()) takeBytesReadBeyond(capacity);
  if (blockPos_ + capacity > blockSize_) moveToFront(capacity);
  // Bytes still read beyond follow those of the block, which then holds `capacity` at least.
  while (!atEnd_ && !holdsBytesReadBeyond() && blockEnd_ - blockPos_ < capacity) {
    if (keptFailure_) {
      if (blockEnd_ > blockPos_) break;
      raiseKeptFailure();
    }
    try {
      const std::size_t count =
          source_.readBlock(block_.get() + blockEnd_, blockPos_ + capacity - blockEnd_);
      if (count == 0) atEnd_ = true;
      blockEnd_ += count;
    } catch (...) {
      // The bytes read before the failure come first, as the reading of lines would take them.
      if (blockEnd_ == blockPos_) throw;
      keptFailure_ = std::current_exception();
    }
  }
  return {block_.get() + blockPos_, std::min(blockEnd_ - blockPos_, capacity)};
}

void RecordReader::reserveBulk(std::size_t capacity) {
  if (capacity > blockSize_) {
    moveToFront(capacity);
    // A block of megabytes, filled once by reads, takes a few faults in large pages where small
    // pages take hundreds.
    adviseLargePages(block_.get(), blockSize_);
  }
  const std::size_t size = headroomFor(capacity) + capacity;
  if (!holdsBytesReadBeyond() && beyondSize_ < size) {
    beyond_.reset(new char[size]);
    beyondSize_ = size;
    adviseLargePages(beyond_.get(), beyondSize_);
  }
}

void RecordReader::readBeyond(std::size_t capacity) {
  if (atEnd_ || keptFailure_ || holdsBytesReadBeyond() || capacity == 0) return;
  const std::size_t headroom = headroomFor(capacity);
  if (beyondSize_ < headroom + capacity) {
    beyond_.reset(new char[headroom + capacity]);
    beyondSize_ = headroom + capacity;
  }
  beyondBegin_ = beyondEnd_ = headroom;
  while (beyondEnd_ - beyondBegin_ < capacity) {
    std::size_t count = 0;
    try {
      count = source_.readBlock(beyond_.get() + beyondEnd_, headroom + capacity - beyondEnd_);
    } catch (...) {
      keptFailure_ = std::current_exception();
      return;
    }
    if (count == 0) {
      // With nothing read beyond, what the block holds is all that is left.
      if (holdsBytesReadBeyond()) {
        beyondMetEnd_ = true;
      } else {
        atEnd_ = true;
      }
      return;
    }
    beyondEnd_ += count;
  }
}

void RecordReader::passOver(std::size_t bytes, std::int64_t lines) {
  blockPos_ += std::min(bytes, blockEnd_ - blockPos_);
  lineNumber_ += lines;
}

}  // namespace ringfold
