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
