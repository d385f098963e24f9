// Conversions of the dialogue under Windows on files that another program holds: the column file
// or the old decadal file held without sharing is in use, a column file that others read and
// write meanwhile still converts, and a directory in the column file's place is access denied.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/file_bytes.h"
#include "support/in_process_run.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

using testsupport::readFileBytes;
using testsupport::runConverterWith;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

const std::string Busy =
    "The process cannot access the file because it is being used by another process.";
const std::string Answers = "site.txt\n2\n-99.999\n1\n1\n\n";
const std::string Table = "Year\tA\n1970\t0.5\n";

std::string report(const std::string& message, const char* statement) {
  return "? System Error:\n? " + message + "\n? " + statement + "\n";
}

// A handle of this test's own on `name`, opened as another program would hold it: `share`
// says what it lets others do meanwhile.
class HeldFile {
 public:
  HeldFile(const wchar_t* name, DWORD share)
      : handle_(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
};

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
    const HeldFile held(L"site.txt_dec", FILE_SHARE_READ);
    ASSERT_NE(held.handle(), INVALID_HANDLE_VALUE);
    const auto run = runConverterWith(Answers);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.errors, report(Busy, "OPEN(UNIT=13,..."));
  }
  EXPECT_EQ(readFileBytes("site.txt_dec"), "old\r\n");
  EXPECT_EQ(readFileBytes("site.txt"), Table);
}

TEST(WindowsFiles, AColumnFileThatOthersReadAndWriteStillConverts) {
  ScratchDirectory scratch;
  writeFileBytes("site.txt", Table);
  const HeldFile held(L"site.txt", FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_NE(held.handle(), INVALID_HANDLE_VALUE);
  const auto run = runConverterWith(Answers);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFileBytes("site.txt_dec"), "A       1970   500 -9999\r\n");
}

TEST(WindowsFiles, ADirectoryIsRefusedAsAccessDenied) {
  ScratchDirectory scratch;
  ASSERT_NE(CreateDirectoryW(L"site.txt", nullptr), 0);
  const auto run = runConverterWith(Answers);
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.errors, report("Access Denied.", "OPEN(UNIT=12,..."));
}

}  // namespace
}  // namespace ringfold
