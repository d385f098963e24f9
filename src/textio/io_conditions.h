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
}  // namespace conditions

// Maps an operating-system failure code met while working on the file `name` to its message.
IoFailure failureFromErrno(int errorNumber, std::string_view name);

}  // namespace ringfold
