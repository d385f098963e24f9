#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "textio/os_staging.h"

namespace ringfold::os {

namespace {

// The file that an interruption removes. The handler reads it only while `removeArmed` is set,
// and the name is changed only while it is clear, so the handler never sees half a name.
std::array<char, 4096> removeOnInterrupt{};
volatile std::sig_atomic_t removeArmed = 0;

constexpr std::array<int, 4> InterruptSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Only async-signal-safe calls: unlink, then the signal again with its default action (the
// handler was reset on entry), which ends the process as if no handler had been installed.
extern "C" void removeAndEnd(int signalNumber) {
  if (removeArmed != 0) ::unlink(removeOnInterrupt.data());
  ::raise(signalNumber);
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

void setRemoveOnInterrupt(const std::string& name) {
  removeArmed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (name.empty() || name.size() >= removeOnInterrupt.size()) return;
  std::memcpy(removeOnInterrupt.data(), name.c_str(), name.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  removeArmed = 1;
}

// Holds the interruptions back while it lives, so that a step and the change of the file an
// interruption removes happen together.
class InterruptionsHeld {
 public:
  InterruptionsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signalNumber : InterruptSignals) sigaddset(&held, signalNumber);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~InterruptionsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  InterruptionsHeld(const InterruptionsHeld&) = delete;
  InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace

bool meansAlreadyExists(int code) {
  return code == EEXIST;
}

int createStaged(const std::string& name) {
  const InterruptionsHeld held;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  setRemoveOnInterrupt(name);
  return closeKeepingError(fd, 0);
}

int syncToStorage(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  return closeKeepingError(fd, error);
}

int replaceFile(const std::string& staged, const std::string& finalName) {
  struct stat existing {};
  if (::stat(finalName.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    if (::chmod(staged.c_str(), existing.st_mode & 07777) != 0) return errno;
  }
  {
    const InterruptionsHeld held;
    if (::rename(staged.c_str(), finalName.c_str()) != 0) return errno;
    setRemoveOnInterrupt({});
  }
  // The new entry survives a power cut only once its directory is written through too; a
  // directory that cannot be opened for it leaves the rename done all the same.
  const int fd = ::open(directoryOf(finalName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  ::fsync(fd);
  ::close(fd);
  return 0;
}

int removeStaged(const std::string& name) {
  const InterruptionsHeld held;
  const int error = ::unlink(name.c_str()) == 0 ? 0 : errno;
  setRemoveOnInterrupt({});
  return error;
}

bool isRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

long processId() {
  return static_cast<long>(::getpid());
}

void installInterruptCleanup() {
  struct sigaction action {};
  action.sa_handler = removeAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : InterruptSignals) sigaddset(&action.sa_mask, signalNumber);
  action.sa_flags = SA_RESETHAND;
  for (int signalNumber : InterruptSignals) {
    struct sigaction previous {};
    // A signal that the caller ignores (nohup, a shell's background job) stays ignored.
    if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signalNumber, &action, nullptr);
  }
}

bool errorStreamIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace ringfold::os
