#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "textio/record_reader.h"

namespace ringfold {

// The bytes of a file as the text they hold, by the byte-order mark at its start: a UTF-8 mark
// is dropped; a file that starts with a UTF-16 mark (FF FE little-endian, FE FF big-endian) is
// decoded character by character, each character below 256 giving that byte, the invisible
// characters zero-width space, non-joiner, joiner, word joiner and byte-order mark (U+200B,
// U+200C, U+200D, U+2060, U+FEFF) giving their UTF-8 bytes, as a UTF-8 table holds them, and any
// other character (a surrogate pair, a lone surrogate, an odd last byte) giving "?". Any other file
// is handed on as it is. Where the file fails partway, every character before the failure is given,
// however the text is read in blocks.
class ByteOrderMarkSource final : public ByteSource {
 public:
  explicit ByteOrderMarkSource(ByteSource& raw);

  std::size_t readBlock(char* buffer, std::size_t capacity) override;

 private:
  enum class Encoding { Unknown, Bytes, Utf16LittleEndian, Utf16BigEndian };

  void detect();
  bool fillRaw();
  std::size_t decode(char* buffer, std::size_t capacity);

  ByteSource& raw_;
  Encoding encoding_ = Encoding::Unknown;
  std::unique_ptr<char[]> block_;
  std::size_t blockPos_ = 0;
  std::size_t blockEnd_ = 0;
  bool rawAtEnd_ = false;
  bool highSurrogatePending_ = false;
  std::array<char, 3>
      wideBytes_{};  // the UTF-8 bytes of an invisible character, from wideBytesPos_
  std::size_t wideBytesPos_ = 3;
  std::exception_ptr keptFailure_;  // a failure of the file after characters already given
};

}  // namespace ringfold
