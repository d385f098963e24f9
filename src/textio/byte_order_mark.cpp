#include "textio/byte_order_mark.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ringfold {

namespace {

constexpr std::size_t RawBlockSize = RecordReader::TransferBlockSize;

bool isHighSurrogate(unsigned unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

// The invisible characters above 255 that a title must not hold: the zero-width space,
// non-joiner and joiner, the word joiner and the byte-order mark inside the text.
bool isInvisibleWide(unsigned unit) {
  return unit == 0x200B || unit == 0x200C || unit == 0x200D || unit == 0x2060 || unit == 0xFEFF;
}

bool isLowSurrogate(unsigned unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

ByteOrderMarkSource::ByteOrderMarkSource(ByteSource& raw)
    : raw_(raw), block_(std::make_unique<char[]>(RawBlockSize)) {}

// Reads more raw bytes behind those not yet used; false when the raw source has ended.
bool ByteOrderMarkSource::fillRaw() {
  if (rawAtEnd_) return false;
  if (blockPos_ > 0) {
    std::memmove(block_.get(), block_.get() + blockPos_, blockEnd_ - blockPos_);
    blockEnd_ -= blockPos_;
    blockPos_ = 0;
  }
  const std::size_t count = raw_.readBlock(block_.get() + blockEnd_, RawBlockSize - blockEnd_);
  if (count == 0) rawAtEnd_ = true;
  blockEnd_ += count;
  return count > 0;
}

void ByteOrderMarkSource::detect() {
  while (blockEnd_ < 3 && fillRaw()) {
  }
  const auto byte = [this](std::size_t i) {
    return i < blockEnd_ ? static_cast<unsigned char>(block_[i]) : 0x100u;
  };
  encoding_ = Encoding::Bytes;
  if (byte(0) == 0xFF && byte(1) == 0xFE) {
    encoding_ = Encoding::Utf16LittleEndian;
    blockPos_ = 2;
  } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
    encoding_ = Encoding::Utf16BigEndian;
    blockPos_ = 2;
  } else if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
    blockPos_ = 3;
  }
}

std::size_t ByteOrderMarkSource::readBlock(char* buffer, std::size_t capacity) {
  if (keptFailure_) std::rethrow_exception(std::exchange(keptFailure_, nullptr));
  if (encoding_ == Encoding::Unknown) detect();
  if (encoding_ != Encoding::Bytes) return decode(buffer, capacity);
  if (blockPos_ < blockEnd_) {
    // The bytes read while the mark was looked for come first.
    const std::size_t count = std::min(capacity, blockEnd_ - blockPos_);
    std::memcpy(buffer, block_.get() + blockPos_, count);
    blockPos_ += count;
    return count;
  }
  return rawAtEnd_ ? 0 : raw_.readBlock(buffer, capacity);
}

std::size_t ByteOrderMarkSource::decode(char* buffer, std::size_t capacity) {
  std::size_t count = 0;
  const bool little = encoding_ == Encoding::Utf16LittleEndian;
  while (count < capacity) {
    if (wideBytesPos_ < wideBytes_.size()) {
      buffer[count++] = wideBytes_[wideBytesPos_++];
      continue;
    }
    try {
      while (blockEnd_ - blockPos_ < 2 && fillRaw()) {
      }
    } catch (...) {
      // The characters decoded before a failure of the file go out first, as with a file of
      // bytes; the failure ends the next read.
      if (count == 0) throw;
      keptFailure_ = std::current_exception();
      return count;
    }
    if (blockEnd_ - blockPos_ < 2) {
      // The end: a surrogate left waiting and an odd last byte each stand for one character.
      if (highSurrogatePending_) {
        highSurrogatePending_ = false;
        buffer[count++] = '?';
        continue;
      }
      if (blockPos_ < blockEnd_) {
        blockPos_ = blockEnd_;
        buffer[count++] = '?';
        continue;
      }
      break;
    }
    const auto first = static_cast<unsigned char>(block_[blockPos_]);
    const auto second = static_cast<unsigned char>(block_[blockPos_ + 1]);
    const unsigned unit = little ? first | (second << 8) : (first << 8) | second;
    if (highSurrogatePending_) {
      highSurrogatePending_ = false;
      if (isLowSurrogate(unit)) {
        blockPos_ += 2;
        buffer[count++] = '?';  // the pair is one character
        continue;
      }
      buffer[count++] = '?';  // the lone high surrogate; this unit is taken next
      continue;
    }
    blockPos_ += 2;
    if (isHighSurrogate(unit)) {
      highSurrogatePending_ = true;
      continue;
    }
    if (isInvisibleWide(unit)) {
      // Given as its three UTF-8 bytes, as a UTF-8 table holds it, so that the checks of the
      // titles find it; they go out over as many reads as the room in each allows.
      wideBytes_ = {static_cast<char>(0xE0 | (unit >> 12)),
                    static_cast<char>(0x80 | ((unit >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (unit & 0x3F))};
      wideBytesPos_ = 0;
      continue;
    }
    buffer[count++] = unit < 0x100 ? static_cast<char>(unit) : '?';
  }
  return count;
}

}  // namespace ringfold
