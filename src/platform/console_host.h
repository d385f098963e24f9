#pragma once

namespace ringfold {

// The process's own console, as the system around the run provides it: one object for the whole
// run, made before the first byte is read or written on the standard streams. It makes those
// streams carry bytes unchanged (CR LF record ends exactly as written, a Ctrl-Z an ordinary
// byte), and where the console is a window of its own (a double-clicked program), it keeps that
// window open after an end that the user must still read, and turns the closing of the window
// into an orderly end of the run.
class ConsoleHost {
 public:
  ConsoleHost();
  ~ConsoleHost();  // NOLINT(performance-trivially-destructible): not so on every system
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  // Called once the run has ended and everything is written; returns `exitStatus`. After an end
  // other than the normal one (exit status not 0), a console window that this process owns
  // alone stays open, showing the last lines, until the user closes it; nothing more is written.
  int finish(int exitStatus);

  // True once the user has closed the console window while the run goes on: the next console
  // read ends the run like a stop (noting that it has done so), so that every channel is closed
  // and nothing written is lost. Set by the system's notice of the close.
  static bool closeRequested();
  static void setCloseRequested(bool requested);
  // True once the run has taken up the close and is ending: its console read need no longer be
  // cut short.
  static bool closeNoticed();
  static void noticeClose();
};

}  // namespace ringfold
