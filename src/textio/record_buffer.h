#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textio/record_sink.h"

namespace ringfold {

// Records kept in memory in the order delivered, to be handed on to another sink later in one
// go: records made on a thread of their own reach the file in the order of the one-thread run,
// and each sink adds its own record ends. The memory grows to the largest content held and is
// kept for the next use.
class RecordBuffer final : public RecordSink {
 public:
  void deliverRecord(std::string_view chars, bool endRecord) override {
    bytes_.append(chars);
    if (endRecord) bytes_.append(RecordEndBytes);
    records_.push_back({static_cast<std::uint32_t>(chars.size()), endRecord});
  }

  // Makes room for records of `bytes` bytes in all (their record ends included), `records` of
  // them, so that holding them needs no further memory.
  void reserve(std::size_t bytes, std::size_t records) {
    bytes_.reserve(bytes);
    records_.reserve(records);
  }

  // Delivers every record held to `sink`, in order, in one piece where the sink takes that, and
  // empties this buffer.
  void handOn(RecordSink& sink) {
    if (sink.takesRecordBytes()) {
      sink.deliverRecordBytes(bytes_);
    } else {
      std::size_t at = 0;
      for (const Record& record : records_) {
        sink.deliverRecord(std::string_view(bytes_).substr(at, record.length), record.ended);
        at += record.length + (record.ended ? RecordEndBytes.size() : 0);
      }
    }
    bytes_.clear();
    records_.clear();
  }

 private:
  struct Record {
    std::uint32_t length;
    bool ended;
  };
  std::string bytes_;
  std::vector<Record> records_;
};

}  // namespace ringfold
