// The old decadal file is kept until the new one is complete, in the dialogue and on the command
// line, run as the built program: interruptions while the full-size table is written, a full disk
// while the records are written and at the rename, and what stands at the decadal name (a
// symbolic link, a pipe, a file of several names, a file without write permission). Console,
// error stream, exit status and the files afterwards are compared whole; the expected console
// bytes are those of the hand-derived end-to-end case folders.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/program_run_posix.h"
#include "support/work_directory.h"

namespace ringfold::testsupport {
namespace {

namespace fs = std::filesystem;

const fs::path CasesDirectory = fs::path(RINGFOLD_SOURCE_DIR) / "tests" / "e2e" / "cases";

constexpr const char* OldDecadalFile = "an earlier run's bytes\r\n";

// The user that the runs without write permission take when this process is root (for which
// every file is writable): nobody's number on Debian.
constexpr uid_t OtherUser = 65534;

// A part of an end-to-end case folder.
std::string caseBytes(const std::string& caseName, const std::string& part) {
  return readFileBytes(CasesDirectory / caseName / part);
}

// A fresh directory for one test, open to every user, for the runs as another user.
class OpenWorkDirectory : public WorkDirectory {
 public:
  OpenWorkDirectory() : WorkDirectory("ringfold-kept") { openToEveryUser(); }
};

// The full-size table: 499 series (500 columns with the year) of 8000 years, the most the
// dialogue takes, with its answers.
std::string fullSizeTable() {
  std::string table = "Year";
  for (int j = 1; j < 500; ++j) table += "\tC" + std::to_string(j);
  table += '\n';
  for (int year = 1000; year < 9000; ++year) {
    table += std::to_string(year);
    for (int j = 1; j < 500; ++j) table += (j % 2 == 0) ? "\t1.234" : "\t0.5";
    table += '\n';
  }
  return table;
}
constexpr const char* FullSizeAnswers = "big.txt\n500\n-99.999\n1\n1\n\n";

// Interrupted while it writes its decadal file, the dialogue leaves the old file byte for byte
// and nothing beside it. The console shows what it showed before the writing began: everything
// up to the factor's prompt, the last text written out before a read (the blanks that end its
// line and the file report after it wait in the console's buffer). The signal is sent once the new
// file has grown; a run that ends before that is tried again.
TEST(DecadalFileKept, ThroughAnInterruptionOfTheDialogueWhileItWritesTheFullSizeTable) {
  const OpenWorkDirectory work;
  const OpenWorkDirectory streams;
  work.write("big.txt", fullSizeTable());
  work.write("answers", FullSizeAnswers);
  const std::string factorPrompt = "to transform or scale the input values.  => ";
  // A quit ends the program with a core image by default: none is to be written by these runs.
  const rlimit noCore{0, 0};
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
  for (const int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    bool interrupted = false;
    for (int attempt = 0; attempt < 10 && !interrupted; ++attempt) {
      work.write("big.txt_dec", OldDecadalFile);
      const pid_t pid =
          spawnAsIn(work.path(), {}, work / "answers", streams / "out", streams / "err", {}, 0);
      const std::string stagedPrefix = "big.txt_dec.ringfold-" + std::to_string(pid) + "-";
      bool sent = false;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!sent && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& name : namesIn(work.path())) {
          std::error_code error;
          if (name.starts_with(stagedPrefix) && fs::file_size(work / name, error) > 0) {
            kill(pid, signalNumber);
            sent = true;
          }
        }
        if (waitpid(pid, nullptr, WNOHANG) != 0) break;
      }
      const int status = sent ? waitForEnd(pid) : 0;
      EXPECT_EQ(namesIn(work.path()),
                (std::vector<std::string>{"answers", "big.txt", "big.txt_dec"}));
      if (sent && status == 1000 + signalNumber) {
        interrupted = true;
        EXPECT_EQ(work.read("big.txt_dec"), OldDecadalFile) << "signal " << signalNumber;
        const std::string out = readFileBytes(streams / "out");
        EXPECT_TRUE(out.ends_with(factorPrompt)) << out.substr(out.size() - 200);
        EXPECT_EQ(out.find(factorPrompt), out.size() - factorPrompt.size());
        EXPECT_EQ(readFileBytes(streams / "err"), "");
      }
    }
    EXPECT_TRUE(interrupted) << "signal " << signalNumber << " never came while writing";
  }
}

