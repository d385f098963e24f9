#pragma once

// Whole runs of the dialogue inside the test process (front-end tests only: the core's tests
// never link the front end).

#include <string>

#include "converter/row_threads.h"

namespace ringfold::testsupport {

struct ConverterRun {
  int status = 0;
  std::string console;
  std::string errors;
};

// Runs one conversion with `answers` as the whole console input, its rows read by `threads`.
ConverterRun runConverterWith(const std::string& answers, const RowThreads& threads = {});

}  // namespace ringfold::testsupport
