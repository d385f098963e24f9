#pragma once

// The working directory of a whole-program test: a fresh temporary directory, removed with
// everything in it afterwards, with its files written, read and listed by relative name.

#include <filesystem>
#include <map>
#include <string>

#include "support/scratch_directory.h"

namespace ringfold::testsupport {

class WorkDirectory {
 public:
  explicit WorkDirectory(std::string_view prefix = "ringfold-work");

  const std::filesystem::path& path() const { return directory_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return path() / name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  // Every regular file of the directory and its subdirectories, by relative name (links are not
  // followed, and links and pipes are not files).
  std::map<std::string, std::string> files() const;
  // Lets every user create and remove files in it, for runs as another user.
  void openToEveryUser() const;

 private:
  TemporaryDirectory directory_;
};

}  // namespace ringfold::testsupport
