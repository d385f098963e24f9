/*
 * Ties a temporary directory, and in the second class the working directory as well, to the life
 * of an object; the destructors ignore errors because they must not throw.
 */
#include "support/scratch_directory.h"

#include <system_error>

#include "support/temporary_directory.h"

namespace ringfold::testsupport {

TemporaryDirectory::TemporaryDirectory(std::string_view prefix)
    : directory_(makeTemporaryDirectory(prefix)) {}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(directory_.path());
}

// The body leaves the directory before the member directory_ is destroyed and removes it; some
// systems refuse to remove a working directory.
ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace ringfold::testsupport
