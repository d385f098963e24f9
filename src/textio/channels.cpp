#include "textio/channels.h"

#include <cstring>
#include <utility>

#include "platform/console_host.h"
#include "textio/io_conditions.h"
#include "textio/run_end.h"

namespace ringfold {

ConsoleChannel::ConsoleChannel(std::istream& input, std::ostream& output)
    : input_(input), output_(output), reader_(*this) {}

void ConsoleChannel::deliverRecord(std::string_view chars, bool endRecord) {
  output_.write(chars.data(), static_cast<std::streamsize>(chars.size()));
  if (endRecord) output_.write(RecordEndBytes.data(), RecordEndBytes.size());
}

void ConsoleChannel::flush() {
  output_.flush();
}

// One typed line at most per block, so that a read never waits for more than the user's Enter.
// Everything written so far, the prompt left open included, is shown before the wait.
std::size_t ConsoleChannel::readBlock(char* buffer, std::size_t capacity) {
  endIfConsoleClosed();
  flush();
  std::streambuf* typed = input_.rdbuf();
  std::size_t count = 0;
  while (count < capacity) {
    const auto c = typed->sbumpc();
    if (c == std::char_traits<char>::eof()) break;
    buffer[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (count == 0) endIfConsoleClosed();
  return count;
}

// The user closed the console window: no answer will come, and the run ends like a stop.
void ConsoleChannel::endIfConsoleClosed() {
  if (!ConsoleHost::closeRequested()) return;
  ConsoleHost::noticeClose();
  throw RunEnd::stop({}, 0);
}

FileChannel::FileChannel(int unit, const std::string& name, Mode mode)
    : unit_(unit), name_(name), text_(*this), reader_(text_) {
  if (mode == Mode::ReplaceWhole) {
    if (const int error = staged_.begin(name); error != 0) fail(IoStatement::Open, error);
  }
  const std::string& written = staged_.staged() ? staged_.stagedName() : name;
  const int error = mode == Mode::Read ? file_.openExisting(name) : file_.openReplaceable(written);
  if (error != 0) fail(IoStatement::Open, error);
  if (mode == Mode::Stage || staged_.staged()) file_.handToStorageAsWritten();
  // A table saved with carriage returns alone holds its lines as one saved with line feeds.
  if (mode == Mode::Read) reader_.endLinesAtLoneCarriageReturns();
  if (mode != Mode::Read) output_ = std::make_unique<char[]>(TransferBlockSize);
}

std::size_t FileChannel::readBlock(char* buffer, std::size_t capacity) {
  const long count = file_.readSome(buffer, capacity);
  if (count < 0) fail(IoStatement::Read, static_cast<int>(-count));
  return static_cast<std::size_t>(count);
}

void FileChannel::fail(IoStatement statement, int errorNumber) const {
  throw RunEnd::fatalReport(statement, unit_, failureFromSystemCode(errorNumber, name_));
}

void FileChannel::append(const char* bytes, std::size_t count) {
  while (count > 0) {
    if (outputLength_ == TransferBlockSize) flush(IoStatement::Write);
    const std::size_t room = TransferBlockSize - outputLength_;
    const std::size_t taken = count < room ? count : room;
    std::memcpy(output_.get() + outputLength_, bytes, taken);
    outputLength_ += taken;
    bytes += taken;
    count -= taken;
  }
}

void FileChannel::deliverRecord(std::string_view chars, bool endRecord) {
  if (!output_) return;  // a channel opened for reading takes no records
  append(chars.data(), chars.size());
  if (endRecord) append(RecordEndBytes.data(), RecordEndBytes.size());
}

// The same appends as the records one by one: the transfer blocks fill and go out alike. Where
// the bytes fill more than two blocks, the buffer's block is filled and goes out, then the whole
// blocks that more bytes follow go out in one write straight from the bytes, and the rest is
// buffered: the file receives the same blocks in the same order, each when the buffer would have
// sent it, while a long piece costs one call of the system instead of one for every block.
void FileChannel::deliverRecordBytes(std::string_view bytes) {
  if (!output_) return;
  const char* rest = bytes.data();
  std::size_t count = bytes.size();
  if (outputLength_ + count > 2 * TransferBlockSize) {
    const std::size_t room = TransferBlockSize - outputLength_;
    append(rest, room);
    rest += room;
    count -= room;
    flush(IoStatement::Write);
    const std::size_t whole = (count - 1) / TransferBlockSize * TransferBlockSize;
    if (whole > 0) {
      if (const int error = file_.writeAll(rest, whole); error != 0)
        fail(IoStatement::Write, error);
      rest += whole;
      count -= whole;
    }
  }
  append(rest, count);
}

int FileChannel::writeOut(bool cutWhenEmpty) {
  const std::size_t length = outputLength_;
  if (length == 0 && (cut_ || !cutWhenEmpty)) return 0;
  outputLength_ = 0;
  if (length > 0) {
    if (const int error = file_.writeAll(output_.get(), length); error != 0) return error;
  }
  if (!cut_) {
    // From the first block on, the file holds only this run's text.
    cut_ = true;
    if (const int error = file_.truncateAtPosition(); error != 0) return error;
  }
  return 0;
}

void FileChannel::flush(IoStatement statement) {
  if (const int error = writeOut(false); error != 0) fail(statement, error);
}

void FileChannel::complete() {
  if (!output_ || !file_.isOpen() || keptFailure_ != 0) return;
  keptFailure_ = writeOut(true);
  if (!staged_.staged() || keptFailure_ != 0) return;
  // The new file is whole: it takes the final name now. A failure leaves the old file and
  // removes the new one.
  keptFailure_ = file_.close();
  if (keptFailure_ == 0) keptFailure_ = staged_.commit();
  staged_.discard();
}

void FileChannel::close(IoStatement statement) {
  if (!file_.isOpen()) {
    // Completed and renamed (or failed at that) by complete(): only its failure is left.
    if (const int error = std::exchange(keptFailure_, 0); error != 0) fail(statement, error);
    return;
  }
  // Not completed: the new contents written beside the file never take its name.
  const auto closeAndRemoveStaged = [this] {
    const int error = file_.close();
    staged_.discard();
    return error;
  };
  if (keptFailure_ != 0) {
    closeAndRemoveStaged();
    fail(statement, keptFailure_);
  }
  try {
    if (output_) flush(statement);
  } catch (...) {
    closeAndRemoveStaged();
    throw;
  }
  if (const int error = closeAndRemoveStaged(); error != 0) fail(statement, error);
}

}  // namespace ringfold
