#pragma once

#include <string_view>

namespace ringfold {

// Where finished records go: the console or an open file. A record is handed over in one piece,
// with the record end bytes (carriage return, line feed) added by the sink unless the record is
// left open. A failure to deliver ends the run with the fatal I/O error report.
class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void deliverRecord(std::string_view chars, bool endRecord) = 0;

  // Records in a row as one piece of bytes: each record's chars, then the record end bytes where
  // it is ended. A sink that says it takes them gives the same result as deliverRecord of each
  // record in turn; for any other, the records are delivered one by one.
  virtual bool takesRecordBytes() const { return false; }
  virtual void deliverRecordBytes(std::string_view bytes) { static_cast<void>(bytes); }
};

inline constexpr std::string_view RecordEndBytes = "\r\n";

}  // namespace ringfold
