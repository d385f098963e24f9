#pragma once

#include <string>

namespace ringfold::os {

// True when the names `a` and `b` may reach the same file, existing or still to be made: a
// symbolic link at either name is followed first (one that leads to no file yet too), then the
// two are the same file when their identities or their full paths are equal. Names whose place
// the system cannot tell are taken as the same only when they are spelled alike.
bool mayReachSameFile(const std::string& a, const std::string& b);

}  // namespace ringfold::os