// A full disk, imitated (no file system of its own can be mounted here): while the records are
// written, and when the complete file is to take its name. The console, error stream and exit
// status are those of the case folders, where the decadal name leads to the full device and the
// failure comes at the same write or at the close after the pause; the old file stays.
TEST(DecadalFileKept, WhenTheDiskIsFullWhileWritingOrAtTheRename) {
  struct FullDisk {
    const char* caseName;
    const char* setting;
  };
  for (const FullDisk& full :
       {FullDisk{"disk-full-at-write", "write:4096"}, FullDisk{"disk-full-at-write", "write:0"},
        FullDisk{"disk-full-at-close", "rename"}}) {
    SCOPED_TRACE(std::string(full.caseName) + ", " + full.setting);
    const OpenWorkDirectory work;
    const std::string table = caseBytes(full.caseName, "files/site.txt");
    work.write("site.txt", table);
    work.write("site.txt_dec", OldDecadalFile);
    const WholeRun run = runProgramIn(work.path(), {}, caseBytes(full.caseName, "answers"),
                                      std::string("RINGFOLD_TEST_FULL_DISK=") + full.setting);
    EXPECT_EQ(run.out, caseBytes(full.caseName, "expected/stdout"));
    EXPECT_EQ(run.err, caseBytes(full.caseName, "expected/stderr"));
    EXPECT_EQ(std::to_string(run.status) + "\n", caseBytes(full.caseName, "expected/status"));
    EXPECT_EQ(work.files(), (std::map<std::string, std::string>{{"site.txt", table},
                                                                {"site.txt_dec", OldDecadalFile}}));
  }
  // The command line reports the same failures in its own words.
  for (const char* setting : {"write:0", "rename"}) {
    SCOPED_TRACE(std::string("command line, ") + setting);
    const OpenWorkDirectory work;
    const std::string table = caseBytes("banner-example-increment", "files/site.txt");
    work.write("site.txt", table);
    work.write("site.txt_dec", OldDecadalFile);
    const WholeRun run = runProgramIn(work.path(), {"site.txt"}, {},
                                      std::string("RINGFOLD_TEST_FULL_DISK=") + setting);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "site.txt: site.txt_dec: disk full\n");
    EXPECT_EQ(work.files(), (std::map<std::string, std::string>{{"site.txt", table},
                                                                {"site.txt_dec", OldDecadalFile}}));
  }
}

// What stands at the decadal name, for both front ends: the dialogue with the banner example's
// answers, the command line with the same table.
enum class FrontEnd { Dialogue, CommandLine };

WholeRun convertBannerExample(const WorkDirectory& work, FrontEnd frontEnd, uid_t user = 0) {
  if (frontEnd == FrontEnd::Dialogue) {
    return runProgramIn(work.path(), {}, caseBytes("banner-example-increment", "answers"), {},
                        user);
  }
  return runProgramIn(work.path(), {"site.txt"}, {}, {}, user);
}

// The console of a run that converted the banner example.
void expectConverted(const WholeRun& run, FrontEnd frontEnd) {
  EXPECT_EQ(run.status, 0) << run.err;
  if (frontEnd == FrontEnd::Dialogue) {
    EXPECT_EQ(run.out, caseBytes("banner-example-increment", "expected/stdout"));
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "site.txt: 3 series, 1967-1971 -> site.txt_dec\n");
  }
}

class DecadalName : public testing::TestWithParam<FrontEnd> {
 protected:
  DecadalName()
      : table_(caseBytes("banner-example-increment", "files/site.txt")),
        records_(caseBytes("banner-example-increment", "expected/files/site.txt_dec")) {
    work_.write("site.txt", table_);
  }

  OpenWorkDirectory work_;
  std::string table_;
  std::string records_;
};

// A symbolic link stays a link: the file that it leads to is replaced, its new file made beside
// that file (in another folder here), and nothing is left there either.
TEST_P(DecadalName, ThatIsASymbolicLinkStaysOneAndItsFileIsReplaced) {
  fs::create_directory(work_ / "kept");
  work_.write("kept/site.rwl", OldDecadalFile);
  fs::create_symlink("kept/site.rwl", work_ / "site.txt_dec");
  expectConverted(convertBannerExample(work_, GetParam()), GetParam());
  EXPECT_TRUE(fs::is_symlink(work_ / "site.txt_dec"));
  EXPECT_EQ(fs::read_symlink(work_ / "site.txt_dec"), "kept/site.rwl");
  EXPECT_EQ(work_.files(), (std::map<std::string, std::string>{{"kept/site.rwl", records_},
                                                               {"site.txt", table_}}));
}

// A link to a file not made yet: the file is made where the link leads.
TEST_P(DecadalName, ThatIsALinkToNoFileMakesTheFileItLeadsTo) {
  fs::create_symlink("new.rwl", work_ / "site.txt_dec");
  expectConverted(convertBannerExample(work_, GetParam()), GetParam());
  EXPECT_TRUE(fs::is_symlink(work_ / "site.txt_dec"));
  EXPECT_EQ(work_.files(),
            (std::map<std::string, std::string>{{"new.rwl", records_}, {"site.txt", table_}}));
}

