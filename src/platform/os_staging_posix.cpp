#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/imitated_full_disk.h"
#include "platform/os_staging.h"
#include "platform/staged_names.h"

namespace ringfold::os {

namespace {

// The files that an interruption removes, one slot for each staged file of the moment.
StagedNames<char, 4096, MaxStagedFiles> stagedNames;

// The signals that end the process by default from outside it: an interrupt (Ctrl-C), a quit
// (Ctrl-\), a termination request, a closed console and a closed pipe.
constexpr std::array<int, 5> InterruptSignals = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE};

// Only async-signal-safe calls: unlink, then the signal again with its default action, which
// ends the process as if no handler had been installed. The signal is held on this thread while
// the handler runs, so it ends the process as soon as the handler returns. A second interruption
// on another thread meanwhile waits for the removal and returns to let the first end the process.
extern "C" void removeAndEnd(int signalNumber) {
  const int savedErrno = errno;
  if (stagedNames.endAndRemoveAll([](const char* name) { ::unlink(name); })) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signalNumber, &standard, nullptr);
    ::raise(signalNumber);
  }
  errno = savedErrno;
}

std::string directoryOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : name.substr(0, slash);
}

int closeKeepingError(int fd, int error) {
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Holds the interruptions back on this thread while it lives, so that a step that changes the
// staged files is never divided by an interruption handled on this thread.
class InterruptionsHeld {
 public:
  InterruptionsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : InterruptSignals) sigaddset(&held, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~InterruptionsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace

bool meansAlreadyExists(int code) {
  return code == EEXIST;
}

int createStaged(const std::string& name, int& slot) {
  slot = -1;
  if (name.size() >= decltype(stagedNames)::Capacity) return ENAMETOOLONG;
  const InterruptionsHeld held;
  int fd = -1;
  int error = EINTR;
  stagedNames.inStep([&] {
    const int taken = stagedNames.arm(name);
    if (taken < 0) {
      error = EMFILE;
      return;
    }
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = errno;
      stagedNames.disarm(taken);
      return;
    }
    slot = taken;
    error = 0;
  });
  return fd < 0 ? error : closeKeepingError(fd, 0);
}

int syncToStorage(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  return closeKeepingError(fd, error);
}

int replaceFile(const std::string& staged, const std::string& finalName, int slot) {
  if (imitatedDiskIsFullAtRename()) return ENOSPC;
  struct stat existing {};
  if (::stat(finalName.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    if (::chmod(staged.c_str(), existing.st_mode & 07777) != 0) return errno;
  }
  {
    const InterruptionsHeld held;
    int error = EINTR;
    stagedNames.inStep([&] {
      error = ::rename(staged.c_str(), finalName.c_str()) == 0 ? 0 : errno;
      if (error == 0) stagedNames.disarm(slot);
    });
    if (error != 0) return error;
  }
  // The new entry survives a power cut only once its directory is written through too; a
  // directory that cannot be opened for it leaves the rename done all the same.
  const int fd = ::open(directoryOf(finalName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  ::fsync(fd);
  ::close(fd);
  return 0;
}

int removeStaged(const std::string& name, int slot) {
  const InterruptionsHeld held;
  int error = EINTR;
  stagedNames.inStep([&] {
    error = ::unlink(name.c_str()) == 0 ? 0 : errno;
    stagedNames.disarm(slot);
  });
  return error;
}

bool isRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDeviceOrPipe(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ||
                                              S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

NamedFile namedFileAt(const std::string& name) {
  // Links are followed one by one, as the system follows them, at most as many as it would.
  constexpr int MostLinksFollowed = 40;
  NamedFile named{NameHolds::SomethingElse, name};
  std::string file = name;
  for (int followed = 0; followed <= MostLinksFollowed; ++followed) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
      if (errno == ENOENT) named = {NameHolds::Nothing, file};
      return named;
    }
    if (S_ISLNK(info.st_mode)) {
      std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
      const ssize_t length = ::readlink(file.c_str(), target.data(), target.size());
      if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return named;
      target.resize(static_cast<std::size_t>(length));
      // A relative target is found from the folder that holds the link.
      const std::size_t slash = file.rfind('/');
      if (!target.starts_with('/') && slash != std::string::npos) {
        target.insert(0, file, 0, slash + 1);
      }
      file = std::move(target);
      continue;
    }
    if (S_ISREG(info.st_mode)) {
      named = {info.st_nlink > 1 ? NameHolds::FileOfSeveralNames : NameHolds::RegularFile, file};
    } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) || S_ISFIFO(info.st_mode) ||
               S_ISSOCK(info.st_mode)) {
      named = {NameHolds::DeviceOrPipe, file};
    }
    return named;
  }
  return named;
}

int tryOpeningForWriting(const std::string& name) {
  // As the file layer opens a file to replace, for reading and writing (without creating it).
  const int fd = ::open(name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  return closeKeepingError(fd, 0);
}

long processId() {
  return static_cast<long>(::getpid());
}

void installInterruptCleanup() {
  struct sigaction action {};
  action.sa_handler = removeAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : InterruptSignals) sigaddset(&action.sa_mask, signalNumber);
  action.sa_flags = 0;
  for (int signalNumber : InterruptSignals) {
    struct sigaction previous {};
    // A signal that the caller ignores (nohup, a shell's background job) stays ignored.
    if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signalNumber, &action, nullptr);
  }
}

FilePlace placeOf(const std::string& name) {
  FilePlace place;
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0) {
    place.identity = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(name, error);
  if (error || name.empty()) return place;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  if (!error) place.path = resolved.lexically_normal().string();
  return place;
}

bool errorStreamIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace ringfold::os
