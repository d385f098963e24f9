#pragma once

// Helpers shared by the fuzz targets: a private working directory for whole runs, file
// helpers, and a check that turns a broken property into a crash the fuzzer keeps.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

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
    std::string base;
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
      base = tmp;
    } else if (std::filesystem::is_directory("/dev/shm")) {
      base = "/dev/shm";
    } else {
      base = "/tmp";
    }
    std::string pattern = base + "/ringfold-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    auto* made = new std::filesystem::path(pattern);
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
  InPrivateDirectory() : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (previous_ < 0 || chdir(privateDirectory().c_str()) != 0) {
      std::perror("entering the private directory");
      std::abort();
    }
  }
  ~InPrivateDirectory() {
    if (fchdir(previous_) != 0) {
      std::perror("leaving the private directory");
      std::abort();
    }
    close(previous_);
  }
  InPrivateDirectory(const InPrivateDirectory&) = delete;
  InPrivateDirectory& operator=(const InPrivateDirectory&) = delete;

 private:
  int previous_;
};

inline void writeFile(const std::filesystem::path& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", name.c_str());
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
