#include "platform/console_host.h"

namespace ringfold {

// A terminal carries the bytes as they are and outlives the program: nothing to set or hold.
ConsoleHost::ConsoleHost() = default;
ConsoleHost::~ConsoleHost() = default;

int ConsoleHost::finish(int exitStatus) {
  return exitStatus;
}

}  // namespace ringfold
