#include "textio/io_conditions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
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

// True when the directory part of `name` (everything before its last slash) exists.
bool directoryPartExists(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return true;
  const std::string directory(slash == 0 ? std::string_view("/") : name.substr(0, slash));
  struct stat info {};
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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
}  // namespace conditions

IoFailure failureFromErrno(int errorNumber, std::string_view name) {
  switch (errorNumber) {
    case ENOENT:
      return system(directoryPartExists(name) ? FileNotFound : PathNotFound);
    case ENOTDIR:
      return system(PathNotFound);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return system(AccessDenied);
    case ETXTBSY:
    case EBUSY:
      return system(FileBusy);
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return system(NameNotValid);
    case ENOSPC:
    case EDQUOT:
      return system(DiskFull);
    default:
      return system(std::strerror(errorNumber));
  }
}

}  // namespace ringfold
