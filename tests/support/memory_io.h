#pragma once

// In-memory ends of the text I/O for unit tests: a byte source over a string, and a record sink
// that keeps every delivered byte.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/record_reader.h"
#include "textio/record_sink.h"

namespace ringfold::testsupport {

class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t readBlock(char* buffer, std::size_t capacity) override {
    const std::size_t count = std::min(capacity, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

class MemorySink : public RecordSink {
 public:
  void deliverRecord(std::string_view chars, bool endRecord) override {
    bytes.append(chars);
    if (endRecord) bytes.append(RecordEndBytes);
  }
  std::string bytes;
};

}  // namespace ringfold::testsupport
