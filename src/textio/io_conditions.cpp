/*
 * Supplies the statement words and the ready-made failures for fatal I/O reports. Each condition
 * builds a fresh Runtime failure from a fixed message, so a caller can move it into the exception
 * it throws.
 */
#include "textio/io_conditions.h"

#include <string>

namespace ringfold {

namespace {

IoFailure runtime(std::string_view message) {
  return {IoFailure::Kind::Runtime, std::string(message)};
}

}  // namespace

std::string_view statementWord(IoStatement statement) {
  switch (statement) {
    case IoStatement::Read:
      return "READ";
    case IoStatement::Write:
      return "WRITE";
    case IoStatement::Open:
      return "OPEN";
    case IoStatement::Close:
      return "CLOSE";
  }
  // Only a value outside the four enumerators gets here; it reads as READ.
  return "READ";
}

namespace conditions {
IoFailure illegalNumericCharacter() {
  return runtime("Illegal character in numeric input");
}
IoFailure readPastEndOfFile() {
  return runtime("Attempt to read past end of file");
}
IoFailure badFileSpecification() {
  return runtime("Bad file specification");
}
IoFailure bufferAllocationFailed() {
  return runtime("Buffer allocation failed");
}
IoFailure writeFailed() {
  return runtime("write failed");
}
}  // namespace conditions

}  // namespace ringfold
