#include <iostream>

#include "converter/run_driver.h"

int main() {
  std::ios::sync_with_stdio(false);
  return ringfold::runConverter(std::cin, std::cout, std::cerr);
}
