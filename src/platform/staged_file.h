#pragma once

#include <string>

namespace ringfold {

// A file written beside its final name and put in its place only when it is complete: until
// then the final name keeps what it held (or stays absent), and an interruption of the process
// removes the staged file. Several staged files may be written at once, each on a thread of its
// own (at most os::MaxStagedFiles at a time).
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile() { discard(); }

  // Decides how new contents are written to `finalName`, by one rule for every file that a run
  // replaces, and creates the staged file where they are written beside it:
  // - a regular file of one name, or no file yet: staged beside it, once the file (when there
  //   is one) has been opened for writing as a replaced file is opened: a file that cannot be
  //   written is not replaced;
  // - a symbolic link: as the file that it leads to, so that the link stays;
  // - a device, a pipe or a socket, which keep no contents, a file with other hard links,
  //   which a new file would cut off from them, and anything else (a folder): written in place;
  // - where nothing can be made beside it: written in place, as the file layer opens it.
  // 0, or the failure code of the open that refuses the file; staged() then tells which way.
  int begin(const std::string& finalName);
  // True when the new contents go to stagedName() and take the final name at the commit; false
  // when they are written in place.
  bool staged() const { return !stagedName_.empty(); }

  // Creates an empty file of a name of its own in the directory of `finalName`; 0 or the
  // system's failure code.
  int create(const std::string& finalName);
  const std::string& stagedName() const { return stagedName_; }

  // Writes the staged file (closed by its writer) through to the storage device and renames it
  // over the final name; 0 or the system's failure code, the staged file then removed.
  int commit();
  // Removes the staged file unless it was committed.
  void discard();

 private:
  std::string finalName_;
  std::string stagedName_;
  int slot_ = -1;  // its place among the files that an interruption removes
};

}  // namespace ringfold