// A pipe (as a device or a socket) takes the records where it is and stays a pipe. Its reading
// end is open from before the run, so that the records wait in it (they are far fewer than a
// pipe holds) until they are read after the run.
TEST_P(DecadalName, ThatIsAPipeTakesTheRecordsInPlace) {
  const fs::path pipe = work_ / "site.txt_dec";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const WholeRun run = convertBannerExample(work_, GetParam());
  std::string received;
  std::array<char, 4096> buffer{};
  for (ssize_t count; (count = ::read(fd, buffer.data(), buffer.size())) > 0;) {
    received.append(buffer.data(), static_cast<std::size_t>(count));
  }
  ::close(fd);
  expectConverted(run, GetParam());
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(received, records_);
  EXPECT_EQ(work_.files(), (std::map<std::string, std::string>{{"site.txt", table_}}));
}

// A link to a device writes into the device and stays a link.
TEST_P(DecadalName, ThatLeadsToADeviceWritesIntoIt) {
  fs::create_symlink("/dev/null", work_ / "site.txt_dec");
  expectConverted(convertBannerExample(work_, GetParam()), GetParam());
  EXPECT_EQ(fs::read_symlink(work_ / "site.txt_dec"), "/dev/null");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(work_.files(), (std::map<std::string, std::string>{{"site.txt", table_}}));
}

// A file of several names is written in place: a new file would take only one of its names.
TEST_P(DecadalName, OfAFileWithOtherHardLinksIsWrittenInPlace) {
  work_.write("site.txt_dec", OldDecadalFile);
  fs::create_hard_link(work_ / "site.txt_dec", work_ / "other.rwl");
  expectConverted(convertBannerExample(work_, GetParam()), GetParam());
  EXPECT_EQ(fs::hard_link_count(work_ / "site.txt_dec"), 2u);
  EXPECT_TRUE(fs::equivalent(work_ / "site.txt_dec", work_ / "other.rwl"));
  EXPECT_EQ(work_.files(),
            (std::map<std::string, std::string>{
                {"other.rwl", records_}, {"site.txt", table_}, {"site.txt_dec", records_}}));
}

// A file without write permission is refused at the open, as the dialogue has always refused it
// (the same report as for a folder at the name), and kept. Root may write any file: as root,
// the run is made as another user, who owns the folder and could make a new file in it.
TEST_P(DecadalName, OfAFileWithoutWritePermissionIsRefusedAndKept) {
  const uid_t user = geteuid() == 0 ? OtherUser : 0;
  work_.write("site.txt_dec", OldDecadalFile);
  fs::permissions(work_ / "site.txt_dec",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (user != 0) {
    ASSERT_EQ(::chown(work_.path().c_str(), user, user), 0);
    ASSERT_EQ(::chown((work_ / "site.txt_dec").c_str(), user, user), 0);
  }
  const WholeRun run = convertBannerExample(work_, GetParam(), user);
  if (run.status == CannotChangeUser) GTEST_SKIP() << "this process cannot run as another user";
  if (GetParam() == FrontEnd::Dialogue) {
    EXPECT_EQ(run.out, caseBytes("decadal-name-is-directory", "expected/stdout"));
    EXPECT_EQ(run.err, caseBytes("decadal-name-is-directory", "expected/stderr"));
    EXPECT_EQ(std::to_string(run.status) + "\n",
              caseBytes("decadal-name-is-directory", "expected/status"));
  } else {
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "site.txt: site.txt_dec: access denied\n");
  }
  EXPECT_EQ(work_.files(), (std::map<std::string, std::string>{{"site.txt", table_},
                                                               {"site.txt_dec", OldDecadalFile}}));
  EXPECT_EQ(fs::status(work_ / "site.txt_dec").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// A folder where no new file can be made, holding a decadal file that can be written: the file
// is written in place.
TEST_P(DecadalName, InAFolderWhereNoFileCanBeMadeIsWrittenInPlace) {
  const uid_t user = geteuid() == 0 ? OtherUser : 0;
  work_.write("site.txt_dec", OldDecadalFile);
  fs::permissions(work_ / "site.txt_dec", fs::perms::all);
  const fs::perms readAndEnter = fs::perms::owner_read | fs::perms::owner_exec |
                                 fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(work_.path(), readAndEnter);
  const WholeRun run = convertBannerExample(work_, GetParam(), user);
  fs::permissions(work_.path(), fs::perms::all);
  if (run.status == CannotChangeUser) GTEST_SKIP() << "this process cannot run as another user";
  expectConverted(run, GetParam());
  EXPECT_EQ(work_.files(),
            (std::map<std::string, std::string>{{"site.txt", table_}, {"site.txt_dec", records_}}));
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, DecadalName,
                         testing::Values(FrontEnd::Dialogue, FrontEnd::CommandLine),
                         [](const testing::TestParamInfo<FrontEnd>& info) {
                           return info.param == FrontEnd::Dialogue ? "Dialogue" : "CommandLine";
                         });

}  // namespace
}  // namespace ringfold::testsupport
