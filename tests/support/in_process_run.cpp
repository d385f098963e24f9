/*
 * Feeds a string to the dialogue through string streams and returns its exit status with the text
 * it wrote to the console and to the error stream, kept apart.
 */
#include "support/in_process_run.h"

#include <sstream>

#include "frontend/dialogue_run.h"

namespace ringfold::testsupport {

ConverterRun runConverterWith(const std::string& answers, const RowThreads& threads) {
  std::istringstream consoleIn(answers);
  std::ostringstream consoleOut;
  std::ostringstream errorOut;
  ConverterRun run;
  run.status = runDialogue(consoleIn, consoleOut, errorOut, threads);
  run.console = consoleOut.str();
  run.errors = errorOut.str();
  return run;
}

}  // namespace ringfold::testsupport
