#include <iostream>

#include "converter/command_line_run.h"
#include "converter/run_driver.h"
#include "textio/console_host.h"

int main(int argc, char** argv) {
  ringfold::ConsoleHost console;
  std::ios::sync_with_stdio(false);
  // Without arguments the dialogue runs; with any, the command line.
  if (argc > 1) return console.finish(ringfold::runCommandLine(argc, argv, std::cout, std::cerr));
  return console.finish(ringfold::runConverter(std::cin, std::cout, std::cerr));
}
