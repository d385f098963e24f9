#pragma once

#include <array>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "textio/channels.h"
#include "textio/free_form_read.h"
#include "textio/record_sink.h"
#include "textio/run_end.h"

namespace ringfold {

// The I/O of one run: the console, the numbered file channels and the error stream, and the
// operations that surround reading and writing: open, close, pause, stop and the fatal I/O
// error report. Reads without branches end the run on failure; reads with branches return the
// outcome to the caller. File channels are numbered 0 to MaxUnit; a number out of that range,
// or a read, write or comparison on a channel that is not open, is a bug and is checked.
class IoSession {
 public:
  static constexpr int MaxUnit = 99;

  IoSession(std::istream& consoleIn, std::ostream& consoleOut, std::ostream& errorOut);
  ~IoSession();
  IoSession(const IoSession&) = delete;
  IoSession& operator=(const IoSession&) = delete;

  // Runs `body` and ends the run: a RunEnd thrown inside (or escaping it) closes every channel,
  // writes the end's lines and gives the exit status (the stop's own, 0 unless it names one;
  // -1 after a report or after a close that failed).
  int run(const std::function<void(IoSession&)>& body);

  RecordSink& console() { return console_; }
  RecordSink& output(int unit);

  // The first `name.size()` characters of a fresh console line, blank-filled. False when the
  // line, without its trailing blanks, holds more than that.
  bool readLine(std::span<char> name);
  // A free-form read without branches, from the console (ConsoleUnit) or a file channel.
  void read(int unit, std::span<const ReadItem> items);
  // A console answer of one item, read as read() reads it (the end of the console or a token
  // that cannot be converted end the run with the report). False when the line holds more than
  // that one value (see FreeFormRead::answer): `line` then receives the line as read, without
  // its trailing blanks.
  bool readAnswer(const ReadItem& item, std::string& line);
  // A console answer of true (T) or false (F, N); nothing when it is neither, `line` then as for
  // readAnswer. The end of the console ends the run with the report.
  std::optional<bool> readTrueOrFalse(std::string& line);
  // A free-form read with an end-of-file branch and an error branch.
  ReadOutcome readWithBranches(int unit, std::span<const ReadItem> items);
  // A data row: the next line that holds a value, read into finite reals, one per item; the
  // result tells the first problem of the line, or the end of the file.
  LineReadResult readDataRow(int unit, std::span<float> items, float frequent);
  // The next line that holds a value, read into texts of `width` characters side by side; the
  // result tells the first problem of the line. Without branches: the end of the source ends
  // the run with the fatal I/O error report.
  // `inspect` as for FreeFormRead::textsOnOneLine.
  LineReadResult readTextLine(int unit, std::span<char> texts, std::size_t width,
                              const FreeFormRead::LineInspector& inspect = {});

  // The name is the text with leading and trailing blanks removed; an all-blank name ends the
  // run with the report of its own condition.
  void openForReading(int unit, std::string_view name);
  void openForReplacing(int unit, std::string_view name);
  // As openForReplacing, but the file keeps what it held (or stays absent) until the channel is
  // completed: the run's records are written beside it and renamed over it then, or in place
  // where StagedFile::begin says so. A run that ends before that leaves no new file behind.
  void openForReplacingWhole(int unit, std::string_view name);
  // As openForReplacing, for a staged file that is written through to storage once complete:
  // its bytes go to storage as they are written, so that the writing through waits for less.
  void openForStaging(int unit, std::string_view name);
  // Writes out a file channel's records and cuts the file at their end (also when the run wrote
  // none), so that it is complete on disk before the run waits; a failure is reported by the
  // close of the channel.
  void complete(int unit);
  // Completes the channel, then releases it; the close reports a failure of either.
  void close(int unit);
  bool refersToSameFile(int unit, std::string_view name) const;
  // The size of the file open on `unit` when it was opened (0 for a device or pipe).
  long long fileSize(int unit) const;
  // The line reading of a channel, for readers that take whole blocks of lines at once.
  RecordReader& records(int unit);

  void pause(std::string_view message);
  [[noreturn]] void stop(std::string_view message, int exitStatus = 0);

 private:
  FileChannel& file(int unit) const;
  void open(int unit, std::string_view name, FileChannel::Mode mode);
  // Closes every open channel; a failure while closing is reported on the spot without its
  // statement line. False when any close failed.
  bool closeAll();
  int finish(const RunEnd& end);
  [[noreturn]] void fail(IoStatement statement, int unit, IoFailure failure);
  void writeError(std::string_view text);

  ConsoleChannel console_;
  std::ostream& errorOut_;
  std::array<std::unique_ptr<FileChannel>, MaxUnit + 1> files_;
};

}  // namespace ringfold
