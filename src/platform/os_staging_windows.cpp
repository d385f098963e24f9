#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>
#include <string_view>

#include "platform/file_names_windows.h"
#include "platform/os_staging.h"
#include "platform/staged_names.h"

namespace ringfold::os {

namespace {

// The files that an interruption removes, as the wide names the file services take, one slot
// for each staged file of the moment. The handler runs on a thread of its own.
StagedNames<wchar_t, 32768, MaxStagedFiles> stagedNames;

// A name as wide characters, as the file layer turns it (so that a staged file made here is the
// one that the file layer opens and writes).
bool toWide(const std::string& name, std::wstring& wide) {
  return windows::toWideName(name, wide);
}

// An interrupt, a break or a closed console window: every staged file goes, then the process
// ends as the system would end it. A second event meanwhile waits until they are gone.
BOOL WINAPI removeAndEnd(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      stagedNames.endAndRemoveAll([](const wchar_t* name) { DeleteFileW(name); });
      return FALSE;  // the next handler, in the end the system's, ends the process
    default:
      return FALSE;
  }
}

}  // namespace

bool meansAlreadyExists(int code) {
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

int createStaged(const std::string& name, int& slot) {
  slot = -1;
  std::wstring wide;
  if (!toWide(name, wide)) return ERROR_INVALID_NAME;
  // Capacity counts the closing zero: 32767 characters fit, 32768 do not. With this check, -1 from
  // arm can only mean a full table.
  if (wide.size() >= decltype(stagedNames)::Capacity) return ERROR_FILENAME_EXCED_RANGE;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Stands when inStep returns false without running the lambda, because the removal has begun; no
  // file is made then.
  int error = ERROR_OPERATION_ABORTED;
  stagedNames.inStep([&] {
    const int taken = stagedNames.arm(wide);
    if (taken < 0) {
      error = ERROR_TOO_MANY_OPEN_FILES;
      return;
    }
    // CREATE_NEW fails on a name already present, so no existing file is opened or emptied;
    // meansAlreadyExists recognises that failure and StagedFile::create tries the next name.
    file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      error = static_cast<int>(GetLastError());
      // Left armed, the slot would make an interruption delete a file of this name made by someone
      // else.
      stagedNames.disarm(taken);
      return;
    }
    slot = taken;
    error = 0;
  });
  if (file == INVALID_HANDLE_VALUE) return error;
  return CloseHandle(file) ? 0 : static_cast<int>(GetLastError());
}

int syncToStorage(const std::string& name) {
  std::wstring wide;
  if (!toWide(name, wide)) return ERROR_INVALID_NAME;
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  // The code is fetched before CloseHandle, which may change the last error. FlushFileBuffers
  // needs the GENERIC_WRITE access asked for above.
  const int error = FlushFileBuffers(file) ? 0 : static_cast<int>(GetLastError());
  CloseHandle(file);
  return error;
}

int replaceFile(const std::string& staged, const std::string& finalName, int slot) {
  std::wstring from;
  std::wstring to;
  if (!toWide(staged, from) || !toWide(finalName, to)) return ERROR_INVALID_NAME;
  int error = ERROR_OPERATION_ABORTED;
  stagedNames.inStep([&] {
    error =
        MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
            ? 0
            : static_cast<int>(GetLastError());
    // After a failed rename the slot stays armed, since the staged file still exists;
    // StagedFile::commit then calls discard.
    if (error == 0) stagedNames.disarm(slot);
  });
  return error;
}

int removeStaged(const std::string& name, int slot) {
  std::wstring wide;
  if (!toWide(name, wide)) return ERROR_INVALID_NAME;
  int error = ERROR_OPERATION_ABORTED;
  stagedNames.inStep([&] {
    error = DeleteFileW(wide.c_str()) ? 0 : static_cast<int>(GetLastError());
    // Freed even when the deletion fails, since StagedFile::discard forgets the slot number right
    // afterwards.
    stagedNames.disarm(slot);
  });
  return error;
}

