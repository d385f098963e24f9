#include <cstdlib>
#include <iostream>

#include "converter/row_threads.h"
#include "frontend/command_line_run.h"
#include "frontend/dialogue_run.h"
#include "platform/console_host.h"

int main(int argc, char** argv) {
  ringfold::ConsoleHost console;
  std::ios::sync_with_stdio(false);
  // Read once here: the threads that read the column file's rows (for tests and measurements).
  const char* threadsText = std::getenv("RINGFOLD_THREADS");
  const ringfold::RowThreads threads =
      threadsText == nullptr ? ringfold::RowThreads{} : ringfold::RowThreads::fromText(threadsText);
  // Without arguments the dialogue runs; with any, the command line.
  if (argc > 1) {
    return console.finish(ringfold::runCommandLine(argc, argv, std::cout, std::cerr, threads));
  }
  return console.finish(ringfold::runDialogue(std::cin, std::cout, std::cerr, threads));
}
