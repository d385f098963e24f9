/*
 * Carries one run's input and output: work is done on the console or on a table of numbered
 * channels, and whatever ends the run travels as a thrown RunEnd. A normal stop, a failed read or
 * open and an exhausted memory all unwind to run(), which hands the RunEnd to finish() to write
 * the last lines, close the channels and choose the exit status. Units are looked up through one
 * checked accessor, with the console unit picked out first. Code that calls these operations
 * therefore belongs inside the body given to run().
 */
#include "textio/io_session.h"

#include <new>
#include <string>

#include "textio/free_form_line.h"
#include "textio/invariant.h"
#include "textio/value_conversions.h"

namespace ringfold {

namespace {

// Strips only the blank character, so a tab stays part of the name. The result is a view into
// `name`, empty when it is all blanks. For "  a.dat " the first kept index is 2 and the last 6,
// giving 5 characters.
std::string_view trimBlanks(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The error stream is held by reference and must outlive the session.
IoSession::IoSession(std::istream& consoleIn, std::ostream& consoleOut, std::ostream& errorOut)
    : console_(consoleIn, consoleOut), errorOut_(errorOut) {}

IoSession::~IoSession() = default;

int IoSession::run(const std::function<void(IoSession&)>& body) {
  try {
    // The inner try turns a failed allocation into a RunEnd while still inside the outer try, so
    // it ends through finish() like every other RunEnd.
    try {
      body(*this);
    } catch (const std::bad_alloc&) {
      fail(IoStatement::Read, ConsoleUnit, conditions::bufferAllocationFailed());
    }
    // A body that returns ends like a stop with no message.
    throw RunEnd::stop({}, 0);
  } catch (const RunEnd& end) {
    return finish(end);
  }
}

void IoSession::writeError(std::string_view text) {
  console_.flush();  // the console's lines come first, as they were written
  errorOut_.write(text.data(), static_cast<std::streamsize>(text.size()));
  errorOut_.flush();
}

bool IoSession::closeAll() {
  bool closed = true;
  for (auto& channel : files_) {
    if (!channel) continue;
    // One try per channel: a failed close is reported and the loop goes on, so the remaining
    // channels are still closed.
    try {
      // No complete() comes first, unlike in close(), so a file opened for replacing whole is not
      // put in place by a run that ends early.
      channel->close(IoStatement::Close);
    } catch (const RunEnd& failure) {
      writeError(fatalReportText(failure.failure(), failure.statement(), failure.unit(), false));
      closed = false;
    }
    channel.reset();
  }
  return closed;
}

int IoSession::finish(const RunEnd& end) {
  if (end.kind() == RunEnd::Kind::Refusal) {
    const std::string line = refusalLine(end.message());
    const OutputValue value = OutputValue::of(std::string_view(line));
    writeFreeFormLine(console_, std::span<const OutputValue>(&value, 1));
  }
  console_.flush();
  if (end.kind() == RunEnd::Kind::Refusal) return closeAll() ? end.exitStatus() : -1;
  if (end.kind() == RunEnd::Kind::Stop) {
    // The stop's text goes out before the channels close, so reports of failed closes follow it. A
    // stop with status 3 then returns 3, or -1 if a close failed.
    writeError(stopText(end.message()));
    return closeAll() ? end.exitStatus() : -1;
  }
  // A failure while the channels are closed is itself a report that ends the run: its lines
  // stand in place of this report's.
  if (closeAll()) writeError(fatalReportText(end.failure(), end.statement(), end.unit(), true));
  return -1;
}

void IoSession::fail(IoStatement statement, int unit, IoFailure failure) {
  throw RunEnd::fatalReport(statement, unit, std::move(failure));
}

FileChannel& IoSession::file(int unit) const {
  // Callers name only channels they opened.
  RINGFOLD_CHECK(unit >= 0 && unit <= MaxUnit);
  // The range check comes first because a negative unit would turn into a huge index in the cast.
  const std::unique_ptr<FileChannel>& channel = files_[static_cast<std::size_t>(unit)];
  RINGFOLD_CHECK(channel != nullptr);
  return *channel;
}

RecordSink& IoSession::output(int unit) {
  // The console has no slot in the table, so it must be told apart before file() checks the unit.
  if (unit == ConsoleUnit) return console_;
  return file(unit);
}

RecordReader& IoSession::records(int unit) {
  if (unit == ConsoleUnit) return console_.records();
  return file(unit).records();
}

bool IoSession::readLine(std::span<char> name) {
  RecordReader& typed = console_.records();
  if (!typed.nextLine()) fail(IoStatement::Read, ConsoleUnit, conditions::readPastEndOfFile());
  const std::string_view line = typed.line();
  convertText(line, name);
  const std::size_t end = line.find_last_not_of(' ');
  // `end` is an index, so the line fits while it is below the size: with 8 characters of room, a
  // last nonblank at index 7 fits and one at 8 does not. `name` is already filled either way.
  return end == std::string_view::npos || end < name.size();
}

ReadOutcome IoSession::readWithBranches(int unit, std::span<const ReadItem> items) {
  return readFreeForm(records(unit), items);
}

LineReadResult IoSession::readDataRow(int unit, std::span<float> items, float frequent) {
  // The qualification is needed: the bare name would find this member, not the free function.
  return ringfold::readDataRow(records(unit), items, frequent);
}

LineReadResult IoSession::readTextLine(int unit, std::span<char> texts, std::size_t width,
                                       const FreeFormRead::LineInspector& inspect) {
  FreeFormRead read(records(unit));
  const LineReadResult result = read.textsOnOneLine(texts, width, inspect);
  // Only the end of the source ends the run here; the other problems go back to the caller in the
  // result.
  if (result.kind == LineReadResult::Kind::EndOfFile) {
    fail(IoStatement::Read, unit, conditions::readPastEndOfFile());
  }
  return result;
}

namespace {

// Returns a copy, so the text no longer depends on the reader's line. "ab  " has its last nonblank
// at index 1 and keeps 2 characters.
std::string withoutTrailingBlanks(std::string_view line) {
  const std::size_t end = line.find_last_not_of(' ');
  return std::string(line.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

}  // namespace

bool IoSession::readAnswer(const ReadItem& item, std::string& line) {
  FreeFormRead read(console_.records());
  bool alone = false;
  std::string_view readLine;
  switch (read.answer(item, alone, readLine)) {
    case ReadOutcome::Ok:
      break;
    case ReadOutcome::EndOfFile:
      // fail() always throws, so control never runs on into the next case.
      fail(IoStatement::Read, ConsoleUnit, conditions::readPastEndOfFile());
    case ReadOutcome::Error:
      fail(IoStatement::Read, ConsoleUnit, conditions::illegalNumericCharacter());
  }
  // `line` is left untouched when the value stood alone.
  if (!alone) line = withoutTrailingBlanks(readLine);
  return alone;
}

std::optional<bool> IoSession::readTrueOrFalse(std::string& line) {
  FreeFormRead read(console_.records());
  std::int32_t value = 0;
  bool known = false;
  std::string_view readLine;
  if (read.trueOrFalse(value, known, readLine) != ReadOutcome::Ok) {
    fail(IoStatement::Read, ConsoleUnit, conditions::readPastEndOfFile());
  }
  // `value` means something only once `known` is set, so this test comes first.
  if (!known) {
    line = withoutTrailingBlanks(readLine);
    return std::nullopt;
  }
  return value != 0;
}

void IoSession::read(int unit, std::span<const ReadItem> items) {
  switch (readWithBranches(unit, items)) {
    case ReadOutcome::Ok:
      return;
    case ReadOutcome::EndOfFile:
      fail(IoStatement::Read, unit, conditions::readPastEndOfFile());
    case ReadOutcome::Error:
      fail(IoStatement::Read, unit, conditions::illegalNumericCharacter());
  }
}

void IoSession::open(int unit, std::string_view name, FileChannel::Mode mode) {
  const std::string_view trimmed = trimBlanks(name);
  if (trimmed.empty()) fail(IoStatement::Open, unit, conditions::badFileSpecification());
  // A system call taking a C string would stop at the null character and open a file of a shorter
  // name.
  if (trimmed.find('\0') != std::string_view::npos) {
    fail(IoStatement::Open, unit, conditions::nameNotValid());
  }
  RINGFOLD_CHECK(unit >= 0 && unit <= MaxUnit);
  auto& slot = files_[static_cast<std::size_t>(unit)];
  if (slot) slot->close(IoStatement::Close);
  // The old channel is released before the new one is built, so if building throws, the slot is
  // empty and closeAll() passes over it.
  slot.reset();
  slot = std::make_unique<FileChannel>(unit, std::string(trimmed), mode);
}

void IoSession::openForReading(int unit, std::string_view name) {
  open(unit, name, FileChannel::Mode::Read);
}

void IoSession::openForReplacing(int unit, std::string_view name) {
  open(unit, name, FileChannel::Mode::Replace);
}

void IoSession::openForReplacingWhole(int unit, std::string_view name) {
  open(unit, name, FileChannel::Mode::ReplaceWhole);
}

void IoSession::openForStaging(int unit, std::string_view name) {
  open(unit, name, FileChannel::Mode::Stage);
}

void IoSession::complete(int unit) {
  if (const auto& slot = files_.at(static_cast<std::size_t>(unit))) slot->complete();
}

void IoSession::close(int unit) {
  RINGFOLD_CHECK(unit >= 0 && unit <= MaxUnit);
  auto& slot = files_[static_cast<std::size_t>(unit)];
  if (!slot) return;
  // Taking the channel out of its slot first means that a close that throws leaves the slot empty,
  // and closeAll() does not close the same channel again.
  std::unique_ptr<FileChannel> channel = std::move(slot);
  channel->complete();
  channel->close(IoStatement::Close);
}

bool IoSession::refersToSameFile(int unit, std::string_view name) const {
  const std::string_view trimmed = trimBlanks(name);
  // A blank name answers false before the unit is looked up.
  return !trimmed.empty() && file(unit).isSameFileAs(std::string(trimmed));
}

long long IoSession::fileSize(int unit) const {
  return file(unit).sizeAtOpen();
}

void IoSession::pause(std::string_view message) {
  const OutputValue value = OutputValue::of(message);
  writeFreeFormLine(console_, std::span<const OutputValue>(&value, 1));
  // Waits for one console line, whose content is ignored.
  if (!console_.records().nextLine()) {
    fail(IoStatement::Read, ConsoleUnit, conditions::readPastEndOfFile());
  }
}

void IoSession::stop(std::string_view message, int exitStatus) {
  // The message is copied because the caller's text may be gone once the stack unwinds to run().
  throw RunEnd::stop(std::string(message), exitStatus);
}

}  // namespace ringfold
