// The Win32 file layer: files that another program holds, the failure codes of Windows and
// their texts, and names that reach a file only in Windows' own spellings.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/os_file.h"
#include "support/in_process_run.h"

namespace ringfold {
namespace {

using testsupport::readFileBytes;
using testsupport::runConverterWith;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

const std::string Busy =
    "The process cannot access the file because it is being used by another process.";
// One answer to a line, six in all with the last one empty. The first names the column file, so
// each test has to put its file or folder at `site.txt`.
const std::string Answers = "site.txt\n2\n-99.999\n1\n1\n\n";
const std::string Table = "Year\tA\n1970\t0.5\n";

// The whole error output is compared with this text, so one more or one missing line fails a test.
// `statement` tells which open failed: unit 12 is the column file, unit 13 the decadal file.
std::string report(const std::string& message, const char* statement) {
  return "? System Error:\n? " + message + "\n? " + statement + "\n";
}

// A handle of this test's own on `name`, opened as another program would hold it: `share`
// says what it lets others do meanwhile.
class HeldFile {
 public:
  // OPEN_ALWAYS keeps the bytes of a file that exists. A failed open is not reported here: the
  // handle is then INVALID_HANDLE_VALUE, which each test checks before it goes on.
  HeldFile(const wchar_t* name, DWORD share)
      : handle_(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  // A copy would close the same handle a second time.
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
};

// Each block ends its hold at its closing brace. The second block needs `site.txt` free again to
// get as far as the decadal file, and the reads at the end come after both holds are gone.
TEST(WindowsFiles, AFileHeldWithoutSharingIsReportedAsInUse) {
  ScratchDirectory scratch;
  writeFileBytes("site.txt", Table);
  {
    const HeldFile held(L"site.txt", 0);
    ASSERT_NE(held.handle(), INVALID_HANDLE_VALUE);
    const auto run = runConverterWith(Answers);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.errors, report(Busy, "OPEN(UNIT=12,..."));
  }
  {
    // The old decadal file is held: the column file opens, the decadal file does not, and the
    // old file keeps its bytes.
    writeFileBytes("site.txt_dec", "old\r\n");
    // Sharing for reading only makes Windows refuse an open that asks to write, which is what the
    // converter needs for its output.
    const HeldFile held(L"site.txt_dec", FILE_SHARE_READ);
    ASSERT_NE(held.handle(), INVALID_HANDLE_VALUE);
    const auto run = runConverterWith(Answers);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.errors, report(Busy, "OPEN(UNIT=13,..."));
  }
  EXPECT_EQ(readFileBytes("site.txt_dec"), "old\r\n");
  EXPECT_EQ(readFileBytes("site.txt"), Table);
}

// The holder has both read and write access, so the converter's open succeeds only if its own
// share mode allows others both.
TEST(WindowsFiles, AColumnFileThatOthersReadAndWriteStillConverts) {
  ScratchDirectory scratch;
  writeFileBytes("site.txt", Table);
  const HeldFile held(L"site.txt", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(held.handle(), INVALID_HANDLE_VALUE);
  const auto run = runConverterWith(Answers);
  EXPECT_EQ(run.status, 0) << run.errors;
  // The value 0.5 is written as 500, and -9999 follows the last value of the series.
  EXPECT_EQ(readFileBytes("site.txt_dec"), "A       1970   500 -9999\r\n");
}

struct CodeCase {
  DWORD code;
  std::string message;
};

// Several codes share one text, as the sharing and the lock violation do, so the ten rows give six
// different messages.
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
  // The system's wording depends on the language of Windows, so only its presence and the missing
  // line end are checked.
  EXPECT_TRUE(other.fromSystem());
  EXPECT_FALSE(other.message.empty());
  EXPECT_EQ(other.message.find_first_of("\r\n"), std::string::npos) << other.message;
}

// `sub\other.txt` is a hard link, another name for the very same file, and must match. `copy.txt`
// holds equal bytes but is a file of its own, so comparing contents would give the wrong answer.
TEST(WindowsFiles, SameFileByVolumeAndIndexWhateverTheSpelling) {
  ScratchDirectory scratch;
  writeFileBytes("site.txt", Table);
  ASSERT_NE(CreateDirectoryW(L"sub", nullptr), 0);
  ASSERT_NE(CreateHardLinkW(L"sub\\other.txt", L"site.txt", nullptr), 0);
  writeFileBytes("copy.txt", Table);
  OsFile file;
  ASSERT_EQ(file.openExisting("site.txt"), 0);
  for (const char* same :
       {"site.txt", ".\\site.txt", "SITE.TXT", "sub\\..\\site.txt", "sub/other.txt"}) {
    EXPECT_TRUE(file.isSameFileAs(same)) << same;
  }
  // A folder or a name that leads nowhere simply counts as not the same file.
  for (const char* other : {"copy.txt", "sub", "missing.txt", "sub\\missing.txt"}) {
    EXPECT_FALSE(file.isSameFileAs(other)) << other;
  }
}

// The folder takes the column file's name, so the run already stops at unit 12, the first open.
TEST(WindowsFiles, ADirectoryIsRefusedAsAccessDenied) {
  ScratchDirectory scratch;
  ASSERT_NE(CreateDirectoryW(L"site.txt", nullptr), 0);
  const auto run = runConverterWith(Answers);
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.errors, report("Access Denied.", "OPEN(UNIT=12,..."));
}

}  // namespace
}  // namespace ringfold
