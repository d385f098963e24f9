#include <iostream>

#include "converter/run_driver.h"
#include "textio/console_host.h"

int main() {
  ringfold::ConsoleHost console;
  std::ios::sync_with_stdio(false);
  return console.finish(ringfold::runConverter(std::cin, std::cout, std::cerr));
}
