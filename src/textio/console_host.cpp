#include "textio/console_host.h"

#include <atomic>

namespace ringfold {

namespace {

// Set on the thread that receives the system's notice, read on the run's own.
std::atomic<bool> closing{false};

}  // namespace

bool ConsoleHost::closeRequested() {
  return closing;
}

void ConsoleHost::setCloseRequested(bool requested) {
  closing = requested;
}

}  // namespace ringfold
