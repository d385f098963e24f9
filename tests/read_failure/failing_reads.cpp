/*
 * Keeps one process-wide record of a file name and a byte offset, which a FailingReads fills in
 * and later disarms, and which the replaced `read` consults on each call. A descriptor is matched
 * to the name by device and inode, so the path it was opened by does not matter.
 */
#include "read_failure/failing_reads.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace ringfold::testsupport {

namespace {

// Set and read on the thread that reads the column file, which is the only one that reads it.
struct FailingFile {
  bool armed = false;
  std::string name;
  std::uint64_t failAt = 0;
  int failures = 0;
};

FailingFile& failingFile() {
  static FailingFile file;
  return file;
}

bool isFailingFile(int descriptor) {
  const FailingFile& file = failingFile();
  if (!file.armed) return false;
  struct stat named {};
  struct stat open {};
  return ::stat(file.name.c_str(), &named) == 0 && ::fstat(descriptor, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace

FailingReads::FailingReads(std::string name, std::uint64_t failAt) {
  FailingFile& file = failingFile();
  file.name = std::move(name);
  file.failAt = failAt;
  file.failures = 0;
  file.armed = true;
}

// The count stays readable after this; the next constructor sets it back to 0.
FailingReads::~FailingReads() {
  failingFile().armed = false;
}

int FailingReads::failures() {
  return failingFile().failures;
}

}  // namespace ringfold::testsupport

using ringfold::testsupport::failingFile;
using ringfold::testsupport::isFailingFile;

// The C library's read, replaced for the whole executable.
extern "C" ssize_t read(int descriptor, void* buffer, size_t count) {
  if (isFailingFile(descriptor)) {
    const off_t at = ::lseek(descriptor, 0, SEEK_CUR);
    const std::uint64_t failAt = failingFile().failAt;
    if (at >= 0 && static_cast<std::uint64_t>(at) >= failAt) {
      ++failingFile().failures;
      errno = EIO;
      return -1;
    }
    // With `failAt` 100, a read of 64 bytes at offset 80 is cut to 20, and the next one starts at
    // 100 and fails.
    if (at >= 0) count = std::min<std::uint64_t>(count, failAt - static_cast<std::uint64_t>(at));
  }
  // Made as a direct system call, since calling read here would come back to this function.
  return static_cast<ssize_t>(::syscall(SYS_read, descriptor, buffer, count));
}
