/*
 * Checks how an errno value and a file name become the header and message of an IoFailure. A table
 * of codes is run against fixed texts, and a code outside that table is compared with the
 * description from strerror. The codes are passed in by hand, but the ENOENT rows also depend on
 * which folders exist, so the scratch directory and its entries are made before the calls.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/io_failure.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

constexpr const char* FileNotFound = "The system cannot find the file specified.";
constexpr const char* PathNotFound = "The system cannot find the path specified.";
constexpr const char* AccessDenied = "Access Denied.";
constexpr const char* FileBusy =
    "The process cannot access the file because it is being used by another process.";
constexpr const char* NameNotValid =
    "The file name, directory name, or volume label is not syntactically correct.";
constexpr const char* DiskFull = "There is not enough space on the disk.";

// `name` is the path passed along with the code; it changes the expected text in the ENOENT rows.
struct ErrnoCase {
  int errorNumber;
  const char* name;
  const char* message;
};

// With ENOENT, nodir/nosuch.txt gives the path text because nodir does not exist, and
// plain/nosuch.txt does too because plain is a file. The folder and the root do exist, so names in
// them give the file text.
TEST(FailureFromErrno, EveryMappedCodeGivesItsText) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  writeFileBytes("plain", "x");
  const ErrnoCase cases[] = {
      // A missing file names the path only when the folder before its last slash is missing.
      {ENOENT, "nosuch.txt", FileNotFound},
      {ENOENT, "folder/nosuch.txt", FileNotFound},
      {ENOENT, "/nosuch.txt", FileNotFound},
      {ENOENT, "nodir/nosuch.txt", PathNotFound},
      {ENOENT, "plain/nosuch.txt", PathNotFound},
      {ENOTDIR, "plain/x", PathNotFound},
      {EACCES, "x", AccessDenied},
      {EPERM, "x", AccessDenied},
      {EISDIR, "folder", AccessDenied},
      {EROFS, "x", AccessDenied},
      {ETXTBSY, "x", FileBusy},
      {EBUSY, "x", FileBusy},
      {ENAMETOOLONG, "x", NameNotValid},
      {EINVAL, "x", NameNotValid},
      {EILSEQ, "x", NameNotValid},
      {ENOSPC, "x", DiskFull},
      {EDQUOT, "x", DiskFull},
  };
  for (const ErrnoCase& c : cases) {
    const IoFailure failure = failureFromErrno(c.errorNumber, c.name);
    EXPECT_TRUE(failure.fromSystem()) << c.errorNumber << " " << c.name;
    EXPECT_EQ(failure.header(), "System Error:");
    EXPECT_EQ(failure.message, c.message) << c.errorNumber << " " << c.name;
  }
}

TEST(FailureFromErrno, AnyOtherCodeGivesTheSystemsOwnDescription) {
  const IoFailure failure = failureFromErrno(EIO, "x");
  EXPECT_EQ(failure.header(), "System Error:");
  EXPECT_EQ(failure.message, std::strerror(EIO));
  // Without this check, two empty descriptions would compare equal above and the test would pass.
  EXPECT_FALSE(failure.message.empty());
}

}  // namespace
}  // namespace ringfold
