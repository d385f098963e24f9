#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/console_host.h"

namespace ringfold {

namespace {

// Set when the run has ended and everything is written (or the window is held).
HANDLE runEnded = nullptr;
// Set when the user closes the window, to release a held window.
HANDLE windowClosed = nullptr;
// The thread that runs the conversion, whose console read the close cuts short.
HANDLE runThread = nullptr;

// Called on a thread of its own when the console window is closed. The run's console read is
// cut short (again, until the run has taken up the close, in case the run was busy and only then
// began to read), so that the run ends like a stop; the system ends the process once this
// returns, so it waits, within the few seconds the system grants, until the run has ended.
BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_CLOSE_EVENT) return FALSE;  // Ctrl-C and the rest: the system's own handling
  ConsoleHost::setCloseRequested(true);
  SetEvent(windowClosed);
  for (int waited = 0; waited < 4000; waited += 20) {
    if (runThread != nullptr && !ConsoleHost::closeNoticed()) CancelSynchronousIo(runThread);
    if (WaitForSingleObject(runEnded, 20) == WAIT_OBJECT_0) break;
  }
  return TRUE;
}

bool isConsole(DWORD which) {
  DWORD mode = 0;
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// True when no other process shares this console: the window was made for this program alone
// (double-clicked in Explorer), not a command prompt that will still show the lines.
bool ownsConsoleAlone() {
  DWORD processes[2] = {0, 0};
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

ConsoleHost::ConsoleHost() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  runEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  windowClosed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const HANDLE process = GetCurrentProcess();
  if (DuplicateHandle(process, GetCurrentThread(), process, &runThread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS) == 0) {
    runThread = nullptr;
  }
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

ConsoleHost::~ConsoleHost() {
  if (runEnded != nullptr) SetEvent(runEnded);
}

int ConsoleHost::finish(int exitStatus) {
  const bool hold = exitStatus != 0 && !closeRequested() && isConsole(STD_OUTPUT_HANDLE) &&
                    isConsole(STD_ERROR_HANDLE) && ownsConsoleAlone();
  if (runEnded != nullptr) SetEvent(runEnded);
  if (hold && windowClosed != nullptr) WaitForSingleObject(windowClosed, INFINITE);
  return exitStatus;
}

}  // namespace ringfold
