#pragma once

#include <istream>
#include <ostream>

#include "converter/row_threads.h"

namespace ringfold {

// The dialogue's run: one whole conversion with the given console streams (banner, questions,
// summary, pause); returns the exit status: 0 after an orderly end, 1 after a conversion that was
// refused or could not read its column file, -1 after a fatal I/O error report. File names typed
// as answers are resolved against the current working directory.
// `threads` says how many threads read the column file's rows; the result is the same with any.
int runDialogue(std::istream& consoleIn, std::ostream& consoleOut, std::ostream& errorOut,
                const RowThreads& threads = {});

}  // namespace ringfold
