#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io_failure.h"

namespace ringfold {

// An operating-system file: the system's file services for the channels and the command line. Each
// system has its own implementation, chosen by the build. Every operation returns 0 on success or
// the system's failure code (errno, or the Windows error code); nothing here reports.
class OsFile {
 public:
  OsFile() = default;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;
  OsFile(OsFile&& other) noexcept;
  OsFile& operator=(OsFile&& other) noexcept;
  ~OsFile();

  // An existing file, read-only; other programs may go on reading and writing it. A directory
  // is refused (as access denied).
  int openExisting(const std::string& name);
  // Opened for reading and writing, created when missing, never emptied by the open.
  int openReplaceable(const std::string& name);

  // Reads up to `capacity` bytes; the count read (0 at the end) or the failure code negated.
  long readSome(char* buffer, std::size_t capacity);
  int writeAll(const char* bytes, std::size_t count);
  // From now on the bytes written are handed to storage a step at a time without waiting, for
  // a file that is written through once complete (where the system offers it; only a start).
  void handToStorageAsWritten() { handToStorage_ = true; }
  // Cuts the file at its current write position (regular files only: devices and pipes have
  // nothing to cut).
  int truncateAtPosition();
  int close();

  bool isOpen() const { return handle_ != NoHandle; }
  // True when `name` names this very file (the same volume and file index), whichever name,
  // link or spelling reaches it.
  bool isSameFileAs(const std::string& name) const;
  // The size in bytes of a regular file when it was opened; 0 for devices and pipes.
  long long sizeAtOpen() const { return sizeAtOpen_; }

 private:
  static constexpr std::intptr_t NoHandle = -1;

  // The file's identity: its volume (device) and its index (inode) on that volume.
  struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t indexHigh = 0;
    std::uint64_t indexLow = 0;
    bool operator==(const Identity&) const = default;
  };

  std::intptr_t handle_ = NoHandle;  // a file descriptor, or a Windows file handle
  bool regular_ = false;
  bool handToStorage_ = false;
  Identity identity_;
  std::int64_t position_ = 0;
  long long sizeAtOpen_ = 0;

  int finishOpen();
};

// The report of a failure code returned by OsFile, met while working on the file `name`.
IoFailure failureFromSystemCode(int code, std::string_view name);

// Advises the system that the whole pages among the `length` bytes at `block` are best backed
// by large pages; the block may start and end anywhere. Only advice: a system that refuses or
// lacks it serves the block in small pages as well.
void adviseLargePages(void* block, std::size_t length);

}  // namespace ringfold
