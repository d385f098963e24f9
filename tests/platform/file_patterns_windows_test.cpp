// The file patterns of Windows' command lines: `*` and `?` in the last part of a name stand for
// the files that match, in name order, after the folder part as typed; a pattern that matches
// no file, and every other name, stays as typed.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/file_patterns.h"
#include "platform/os_file.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

struct PatternCase {
  std::vector<std::string> arguments;
  std::vector<std::string> names;
};

class FilePatterns : public testing::TestWithParam<PatternCase> {};

// The files of every case: names that differ in case, a folder whose name matches as a file's
// would, and files in a folder below.
TEST_P(FilePatterns, StandForTheMatchingFilesInNameOrder) {
  ScratchDirectory scratch;
  for (const char* name :
       {"b.txt", "A.txt", "c.TXT", "ab.txt", "a.dat", "sub\\x.txt", "sub\\y.txt", "sub\\y.dat"}) {
    if (std::string(name).starts_with("sub\\")) CreateDirectoryW(L"sub", nullptr);
    writeFileBytes(name, "Year\tA\n");
  }
  ASSERT_NE(CreateDirectoryW(L"d.txt", nullptr), 0);
  EXPECT_EQ(expandFilePatterns(GetParam().arguments), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilePatterns,
    testing::Values(
        // Letters compared regardless of case: A.txt, ab.txt, b.txt, c.TXT; the folder d.txt
        // is no table.
        PatternCase{{"*.txt"}, {"A.txt", "ab.txt", "b.txt", "c.TXT"}},
        PatternCase{{"?.txt"}, {"A.txt", "b.txt", "c.TXT"}},
        PatternCase{{"a*"}, {"a.dat", "A.txt", "ab.txt"}},
        PatternCase{{"*"}, {"a.dat", "A.txt", "ab.txt", "b.txt", "c.TXT"}},
        // The folder part as typed, with either separator.
        PatternCase{{"sub\\*.txt"}, {"sub\\x.txt", "sub\\y.txt"}},
        PatternCase{{"sub/y.*"}, {"sub/y.dat", "sub/y.txt"}},
        PatternCase{{".\\sub\\?.dat"}, {".\\sub\\y.dat"}},
        // Each argument in its place, a name without a pattern as it is, found or not.
        PatternCase{{"b.txt", "*.dat", "missing.txt", "sub\\*.dat"},
                    {"b.txt", "a.dat", "missing.txt", "sub\\y.dat"}},
        // Nothing matches, or only a folder does, or the pattern is in a folder's part: the
        // argument stays as typed, and fails later as a missing table.
        PatternCase{{"*.rwl", "d*", "s?b\\x.txt", "nodir\\*.txt"},
                    {"*.rwl", "d*", "s?b\\x.txt", "nodir\\*.txt"}}));

TEST(FilePatterns, AFolderGivenInFullKeepsItsSpelling) {
  ScratchDirectory scratch;
  writeFileBytes("site.txt", "Year\tA\n");
  const std::string folder = scratch.path().string() + "\\";
  EXPECT_EQ(expandFilePatterns({folder + "s*.txt"}), std::vector<std::string>{folder + "site.txt"});
}

TEST(FilePatterns, ANameBeyondAsciiOpensTheFileItCameFrom) {
  ScratchDirectory scratch;
  const HANDLE made = CreateFileW(L"m\u00e4ssig.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  const std::vector<std::string> names = expandFilePatterns({"m*.txt"});
  ASSERT_EQ(names.size(), 1U);
  OsFile file;
  EXPECT_EQ(file.openExisting(names[0]), 0) << names[0];
}

}  // namespace
}  // namespace ringfold
