/*
 * Tells whether two names lead to one file, trying plain spelling before asking the system.
 */
#include "platform/same_file.h"

#include "platform/os_staging.h"

namespace ringfold::os {

bool mayReachSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const FilePlace first = placeOf(namedFileAt(a).file);
  const FilePlace second = placeOf(namedFileAt(b).file);
  // Two missing files both have an empty identity, which must not count as a match.
  if (!first.identity.empty() && first.identity == second.identity) return true;
  return !first.path.empty() && first.path == second.path;
}

}  // namespace ringfold::os
