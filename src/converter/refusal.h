#pragma once

#include <string_view>

#include "textio/io_session.h"

namespace ringfold {

// Ends the run because the table or the answers cannot give a correct decadal file: the run's
// end is a refusal that carries the text (one of the texts of messages.h), which the end of the
// run shows on the console in its frame, " *** TEXT ***", and the command line on its report
// line; the exit status is 1. Every refusal of the converter goes through here, before anything
// is written to the decadal file, so that an existing one keeps its bytes.
[[noreturn]] void refuse(IoSession& io, std::string_view text);

}  // namespace ringfold
