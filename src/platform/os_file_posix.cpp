#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/imitated_full_disk.h"
#include "platform/os_file.h"

namespace ringfold {

namespace {

int descriptor(std::intptr_t handle) {
  return static_cast<int>(handle);
}

// True when the directory part of `name` (everything before its last slash) exists.
bool directoryPartExists(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return true;
  const std::string directory(slash == 0 ? std::string_view("/") : name.substr(0, slash));
  struct stat info {};
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A file is written through to storage before it replaces the old one. Each whole step written
// is handed to the storage at once, without waiting, so that the writing through overlaps the
// work that produces the rest, and the wait at the end covers only the last step.
constexpr std::int64_t WriteBackStep = std::int64_t{1} << 20;

// Starts writing to storage the whole steps that the bytes from `from` to `to` complete. Only a
// start: a failure shows, if it is one, when the file is written through at the end.
void startWritingBack([[maybe_unused]] int fd, std::int64_t from, std::int64_t to) {
  const std::int64_t first = from / WriteBackStep * WriteBackStep;
  const std::int64_t last = to / WriteBackStep * WriteBackStep;
  if (last <= first) return;
#ifdef __linux__
  ::sync_file_range(fd, static_cast<off_t>(first), static_cast<off_t>(last - first),
                    SYNC_FILE_RANGE_WRITE);
#endif
}

}  // namespace

int OsFile::finishOpen() {
  struct stat info {};
  if (::fstat(descriptor(handle_), &info) != 0) {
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
  identity_ = {static_cast<std::uint64_t>(info.st_dev), 0, static_cast<std::uint64_t>(info.st_ino)};
  position_ = 0;
  handToStorage_ = false;
  return 0;
}

int OsFile::openExisting(const std::string& name) {
  close();
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  handle_ = fd;
  return finishOpen();
}

int OsFile::openReplaceable(const std::string& name) {
  close();
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  handle_ = fd;
  return finishOpen();
}

long OsFile::readSome(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t count = ::read(descriptor(handle_), buffer, capacity);
    if (count >= 0) return static_cast<long>(count);
    if (errno != EINTR) return -errno;
  }
}

int OsFile::writeAll(const char* bytes, std::size_t count) {
  const std::int64_t from = position_;
  while (count > 0) {
    const std::size_t room = regular_ ? os::imitatedRoomFor(count) : count;
    if (room == 0) return ENOSPC;
    const ssize_t written = ::write(descriptor(handle_), bytes, room);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    if (regular_) os::noteBytesWritten(static_cast<std::size_t>(written));
    bytes += written;
    count -= static_cast<std::size_t>(written);
    position_ += written;
  }
  if (regular_ && handToStorage_) startWritingBack(descriptor(handle_), from, position_);
  return 0;
}

int OsFile::truncateAtPosition() {
  if (!regular_) return 0;
  return ::ftruncate(descriptor(handle_), static_cast<off_t>(position_)) == 0 ? 0 : errno;
}

int OsFile::close() {
  if (handle_ == NoHandle) return 0;
  const int result = ::close(descriptor(handle_));
  handle_ = NoHandle;
  return result == 0 ? 0 : errno;
}

bool OsFile::isSameFileAs(const std::string& name) const {
  struct stat info {};
  if (handle_ == NoHandle || ::stat(name.c_str(), &info) != 0) return false;
  const Identity named{static_cast<std::uint64_t>(info.st_dev), 0,
                       static_cast<std::uint64_t>(info.st_ino)};
  return named == identity_;
}

IoFailure failureFromSystemCode(int code, std::string_view name) {
  return failureFromErrno(code, name);
}

IoFailure failureFromErrno(int errorNumber, std::string_view name) {
  switch (errorNumber) {
    case ENOENT:
      return directoryPartExists(name) ? conditions::fileNotFound() : conditions::pathNotFound();
    case ENOTDIR:
      return conditions::pathNotFound();
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return conditions::accessDenied();
    case ETXTBSY:
    case EBUSY:
      return conditions::fileBusy();
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return conditions::nameNotValid();
    case ENOSPC:
    case EDQUOT:
      return conditions::diskFull();
    default:
      return conditions::systemDescription(std::strerror(errorNumber));
  }
}

void adviseLargePages(void* block, std::size_t length) {
  // The advice takes whole pages only: from the first page boundary in the block to the last.
  const auto pageBytes = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (begin + pageBytes - 1) / pageBytes * pageBytes;
  const std::uintptr_t last = (begin + length) / pageBytes * pageBytes;
  if (last <= first) return;
  ::madvise(static_cast<char*>(block) + (first - begin), last - first, MADV_HUGEPAGE);
}

}  // namespace ringfold
