/*
 * Gives whole-program tests a fresh directory whose files they write, read and list by names
 * relative to it.
 */
#include "support/work_directory.h"

#include "support/file_bytes.h"

namespace ringfold::testsupport {

namespace fs = std::filesystem;

WorkDirectory::WorkDirectory(std::string_view prefix) : directory_(prefix) {}

void WorkDirectory::write(const std::string& name, const std::string& bytes) const {
  writeFileBytes(path() / name, bytes);
}

std::string WorkDirectory::read(const std::string& name) const {
  return readFileBytes(path() / name);
}

std::map<std::string, std::string> WorkDirectory::files() const {
  std::map<std::string, std::string> found;
  for (auto it = fs::recursive_directory_iterator(path()); it != fs::recursive_directory_iterator();
       ++it) {
    // is_regular_file follows links, so without this earlier test a link to a file would be listed
    // as a file.
    if (it->is_symlink()) {
      it.disable_recursion_pending();
    } else if (it->is_regular_file()) {
      // The map sorts by name, so the listing does not depend on the order in which the system
      // returns entries.
      found[fs::relative(it->path(), path()).string()] = readFileBytes(it->path());
    }
  }
  return found;
}

void WorkDirectory::openToEveryUser() const {
  fs::permissions(path(), fs::perms::all);
}

}  // namespace ringfold::testsupport
