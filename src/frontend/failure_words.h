#pragma once

#include <string>

#include "platform/io_failure.h"

namespace ringfold {

// The short words of the command line's report line for a failure of input or output, told by
// the failure's kind: "file not found", "disk full", ...; a failure of another kind in its own
// text, without its closing full stop and with a small first letter.
std::string failureWords(const IoFailure& failure);

}  // namespace ringfold
