#include "platform/console_host.h"

#include <atomic>

namespace ringfold {

namespace {

// Set on the thread that receives the system's notice, read on the run's own, and the other way
// round.
std::atomic<bool> closing{false};
std::atomic<bool> noticed{false};

}  // namespace

bool ConsoleHost::closeRequested() {
  return closing;
}

void ConsoleHost::setCloseRequested(bool requested) {
  closing = requested;
  noticed = false;
}

bool ConsoleHost::closeNoticed() {
  return noticed;
}

void ConsoleHost::noticeClose() {
  noticed = true;
}

}  // namespace ringfold
