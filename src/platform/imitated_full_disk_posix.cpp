/*
 * Parses the environment setting once into a constant record; OsFile::writeAll asks for room
 * before a write and notes the bytes after it, so one process-wide count spans all regular files.
 */
#include <atomic>
#include <cstdlib>
#include <string_view>

#include "platform/imitated_full_disk.h"

namespace ringfold::os {

namespace {

struct ImitatedDisk {
  bool fullAfterBytes = false;
  std::size_t room = 0;
  bool fullAtRename = false;
};

ImitatedDisk readSetting() {
  ImitatedDisk disk;
  const char* setting = std::getenv("RINGFOLD_TEST_FULL_DISK");
  if (setting == nullptr) return disk;
  constexpr std::string_view Write = "write:";
  const std::string_view text(setting);
  if (text == "rename") {
    disk.fullAtRename = true;
  } else if (text.starts_with(Write) && text.size() > Write.size()) {
    char* end = nullptr;
    const unsigned long long room = std::strtoull(setting + Write.size(), &end, 10);
    // Text after the digits, as in "write:10k", leaves nothing imitated, while "write:0" is full
    // from the first byte.
    if (end != nullptr && *end == '\0') {
      disk.fullAfterBytes = true;
      disk.room = static_cast<std::size_t>(room);
    }
  }
  return disk;
}

const ImitatedDisk& imitatedDisk() {
  // Initialised once even when several threads arrive together.
  static const ImitatedDisk disk = readSetting();
  return disk;
}

std::atomic<std::size_t> bytesWritten{0};

}  // namespace

std::size_t imitatedRoomFor(std::size_t wanted) {
  const ImitatedDisk& disk = imitatedDisk();
  if (!disk.fullAfterBytes) return wanted;
  const std::size_t written = bytesWritten.load();
  // With room 10, 8 written and 5 wanted, 2 are granted; once those are noted the answer is 0,
  // which writeAll reports as ENOSPC. The comparison keeps the unsigned subtraction from wrapping.
  const std::size_t left = written < disk.room ? disk.room - written : 0;
  return wanted < left ? wanted : left;
}

void noteBytesWritten(std::size_t count) {
  if (imitatedDisk().fullAfterBytes) bytesWritten.fetch_add(count);
}

bool imitatedDiskIsFullAtRename() {
  return imitatedDisk().fullAtRename;
}

}  // namespace ringfold::os
