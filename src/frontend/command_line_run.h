#pragma once

#include <ostream>

#include "converter/row_threads.h"

namespace ringfold {

// Runs the command line: converts (or checks) every table it names, one after another, without
// the dialogue, and reports each on `err` in one line. `out` receives --help and --version, and
// the decadal file for --output -. Returns the exit status: 0 when every table converted, 1 when
// any was refused, 2 for a usage error, -1 when a table failed on input or output and none was
// refused. `threads` says how many threads read each table's rows and format its series; the
// result is the same with any.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const RowThreads& threads = {});

}  // namespace ringfold
