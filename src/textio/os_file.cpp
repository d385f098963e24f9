/*
 * Wraps one POSIX file descriptor. Either open first closes what was held, then finishOpen records
 * the file's kind, size and identity, which truncateAtPosition and isSameFileAs rely on later.
 * Writes advance position_ and reads leave it alone, so it counts the bytes written since the
 * open.
 */
#include "textio/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ringfold {

OsFile::OsFile(OsFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      regular_(other.regular_),
      device_(other.device_),
      inode_(other.inode_),
      position_(other.position_),
      sizeAtOpen_(other.sizeAtOpen_) {}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and lose it.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    regular_ = other.regular_;
    device_ = other.device_;
    inode_ = other.inode_;
    position_ = other.position_;
    sizeAtOpen_ = other.sizeAtOpen_;
  }
  return *this;
}

OsFile::~OsFile() {
  close();
}

int OsFile::finishOpen() {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    // Saved first, because close() may overwrite errno.
    const int error = errno;
    close();
    return error;
  }
  if (S_ISDIR(info.st_mode)) {
    close();
    return EISDIR;
  }
  regular_ = S_ISREG(info.st_mode);
  sizeAtOpen_ = regular_ ? static_cast<long long>(info.st_size) : 0;
  device_ = info.st_dev;
  inode_ = info.st_ino;
  position_ = 0;
  return 0;
}

int OsFile::openExisting(const std::string& name) {
  close();
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return errno;
  return finishOpen();
}

int OsFile::openReplaceable(const std::string& name) {
  close();
  fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return errno;
  return finishOpen();
}

long OsFile::readSome(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(fd_, buffer, capacity);
    if (count >= 0) return static_cast<long>(count);
    if (errno != EINTR) return -errno;
  }
}

int OsFile::writeAll(const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd_, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write that makes no progress would repeat forever, so it ends as a full device.
    if (written == 0) return ENOSPC;
    bytes += written;
    count -= static_cast<std::size_t>(written);
    position_ += written;
  }
  return 0;
}

// When 4 bytes were written over an old file of 10, this drops the 6 old bytes left behind them.
int OsFile::truncateAtPosition() {
  if (!regular_) return 0;
  return ::ftruncate(fd_, position_) == 0 ? 0 : errno;
}

int OsFile::close() {
  if (fd_ < 0) return 0;
  const int result = ::close(fd_);
  // Cleared even when the close failed, so that no descriptor is closed twice.
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

bool OsFile::isSameFileAs(const std::string& name) const {
  struct stat info {};
  // stat follows symbolic links, so a link to the open file matches too.
  if (fd_ < 0 || ::stat(name.c_str(), &info) != 0) return false;
  return info.st_dev == device_ && info.st_ino == inode_;
}

}  // namespace ringfold
