#pragma once

#include <string>
#include <string_view>

namespace ringfold {

// The statement whose failure a fatal I/O error report names.
enum class IoStatement { Read, Write, Open, Close };

std::string_view statementWord(IoStatement statement);

// A failure as the report shows it: a condition of the runtime's own, or a refusal by the
// operating system, with its message.
struct IoFailure {
  enum class Source { Runtime, System };
  Source source;
  std::string message;

  std::string_view header() const {
    return source == Source::Runtime ? "KELDRIX Runtime Error:" : "System Error:";
  }
};

namespace conditions {
IoFailure illegalNumericCharacter();
IoFailure readPastEndOfFile();
IoFailure badFileSpecification();
IoFailure bufferAllocationFailed();
IoFailure nameNotValid();

// The refusals of the operating system that every system reports in the same words; the file
// layer of each system maps its own failure codes onto them.
IoFailure fileNotFound();
IoFailure pathNotFound();
IoFailure accessDenied();
IoFailure fileBusy();
IoFailure diskFull();
// Any other refusal, in the system's own words.
IoFailure systemDescription(std::string description);
}  // namespace conditions

// Maps a POSIX failure code (errno) met while working on the file `name` to its message: the
// table of the POSIX file layer, which defines it.
IoFailure failureFromErrno(int errorNumber, std::string_view name);

}  // namespace ringfold
