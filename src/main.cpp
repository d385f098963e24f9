#include <iostream>

#include "converter/command_line_run.h"
#include "converter/run_driver.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Without arguments the dialogue runs; with any, the command line.
  if (argc > 1) return ringfold::runCommandLine(argc, argv, std::cout, std::cerr);
  return ringfold::runConverter(std::cin, std::cout, std::cerr);
}
