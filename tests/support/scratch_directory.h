#pragma once

// The scratch directories of every suite: a fresh temporary directory of this process's own,
// removed with everything in it when the object ends, and one that is also the working
// directory while it lives.

#include <filesystem>
#include <string_view>

namespace ringfold::testsupport {

class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(std::string_view prefix = "ringfold-test");
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return directory_; }

 private:
  std::filesystem::path directory_;
};

// A fresh temporary directory that is the working directory while the object lives; the previous
// working directory is restored and the directory removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return directory_.path(); }

 private:
  std::filesystem::path previous_;
  TemporaryDirectory directory_;
};

}  // namespace ringfold::testsupport
