#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "platform/os_file.h"
#include "platform/staged_file.h"
#include "textio/byte_order_mark.h"
#include "textio/io_conditions.h"
#include "textio/record_reader.h"
#include "textio/record_sink.h"

namespace ringfold {

// The console: lines typed on the input stream, records shown on the output stream. Records are
// written out before every read (so a record left open is visible while the answer is typed)
// and when the run ends.
class ConsoleChannel final : public RecordSink, private ByteSource {
 public:
  ConsoleChannel(std::istream& input, std::ostream& output);

  RecordReader& records() { return reader_; }
  void deliverRecord(std::string_view chars, bool endRecord) override;
  void flush();

 private:
  std::size_t readBlock(char* buffer, std::size_t capacity) override;
  static void endIfConsoleClosed();

  std::istream& input_;
  std::ostream& output_;
  RecordReader reader_;
};

// A numbered file channel: the column file (read) or the decadal file (replaced). Reads and
// writes go through 8192-byte transfer blocks. Failures end the run with the fatal I/O error
// report naming this channel.
class FileChannel final : public RecordSink, private ByteSource {
 public:
  static constexpr std::size_t TransferBlockSize = RecordReader::TransferBlockSize;

  // Replace: written in place. Stage: as Replace, into a staged file that the caller made and
  // commits. ReplaceWhole: the new contents are written beside the file and take its name when
  // the channel is completed (see StagedFile::begin for where they are written in place
  // instead); until then the file keeps what it held, and a run that ends before that removes
  // the new one. The bytes of every staged file go to storage as they are written.
  enum class Mode { Read, Replace, Stage, ReplaceWhole };

  // Opens the file `name` (already trimmed and checked) or ends the run with the report.
  FileChannel(int unit, const std::string& name, Mode mode);

  int unit() const { return unit_; }
  RecordReader& records() { return reader_; }
  void deliverRecord(std::string_view chars, bool endRecord) override;
  bool takesRecordBytes() const override { return true; }
  void deliverRecordBytes(std::string_view bytes) override;

  // Writes out what is buffered (cutting a replaced file at the end of this run's text the first
  // time anything reaches it) and releases the file; a file written beside its final name and
  // not completed is removed, the final name keeping what it held. A failure is reported with
  // `statement`.
  void close(IoStatement statement);

  // Writes out what is buffered and cuts a replaced file at the end of this run's text, also when
  // nothing has reached it, so that the file holds exactly this run's records from here on; a
  // file written beside its final name is then closed, written through to storage and renamed
  // over it (or removed when any of that fails). A failure is not reported here: the close
  // reports it, as a failure of its own writing.
  void complete();

  bool isSameFileAs(const std::string& name) const { return file_.isSameFileAs(name); }
  long long sizeAtOpen() const { return file_.sizeAtOpen(); }

 private:
  std::size_t readBlock(char* buffer, std::size_t capacity) override;
  void append(const char* bytes, std::size_t count);
  void flush(IoStatement statement);
  // Writes the buffer out and makes the first cut (also of a file that nothing reached when
  // `cutWhenEmpty`); 0 or the system's failure code.
  int writeOut(bool cutWhenEmpty);
  [[noreturn]] void fail(IoStatement statement, int errorNumber) const;

  int unit_;
  std::string name_;
  StagedFile staged_;  // where the new contents are written beside the final name
  OsFile file_;
  ByteOrderMarkSource text_;  // the file's bytes as the text they hold
  RecordReader reader_;
  std::unique_ptr<char[]> output_;
  std::size_t outputLength_ = 0;
  bool cut_ = false;
  int keptFailure_ = 0;  // of complete(), reported by the close
};

}  // namespace ringfold