bool isRegularFile(const std::string& name) {
  std::wstring wide;
  if (!toWide(name, wide)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool isDeviceOrPipe(const std::string& name) {
  std::wstring wide;
  if (!toWide(name, wide)) return false;
  const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(file);
  CloseHandle(file);
  return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

NamedFile namedFileAt(const std::string& name) {
  NamedFile named{NameHolds::SomethingElse, name};
  std::wstring wide;
  if (!toWide(name, wide)) return named;
  // Opened for its attributes only, whatever its sharing, following a link at the name.
  const HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Nothing at the name; a link whose file is missing is written in place.
    if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) &&
        attributes == INVALID_FILE_ATTRIBUTES) {
      named.holds = NameHolds::Nothing;
    }
    return named;
  }
  const DWORD type = GetFileType(file);
  BY_HANDLE_FILE_INFORMATION info{};
  if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
    named.holds = NameHolds::DeviceOrPipe;
  } else if (type == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) != 0 &&
             (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    named.holds = info.nNumberOfLinks > 1 ? NameHolds::FileOfSeveralNames : NameHolds::RegularFile;
  }
  if (named.holds == NameHolds::RegularFile && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // A link: the file that it leads to is replaced, by its full name (kept to names of plain
    // letters, which read back the same in every code page; others are written in place).
    std::wstring target(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    std::string resolved;
    bool plain = length > 0 && length < target.size();
    for (DWORD k = 0; plain && k < length; ++k) {
      plain = target[k] > 0 && target[k] < 128;
      resolved.push_back(static_cast<char>(target[k]));
    }
    constexpr std::string_view LongPrefix = "\\\\?\\";
    if (plain && resolved.starts_with(LongPrefix) && resolved.size() > LongPrefix.size() + 1 &&
        resolved[LongPrefix.size() + 1] == ':') {
      named.file = resolved.substr(LongPrefix.size());
    } else {
      named.holds = NameHolds::SomethingElse;
    }
  }
  CloseHandle(file);
  return named;
}

int tryOpeningForWriting(const std::string& name) {
  std::wstring wide;
  if (!windows::toWideName(name, wide)) return ERROR_INVALID_NAME;
  // With the access and sharing of a file opened to be replaced, so that it fails alike.
  const HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  return CloseHandle(file) ? 0 : static_cast<int>(GetLastError());
}

long processId() {
  return static_cast<long>(GetCurrentProcessId());
}

void installInterruptCleanup() {
  SetConsoleCtrlHandler(removeAndEnd, TRUE);
}

FilePlace placeOf(const std::string& name) {
  FilePlace place;
  std::wstring wide;
  if (!toWide(name, wide)) return place;
  // FILE_FLAG_BACKUP_SEMANTICS lets directories be opened too. A name that cannot be opened gets
  // no identity, but its path is still worked out below.
  const HANDLE file =
      CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info)) {
      place.identity = std::to_string(info.dwVolumeSerialNumber) + ":" +
                       std::to_string(info.nFileIndexHigh) + ":" +
                       std::to_string(info.nFileIndexLow);
    }
    CloseHandle(file);
  }
  // Without a buffer the count includes the closing zero; the second call, on success, leaves it
  // out. For C:\a.txt that is 9, then 8. A second result not below length means that the path did
  // not fit.
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return place;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return place;
  full.resize(written);
  // Names differ only in letter case here, each letter compared by its upper case.
  std::string folded;
  folded.reserve(full.size() * 2);
  for (const wchar_t c : full) {
    const auto upper = static_cast<unsigned>(std::towupper(c));
    // Two bytes for each character, low byte first: 'a' becomes 41 00. The path is thus a key of
    // bytes, not a name to open.
    folded.push_back(static_cast<char>(upper & 0xFF));
    folded.push_back(static_cast<char>(upper >> 8));
  }
  place.path = std::move(folded);
  return place;
}

bool errorStreamIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

}  // namespace ringfold::os
