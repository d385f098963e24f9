#pragma once

// Reads of one file that fail partway: this executable replaces the C library's read, so that
// every read of the file named while a FailingReads lives stops short of byte `failAt` and a
// read that starts there fails with EIO, as a damaged disk or a lost network share would fail.
// Reads of every other file go straight to the system.

#include <cstdint>
#include <string>

namespace ringfold::testsupport {

class FailingReads {
 public:
  FailingReads(std::string name, std::uint64_t failAt);
  ~FailingReads();
  FailingReads(const FailingReads&) = delete;
  FailingReads& operator=(const FailingReads&) = delete;

  // The reads that failed while this object lived.
  static int failures();
};

}  // namespace ringfold::testsupport
