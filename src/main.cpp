#include <cstdlib>
#include <iostream>

#include "converter/row_threads.h"
#include "converter/run_driver.h"

int main() {
  std::ios::sync_with_stdio(false);
  // Read once here: the threads that read the column file's rows (for tests and measurements).
  const char* threads = std::getenv("RINGFOLD_THREADS");
  return ringfold::runConverter(
      std::cin, std::cout, std::cerr,
      threads == nullptr ? ringfold::RowThreads{} : ringfold::RowThreads::fromText(threads));
}
