#include "textio/io_conditions.h"

#include <string>

namespace ringfold {

namespace {

constexpr std::string_view FileNotFound = "The system cannot find the file specified.";
constexpr std::string_view PathNotFound = "The system cannot find the path specified.";
constexpr std::string_view AccessDenied = "Access Denied.";
constexpr std::string_view FileBusy =
    "The process cannot access the file because it is being used by another process.";
constexpr std::string_view NameNotValid =
    "The file name, directory name, or volume label is not syntactically correct.";
constexpr std::string_view DiskFull = "There is not enough space on the disk.";

IoFailure system(std::string_view message) {
  return {IoFailure::Source::System, std::string(message)};
}

IoFailure runtime(std::string_view message) {
  return {IoFailure::Source::Runtime, std::string(message)};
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
IoFailure nameNotValid() {
  return system(NameNotValid);
}
IoFailure fileNotFound() {
  return system(FileNotFound);
}
IoFailure pathNotFound() {
  return system(PathNotFound);
}
IoFailure accessDenied() {
  return system(AccessDenied);
}
IoFailure fileBusy() {
  return system(FileBusy);
}
IoFailure diskFull() {
  return system(DiskFull);
}
IoFailure systemDescription(std::string description) {
  return {IoFailure::Source::System, std::move(description)};
}
}  // namespace conditions

}  // namespace ringfold
