#pragma once

#include <string>
#include <vector>

namespace ringfold {

// The file names that the arguments stand for, in their order. On Windows, whose shells pass
// `*` and `?` on as typed, an argument with either in its last part stands for the files (not
// folders) whose names match it, in name order (letters compared regardless of case), each with
// the argument's folder part as typed; an argument that matches no file stays as typed. On POSIX
// systems the shell has expanded the patterns already: every argument stays as it is.
std::vector<std::string> expandFilePatterns(const std::vector<std::string>& arguments);

}  // namespace ringfold
