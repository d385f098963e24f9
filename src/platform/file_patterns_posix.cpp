// The shell expands file patterns before the program starts: the arguments are the names.

#include "platform/file_patterns.h"

namespace ringfold {

std::vector<std::string> expandFilePatterns(const std::vector<std::string>& arguments) {
  return arguments;
}

}  // namespace ringfold
