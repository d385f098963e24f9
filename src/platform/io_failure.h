#pragma once

#include <string>
#include <string_view>

namespace ringfold {

// A failure of input or output as a value: what failed, and the words the fatal report shows.
// The kind is what callers decide on; the message is only ever shown.
struct IoFailure {
  enum class Kind {
    // Conditions of the I/O runtime itself (a bad number, the end of a file, no memory).
    Runtime,
    // Refusals of the operating system, each reported in the same words on every system.
    FileNotFound,
    PathNotFound,
    AccessDenied,
    Busy,
    DiskFull,
    NameNotValid,
    // Any other refusal of the system, in its own words.
    OtherSystem,
  };
  Kind kind = Kind::Runtime;
  std::string message;

  bool fromSystem() const { return kind != Kind::Runtime; }
  std::string_view header() const {
    return fromSystem() ? "System Error:" : "KELDRIX Runtime Error:";
  }
};

namespace conditions {
// The refusals of the operating system that every system reports in the same words; the file
// layer of each system maps its own failure codes onto them.
IoFailure fileNotFound();
IoFailure pathNotFound();
IoFailure accessDenied();
IoFailure fileBusy();
IoFailure diskFull();
IoFailure nameNotValid();
// Any other refusal, in the system's own words.
IoFailure systemDescription(std::string description);
}  // namespace conditions

// Maps a POSIX failure code (errno) met while working on the file `name` to its failure: the
// table of the POSIX file layer, which defines it.
IoFailure failureFromErrno(int errorNumber, std::string_view name);

}  // namespace ringfold
