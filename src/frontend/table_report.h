#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/io_failure.h"
#include "textio/record_sink.h"
#include "textio/run_end.h"

namespace ringfold {

// How one file of the command line ended, and its report line.
enum class TableOutcome { Converted, Refused, Failed };

struct TableReport {
  TableOutcome outcome = TableOutcome::Converted;
  std::string line;  // without the file's name
};

std::string trimBlanks(std::string_view name);

// A file refused, or failed on input or output: the refusal without its stars, or the failure,
// naming the output (`outputLabel`) when the failure was that of the channel `outputUnit`.
TableReport reportOfRunEnd(const RunEnd& end, int outputUnit, const std::string& outputLabel);

// The output of --check: everything is made and checked, nothing is kept.
class DiscardingSink final : public RecordSink {
 public:
  void deliverRecord(std::string_view, bool) override {}
};

// The output of --output -: the records on standard output, with their record ends.
class StreamSink final : public RecordSink {
 public:
  StreamSink(std::ostream& out, int unit) : out_(out), unit_(unit) {}
  void deliverRecord(std::string_view chars, bool endRecord) override {
    out_.write(chars.data(), static_cast<std::streamsize>(chars.size()));
    if (endRecord) out_.write(RecordEndBytes.data(), RecordEndBytes.size());
  }
  // Ends the run with a write failure of the channel `unit` when any record did not reach the
  // stream.
  void finish();

 private:
  std::ostream& out_;
  int unit_;
};

}  // namespace ringfold
