#include "platform/staged_file.h"

#include "platform/os_staging.h"

namespace ringfold {

namespace {

constexpr int MaxNameAttempts = 100;

}  // namespace

int StagedFile::begin(const std::string& finalName) {
  discard();
  const os::NamedFile named = os::namedFileAt(finalName);
  switch (named.holds) {
    case os::NameHolds::Nothing:
      break;
    case os::NameHolds::RegularFile:
      if (const int error = os::tryOpeningForWriting(named.file); error != 0) return error;
      break;
    case os::NameHolds::FileOfSeveralNames:
    case os::NameHolds::DeviceOrPipe:
    case os::NameHolds::SomethingElse:
      return 0;
  }
  // A folder where no file can be made (or a name with no room for the staged file's ending)
  // leaves the file to be written in place: its open then fails, or works, as it would anyway.
  create(named.file);
  return 0;
}

int StagedFile::create(const std::string& finalName) {
  discard();
  // Beside the final name, so that the rename stays within one directory and one file system.
  const std::string stem = finalName + ".ringfold-" + std::to_string(os::processId()) + "-";
  int error = 0;
  for (int attempt = 0; attempt < MaxNameAttempts; ++attempt) {
    std::string name = stem + std::to_string(attempt);
    error = os::createStaged(name, slot_);
    if (error == 0) {
      finalName_ = finalName;
      stagedName_ = std::move(name);
      return 0;
    }
    if (!os::meansAlreadyExists(error)) return error;
  }
  return error;
}

int StagedFile::commit() {
  int error = os::syncToStorage(stagedName_);
  // Renamed only after a successful sync, so that the final name never receives contents that
  // failed to reach storage.
  if (error == 0) error = os::replaceFile(stagedName_, finalName_, slot_);
  if (error != 0) {
    discard();
    return error;
  }
  stagedName_.clear();
  slot_ = -1;
  return 0;
}

void StagedFile::discard() {
  if (stagedName_.empty()) return;
  os::removeStaged(stagedName_, slot_);
  stagedName_.clear();
  slot_ = -1;
}

}  // namespace ringfold
