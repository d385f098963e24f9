// The Win32 file layer: the failure codes of Windows and their texts, and names that reach a
// file only in Windows' own spellings.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/os_file.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

const std::string Busy =
    "The process cannot access the file because it is being used by another process.";
// Written to both site.txt and copy.txt below, so equal contents cannot be what makes two names
// the same file.
const std::string Table = "Year\tA\n1970\t0.5\n";

// Windows declares its error codes as DWORD, which is unsigned, so the loop casts each one to the
// int that it passes on.
struct CodeCase {
  DWORD code;
  std::string message;
};

// Several codes share one text, such as the sharing and lock violations, so a message alone does
// not tell which code it came from.
TEST(WindowsFiles, FailureCodesGiveTheirTexts) {
  const std::string notFound = "The system cannot find the file specified.";
  const std::string noPath = "The system cannot find the path specified.";
  const std::string denied = "Access Denied.";
  const std::string badName =
      "The file name, directory name, or volume label is not syntactically correct.";
  const std::string full = "There is not enough space on the disk.";
  const CodeCase cases[] = {
      {ERROR_FILE_NOT_FOUND, notFound}, {ERROR_PATH_NOT_FOUND, noPath},
      {ERROR_ACCESS_DENIED, denied},    {ERROR_SHARING_VIOLATION, Busy},
      {ERROR_LOCK_VIOLATION, Busy},     {ERROR_INVALID_NAME, badName},
      {ERROR_BAD_PATHNAME, badName},    {ERROR_FILENAME_EXCED_RANGE, badName},
      {ERROR_DISK_FULL, full},          {ERROR_HANDLE_DISK_FULL, full},
  };
  for (const CodeCase& c : cases) {
    const IoFailure failure = failureFromSystemCode(static_cast<int>(c.code), "x");
    EXPECT_TRUE(failure.fromSystem()) << c.code;
    EXPECT_EQ(failure.message, c.message) << c.code;
  }
  // Any other code: the system's own words, without the line end they come with.
  const IoFailure other = failureFromSystemCode(ERROR_INVALID_HANDLE, "x");
  EXPECT_TRUE(other.fromSystem());
  EXPECT_FALSE(other.message.empty());
  // No carriage return or line feed may stand anywhere in the text, not just at its end.
  EXPECT_EQ(other.message.find_first_of("\r\n"), std::string::npos) << other.message;
}

TEST(WindowsFiles, SameFileByVolumeAndIndexWhateverTheSpelling) {
  ScratchDirectory scratch;
  writeFileBytes("site.txt", Table);
  ASSERT_NE(CreateDirectoryW(L"sub", nullptr), 0);
  // The link gives site.txt a second name in another folder, so the folder must be made first. A
  // comparison of resolved paths would take the two names for different files.
  ASSERT_NE(CreateHardLinkW(L"sub\\other.txt", L"site.txt", nullptr), 0);
  writeFileBytes("copy.txt", Table);
  OsFile file;
  // The file is opened once and stays open through both loops, so each name is compared with the
  // same open file.
  ASSERT_EQ(file.openExisting("site.txt"), 0);
  for (const char* same :
       {"site.txt", ".\\site.txt", "SITE.TXT", "sub\\..\\site.txt", "sub/other.txt"}) {
    EXPECT_TRUE(file.isSameFileAs(same)) << same;
  }
  // The copy has equal bytes but is a file of its own, and sub is a folder. The missing names must
  // give false as well, whether they lie beside the file or in the folder.
  for (const char* other : {"copy.txt", "sub", "missing.txt", "sub\\missing.txt"}) {
    EXPECT_FALSE(file.isSameFileAs(other)) << other;
  }
}

}  // namespace
}  // namespace ringfold
