#pragma once

// The environment of a program that a test starts the POSIX way (posix_spawn).

#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace ringfold::testsupport {

// The environment of this process without its RINGFOLD_THREADS, then with RINGFOLD_THREADS set
// to `threads` when that is not empty; `setting` holds the text of that variable for as long as
// the result is in use.
inline std::vector<char*> environmentWithThreads(const std::string& threads, std::string& setting) {
  std::vector<char*> variables;
  for (char** each = environ; *each != nullptr; ++each) {
    if (std::string_view(*each).starts_with("RINGFOLD_THREADS=")) continue;
    variables.push_back(*each);
  }
  if (!threads.empty()) {
    setting = "RINGFOLD_THREADS=" + threads;
    variables.push_back(setting.data());
  }
  variables.push_back(nullptr);
  return variables;
}

}  // namespace ringfold::testsupport
