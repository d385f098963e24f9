// Windows' shells pass `*` and `?` on to the program as typed: the program expands them, through
// the file services' own matching. The C runtime's expansion of the arguments stays off (the
// mingw-w64 default), since it would expand the values of options too.

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_names_windows.h"
#include "platform/file_patterns.h"

namespace ringfold {

namespace {

// Where the last part of the name starts: after its last separator, or after the drive of a
// name such as C:*.txt. A name of the form \\?\... keeps the question mark of its prefix.
std::size_t lastPartStart(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  return name.size() >= 2 && name[1] == ':' ? 2 : 0;
}

bool hasWildcard(std::string_view name) {
  constexpr std::string_view LongPathPrefixes[] = {"\\\\?\\", "//?/"};
  for (const std::string_view prefix : LongPathPrefixes) {
    if (name.substr(0, prefix.size()) == prefix) name.remove_prefix(prefix.size());
  }
  return name.find_first_of("*?") != std::string_view::npos;
}

// A matching file: its name, and its short (8.3) name for a name that the code page lacks.
struct Match {
  std::wstring name;
  std::wstring shortName;
};

// Name order as Windows' own file systems keep it: the letters compared regardless of case,
// then as they are, so that the order never depends on the order the system lists them in.
bool comesBefore(const Match& a, const Match& b) {
  const int regardlessOfCase =
      CompareStringOrdinal(a.name.c_str(), static_cast<int>(a.name.size()), b.name.c_str(),
                           static_cast<int>(b.name.size()), TRUE);
  if (regardlessOfCase != CSTR_EQUAL) return regardlessOfCase == CSTR_LESS_THAN;
  return a.name < b.name;
}

// Appends the files that `pattern` matches, in name order; false when it matches none.
bool appendMatches(const std::string& pattern, std::vector<std::string>& names) {
  std::wstring widePattern;
  if (!windows::toWideName(pattern, widePattern)) return false;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(widePattern.c_str(), FindExInfoStandard, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  std::vector<Match> matches;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      matches.push_back({found.cFileName, found.cAlternateFileName});
    }
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  if (matches.empty()) return false;
  std::sort(matches.begin(), matches.end(), comesBefore);

  // Each name in the bytes that the file services will turn back into it: the pattern's code
  // page, after the pattern's folder part as typed.
  const unsigned codePage = windows::codePageOfTypedName(pattern);
  const std::string folder = pattern.substr(0, lastPartStart(pattern));
  std::string bytes;
  for (const Match& match : matches) {
    // A name that the code page lacks a character of is given by its short name; without one,
    // with the default character in its place, a name that opens no file and is reported.
    if (!windows::fromWideName(match.name, codePage, bytes) && !match.shortName.empty()) {
      std::string shortBytes;
      if (windows::fromWideName(match.shortName, codePage, shortBytes)) bytes = shortBytes;
    }
    names.push_back(folder + bytes);
  }
  return true;
}

}  // namespace

std::vector<std::string> expandFilePatterns(const std::vector<std::string>& arguments) {
  std::vector<std::string> names;
  names.reserve(arguments.size());
  for (const std::string& argument : arguments) {
    if (!hasWildcard(argument) || !appendMatches(argument, names)) names.push_back(argument);
  }
  return names;
}

}  // namespace ringfold
