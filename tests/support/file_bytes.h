#pragma once

// Whole files read and written byte for byte, and the entries of a directory, for every suite.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ringfold::testsupport {

std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);
// The names of the entries of `directory`, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& directory);

}  // namespace ringfold::testsupport
