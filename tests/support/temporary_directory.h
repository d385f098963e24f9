#pragma once

// A new directory of this process's own below a base folder, made with the standard library
// alone, so that the test and fuzz harnesses build for every system.

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace ringfold::testsupport {

// Makes `base`/`prefix`-XXXXXXXXXXXX with a random part that no existing entry has, and returns
// its path; `base` defaults to the system's temporary folder.
inline std::filesystem::path makeTemporaryDirectory(
    std::string_view prefix,
    const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
  static std::mt19937_64 random{std::random_device{}()};
  constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    name += '-';
    std::uint64_t bits = random();
    for (int i = 0; i < 12; ++i, bits /= digits.size()) name += digits[bits % digits.size()];
    std::error_code error;
    const std::filesystem::path directory = base / name;
    if (std::filesystem::create_directory(directory, error)) return directory;
    if (error) throw std::runtime_error("cannot make a directory in " + base.string());
  }
  throw std::runtime_error("no new directory name found in " + base.string());
}

}  // namespace ringfold::testsupport
