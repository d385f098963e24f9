#pragma once

#include <string_view>

#include "textio/io_session.h"

namespace ringfold {

// Ends the run because the table or the answers cannot give a correct decadal file: the message
// is shown on the console as a free-form line of one text, then the run stops with exit status
// 1. Every refusal of the converter goes through here, before anything is written to the
// decadal file, so that an existing one keeps its bytes. The run's end carries the message, so
// that the command line can report it on its own line.
[[noreturn]] void refuse(IoSession& io, std::string_view message);

}  // namespace ringfold
