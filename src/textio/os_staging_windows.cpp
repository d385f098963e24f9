#include <io.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "textio/os_staging.h"

namespace ringfold::os {

namespace {

// The file that an interruption removes, as the wide name the file services take. The handler
// runs on a thread of its own; it reads the name only while `removeArmed` is set, and the name
// is changed only while it is clear.
std::array<wchar_t, 32768> removeOnInterrupt{};
std::atomic<bool> removeArmed{false};

// A name as wide characters: UTF-8 where the bytes are UTF-8, the system's code page otherwise.
bool toWide(const std::string& name, std::wstring& wide) {
  wide.clear();
  if (name.empty()) return true;
  UINT codePage = CP_UTF8;
  DWORD flags = MB_ERR_INVALID_CHARS;
  int length =
      MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()), nullptr, 0);
  if (length <= 0) {
    codePage = GetACP();
    flags = 0;
    length = MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()),
                                 nullptr, 0);
    if (length <= 0) return false;
  }
  wide.resize(static_cast<std::size_t>(length));
  return MultiByteToWideChar(codePage, flags, name.data(), static_cast<int>(name.size()),
                             wide.data(), length) == length;
}

void setRemoveOnInterrupt(const std::wstring& wide) {
  removeArmed = false;
  if (wide.empty() || wide.size() >= removeOnInterrupt.size()) return;
  std::memcpy(removeOnInterrupt.data(), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  removeArmed = true;
}

// An interrupt, a break or a closed console window: the staged file goes, then the process ends
// as the system would end it.
BOOL WINAPI removeAndEnd(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (removeArmed.exchange(false)) DeleteFileW(removeOnInterrupt.data());
      return FALSE;  // the next handler, in the end the system's, ends the process
    default:
      return FALSE;
  }
}

}  // namespace

bool meansAlreadyExists(int code) {
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

int createStaged(const std::string& name) {
  std::wstring wide;
  if (!toWide(name, wide)) return ERROR_INVALID_NAME;
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  setRemoveOnInterrupt(wide);
  return CloseHandle(file) ? 0 : static_cast<int>(GetLastError());
}

int syncToStorage(const std::string& name) {
  std::wstring wide;
  if (!toWide(name, wide)) return ERROR_INVALID_NAME;
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  const int error = FlushFileBuffers(file) ? 0 : static_cast<int>(GetLastError());
  CloseHandle(file);
  return error;
}

int replaceFile(const std::string& staged, const std::string& finalName) {
  std::wstring from;
  std::wstring to;
  if (!toWide(staged, from) || !toWide(finalName, to)) return ERROR_INVALID_NAME;
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return static_cast<int>(GetLastError());
  }
  removeArmed = false;
  return 0;
}

int removeStaged(const std::string& name) {
  removeArmed = false;
  std::wstring wide;
  if (!toWide(name, wide)) return ERROR_INVALID_NAME;
  return DeleteFileW(wide.c_str()) ? 0 : static_cast<int>(GetLastError());
}

bool isRegularFile(const std::string& name) {
  std::wstring wide;
  if (!toWide(name, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

long processId() {
  return static_cast<long>(GetCurrentProcessId());
}

void installInterruptCleanup() {
  SetConsoleCtrlHandler(removeAndEnd, TRUE);
}

bool errorStreamIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

}  // namespace ringfold::os
