// The file layer on the Win32 API. Files are opened, read, written and cut in binary: every byte
// (a Ctrl-Z, a CR) is an ordinary byte, and the file holds exactly the bytes written.

#include <windows.h>

#include <string>

#include "platform/file_names_windows.h"
#include "platform/os_file.h"

namespace ringfold {

using windows::toWideName;

namespace {

// The handle is kept as an integer: one member holds every system's kind of handle.
HANDLE win32Handle(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);  // NOLINT(performance-no-int-to-ptr)
}

bool isStandardConsole(DWORD which) {
  DWORD mode = 0;
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The identity of an open file: its volume serial number and file index; where the index is 0
// (file systems without 64-bit indexes), the 128-bit file id.
bool identityOf(HANDLE file, std::uint64_t& volume, std::uint64_t& high, std::uint64_t& low,
                DWORD& attributes) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) == 0) return false;
  attributes = info.dwFileAttributes;
  volume = info.dwVolumeSerialNumber;
  high = 0;
  low = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  if (low == 0) {
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id) != 0) {
      volume = id.VolumeSerialNumber;
      const unsigned char* bytes = id.FileId.Identifier;
      for (int i = 0; i < 8; ++i) {
        low |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        high |= static_cast<std::uint64_t>(bytes[8 + i]) << (8 * i);
      }
    }
  }
  return true;
}

// The system's own description of a failure code, without its trailing line end.
std::string describe(int code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string description;
  if (length > 0 && text != nullptr) {
    // Shown on the error stream: in the console's code page where it is a console.
    const UINT codePage = isStandardConsole(STD_ERROR_HANDLE) ? GetConsoleOutputCP() : CP_UTF8;
    const int size = WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    if (size > 0) {
      description.resize(static_cast<std::size_t>(size));
      WideCharToMultiByte(codePage, 0, text, static_cast<int>(length), description.data(), size,
                          nullptr, nullptr);
    }
  }
  if (text != nullptr) LocalFree(text);
  while (!description.empty() && (description.back() == '\n' || description.back() == '\r')) {
    description.pop_back();
  }
  if (description.empty()) description = "Error " + std::to_string(static_cast<DWORD>(code));
  return description;
}

}  // namespace

int OsFile::finishOpen() {
  const HANDLE file = win32Handle(handle_);
  regular_ = GetFileType(file) == FILE_TYPE_DISK;
  identity_ = {};
  sizeAtOpen_ = 0;
  DWORD attributes = 0;
  if (regular_) {
    if (!identityOf(file, identity_.volume, identity_.indexHigh, identity_.indexLow, attributes)) {
      const int error = static_cast<int>(GetLastError());
      close();
      return error;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      close();
      return ERROR_ACCESS_DENIED;
    }
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) == 0) {
      const int error = static_cast<int>(GetLastError());
      close();
      return error;
    }
    sizeAtOpen_ = static_cast<long long>(size.QuadPart);
  }
  position_ = 0;
  handToStorage_ = false;
  return 0;
}

int OsFile::openExisting(const std::string& name) {
  close();
  std::wstring wide;
  if (!toWideName(name, wide)) return ERROR_INVALID_NAME;
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return finishOpen();
}

int OsFile::openReplaceable(const std::string& name) {
  close();
  std::wstring wide;
  if (!toWideName(name, wide)) return ERROR_INVALID_NAME;
  // Others may read the file while it is written; nobody else writes into it meanwhile. It may
  // be deleted while open, so that an interrupted run can remove a half-written staged file.
  const HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return finishOpen();
}

long OsFile::readSome(char* buffer, std::size_t capacity) {
  DWORD count = 0;
  const DWORD asked = capacity > MAXDWORD ? MAXDWORD : static_cast<DWORD>(capacity);
  if (ReadFile(win32Handle(handle_), buffer, asked, &count, nullptr) == 0) {
    const DWORD error = GetLastError();
    // The writing end of a pipe closed: the end of its bytes.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return -static_cast<long>(error);
  }
  return static_cast<long>(count);
}

int OsFile::writeAll(const char* bytes, std::size_t count) {
  while (count > 0) {
    const DWORD asked = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
    DWORD written = 0;
    if (WriteFile(win32Handle(handle_), bytes, asked, &written, nullptr) == 0) {
      return static_cast<int>(GetLastError());
    }
    if (written == 0) return ERROR_DISK_FULL;
    bytes += written;
    count -= written;
    position_ += written;
  }
  return 0;
}

int OsFile::truncateAtPosition() {
  if (!regular_) return 0;
  const HANDLE file = win32Handle(handle_);
  LARGE_INTEGER at{};
  at.QuadPart = position_;
  if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN) == 0 || SetEndOfFile(file) == 0) {
    return static_cast<int>(GetLastError());
  }
  return 0;
}

int OsFile::close() {
  if (handle_ == NoHandle) return 0;
  const BOOL closed = CloseHandle(win32Handle(handle_));
  handle_ = NoHandle;
  return closed != 0 ? 0 : static_cast<int>(GetLastError());
}

bool OsFile::isSameFileAs(const std::string& name) const {
  if (handle_ == NoHandle || !regular_) return false;
  std::wstring wide;
  if (!toWideName(name, wide)) return false;
  // Opened for its attributes only, whatever its sharing; a directory opens too.
  const HANDLE file =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  Identity named;
  DWORD attributes = 0;
  const bool known = identityOf(file, named.volume, named.indexHigh, named.indexLow, attributes);
  CloseHandle(file);
  return known && named == identity_;
}

IoFailure failureFromSystemCode(int code, std::string_view /*name*/) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return conditions::fileNotFound();
    case ERROR_PATH_NOT_FOUND:
      return conditions::pathNotFound();
    case ERROR_ACCESS_DENIED:
      return conditions::accessDenied();
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return conditions::fileBusy();
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return conditions::nameNotValid();
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return conditions::diskFull();
    default:
      return conditions::systemDescription(describe(code));
  }
}

void adviseLargePages(void* /*block*/, std::size_t /*length*/) {
  // Large pages on Windows need a privilege that a user's console program does not hold.
}

}  // namespace ringfold
