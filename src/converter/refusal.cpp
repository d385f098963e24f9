#include "converter/refusal.h"

#include <string>

#include "converter/messages.h"
#include "textio/run_end.h"

namespace ringfold {

void refuse(IoSession& io, std::string_view message) {
  showMessage(io.console(), message);
  throw RunEnd::refusal(std::string(message));
}

}  // namespace ringfold
