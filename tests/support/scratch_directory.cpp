/*
 * Creates a uniquely named directory, enters it, and undoes both at the end.
 */
#include "support/scratch_directory.h"

#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace ringfold::testsupport {

ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path()) {
  std::string name = (std::filesystem::temp_directory_path() / "ringfold-test-XXXXXX").string();
  // Replaces the X characters in place, so `name` then holds the real path.
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + name);
  directory_ = name;
  std::filesystem::current_path(directory_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Leaves the directory before removing it; errors are dropped because a destructor must not
  // throw.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(directory_, ignored);
}

}  // namespace ringfold::testsupport
