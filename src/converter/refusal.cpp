#include "converter/refusal.h"

#include "converter/dialogue.h"

namespace ringfold {

void refuse(IoSession& io, std::string_view message) {
  showMessage(io.console(), message);
  io.stop(" ", 1);
}

}  // namespace ringfold
