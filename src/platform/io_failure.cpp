/*
 * Builds the failure values that the file layers' code tables return: a kind for callers to decide
 * on, paired with fixed words or, for other refusals, the caller's text.
 */
#include "platform/io_failure.h"

#include <string>
#include <utility>

namespace ringfold {

namespace {

// The failure owns a copy of the words, so `message` need only last for the call.
IoFailure system(IoFailure::Kind kind, std::string_view message) {
  return {kind, std::string(message)};
}

}  // namespace

namespace conditions {
IoFailure fileNotFound() {
  return system(IoFailure::Kind::FileNotFound, "The system cannot find the file specified.");
}
// On POSIX, ENOENT leads here when the name's directory part is missing, as for `a/b.txt` without
// `a`.
IoFailure pathNotFound() {
  return system(IoFailure::Kind::PathNotFound, "The system cannot find the path specified.");
}
IoFailure accessDenied() {
  return system(IoFailure::Kind::AccessDenied, "Access Denied.");
}
IoFailure fileBusy() {
  return system(IoFailure::Kind::Busy,
                "The process cannot access the file because it is being used by another process.");
}
// Also the outcome of a write that reports success but takes 0 bytes.
IoFailure diskFull() {
  return system(IoFailure::Kind::DiskFull, "There is not enough space on the disk.");
}
IoFailure nameNotValid() {
  return system(IoFailure::Kind::NameNotValid,
                "The file name, directory name, or volume label is not syntactically correct.");
}
// An empty description is kept as it is.
IoFailure systemDescription(std::string description) {
  return {IoFailure::Kind::OtherSystem, std::move(description)};
}
}  // namespace conditions

}  // namespace ringfold
