#pragma once

// Helpers shared by the fuzz targets: a private working directory for whole runs, file
// helpers, and a check that turns a broken property into a crash the fuzzer keeps.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "support/temporary_directory.h"

namespace ringfold::fuzz {

// Prints what broke and aborts, so that libFuzzer (or the replay) records the input.
[[noreturn]] inline void checkFailed(const char* condition, const char* file, int line,
                                     std::string_view detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  if (!detail.empty()) {
    std::fprintf(stderr, "--- detail ---\n%.*s\n--- end ---\n", static_cast<int>(detail.size()),
                 detail.data());
  }
  std::abort();
}

#define RINGFOLD_FUZZ_CHECK(condition, detail)                                                 \
  do {                                                                                         \
    if (!(condition)) ::ringfold::fuzz::checkFailed(#condition, __FILE__, __LINE__, (detail)); \
  } while (false)

// A directory of this process alone, under $TMPDIR when it is set and /dev/shm otherwise (so the
// many small files of a fuzzing session never reach a disk). Removed when the process exits
// normally; a crashed process leaves it behind in the same place.
inline const std::filesystem::path& privateDirectory() {
  // Never destroyed, so that the removal at exit still finds it.
  static const std::filesystem::path* const directory = [] {
    std::filesystem::path base;
    std::error_code ignored;
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
      base = tmp;
    } else if (std::filesystem::is_directory("/dev/shm", ignored)) {
      base = "/dev/shm";
    } else {
      base = std::filesystem::temp_directory_path();
    }
    std::filesystem::path madePath;
    try {
      madePath = ::ringfold::testsupport::makeTemporaryDirectory("ringfold-fuzz", base);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "%s\n", failure.what());
      std::abort();
    }
    auto* made = new std::filesystem::path(madePath);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(privateDirectory(), ignored);
    });
    return made;
  }();
  return *directory;
}

// Makes the private directory the current one for the lifetime of the object, so that the file
// names a run resolves land there, and goes back afterwards: the fuzzer's own files (corpus,
// artifacts) keep the directory it was started in.
class InPrivateDirectory {
 public:
  InPrivateDirectory() {
    std::error_code error;
    previous_ = std::filesystem::current_path(error);
    if (!error) std::filesystem::current_path(privateDirectory(), error);
    if (error) {
      std::fprintf(stderr, "entering the private directory: %s\n", error.message().c_str());
      std::abort();
    }
  }
  ~InPrivateDirectory() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    if (error) {
      std::fprintf(stderr, "leaving the private directory: %s\n", error.message().c_str());
      std::abort();
    }
  }
  InPrivateDirectory(const InPrivateDirectory&) = delete;
  InPrivateDirectory& operator=(const InPrivateDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

inline void writeFile(const std::filesystem::path& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", name.string().c_str());
    std::abort();
  }
}

// The file's bytes; `exists` tells whether it could be opened at all.
inline std::string readFile(const std::filesystem::path& name, bool* exists = nullptr) {
  std::ifstream in(name, std::ios::binary);
  if (exists != nullptr) *exists = static_cast<bool>(in);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Removes every entry of the private directory but `keep`, so that what one run leaves behind
// never meets the next run.
inline void clearPrivateDirectory(std::string_view keep = {}) {
  for (const auto& entry : std::filesystem::directory_iterator(privateDirectory())) {
    if (!keep.empty() && entry.path().filename() == keep) continue;
    std::filesystem::remove_all(entry.path());
  }
}

}  // namespace ringfold::fuzz
