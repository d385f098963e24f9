#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace ringfold {

// An operating-system file: the only code that calls the system's file services. Every
// operation returns 0 on success or the system's failure code (errno); nothing here reports.
class OsFile {
 public:
  OsFile() = default;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;
  OsFile(OsFile&& other) noexcept;
  OsFile& operator=(OsFile&& other) noexcept;
  ~OsFile();

  // An existing file, read-only. A directory is refused (EISDIR).
  int openExisting(const std::string& name);
  // Opened for reading and writing, created when missing, never emptied by the open.
  int openReplaceable(const std::string& name);

  // Reads up to `capacity` bytes; the count read (0 at the end) or -errno.
  long readSome(char* buffer, std::size_t capacity);
  int writeAll(const char* bytes, std::size_t count);
  // Cuts the file at its current write position (regular files only: devices and pipes have
  // nothing to cut).
  int truncateAtPosition();
  int close();

  bool isOpen() const { return fd_ >= 0; }
  // True when `name` names this very file (the same device and inode).
  bool isSameFileAs(const std::string& name) const;
  // The size in bytes of a regular file when it was opened; 0 for devices and pipes.
  long long sizeAtOpen() const { return sizeAtOpen_; }

 private:
  int fd_ = -1;
  bool regular_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  off_t position_ = 0;
  long long sizeAtOpen_ = 0;

  int finishOpen();
};

}  // namespace ringfold
