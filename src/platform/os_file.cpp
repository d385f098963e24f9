// What every system's file layer shares: ownership of the one open file moves, and ends with a
// close.

#include "platform/os_file.h"

#include <utility>

namespace ringfold {

OsFile::OsFile(OsFile&& other) noexcept
    : handle_(std::exchange(other.handle_, NoHandle)),
      regular_(other.regular_),
      handToStorage_(other.handToStorage_),
      identity_(other.identity_),
      position_(other.position_),
      sizeAtOpen_(other.sizeAtOpen_) {}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, NoHandle);
    regular_ = other.regular_;
    handToStorage_ = other.handToStorage_;
    identity_ = other.identity_;
    position_ = other.position_;
    sizeAtOpen_ = other.sizeAtOpen_;
  }
  return *this;
}

OsFile::~OsFile() {
  close();
}

}  // namespace ringfold
