#include "support/scratch_directory.h"

#include <system_error>

#include "support/temporary_directory.h"

namespace ringfold::testsupport {

ScratchDirectory::ScratchDirectory()
    : previous_(std::filesystem::current_path()),
      directory_(makeTemporaryDirectory("ringfold-test")) {
  std::filesystem::current_path(directory_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(directory_, ignored);
}

}  // namespace ringfold::testsupport
