#pragma once

#include <filesystem>

namespace ringfold::testsupport {

// A fresh temporary directory that is the working directory while the object lives; the previous
// working directory is restored and the directory removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return directory_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

}  // namespace ringfold::testsupport
