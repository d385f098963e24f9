// Staged files made, committed and discarded on several threads at once, up to the most that
// may exist at a time, and an interruption that arrives on one of those threads while the
// others are writing: every staged file of the moment goes, every committed one stays whole.

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/os_staging.h"
#include "platform/staged_file.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace ringfold {
namespace {

namespace fs = std::filesystem;
using testsupport::namesIn;
using testsupport::readFileBytes;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

// `prefix` followed by the number `k` (built by appending: GCC 12 warns wrongly about the
// operator+ of a literal and a number's text).
std::string numbered(const char* prefix, int k) {
  std::string name(prefix);
  name += std::to_string(k);
  return name;
}

// Writes `bytes` into the staged file and commits it, or discards it.
void stage(const std::string& finalName, const std::string& bytes, bool keep) {
  StagedFile staged;
  ASSERT_EQ(staged.create(finalName), 0);
  {
    std::ofstream file(staged.stagedName(), std::ios::binary);
    file << bytes;
  }
  if (keep) {
    ASSERT_EQ(staged.commit(), 0);
  } else {
    staged.discard();
  }
}

TEST(StagedFiles, AreMadeAndCommittedOnSeveralThreadsAtOnce) {
  const ScratchDirectory scratch;
  constexpr int Threads = 8;
  constexpr int Rounds = 40;
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([t] {
      for (int n = 0; n < Rounds; ++n) {
        // Every thread also stages over one shared name, whose last commit wins whole.
        stage(numbered("own", t),
              "thread " + std::to_string(t) + " round " + std::to_string(n) + "\n", n % 2 == 0);
        stage("shared", std::string(4096, static_cast<char>('a' + t)), true);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  std::vector<std::string> expected{"shared"};
  for (int t = 0; t < Threads; ++t) expected.push_back(numbered("own", t));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(scratch.path()), expected);
  for (int t = 0; t < Threads; ++t) {
    EXPECT_EQ(readFileBytes(numbered("own", t)),
              "thread " + std::to_string(t) + " round " + std::to_string(Rounds - 2) + "\n");
  }
  const std::string shared = readFileBytes("shared");
  EXPECT_EQ(shared.size(), 4096u);
  EXPECT_EQ(shared, std::string(4096, shared.front()));
}

// Beyond the most that may exist at once, a staged file is not made: one that an interruption
// could not remove would be left behind.
TEST(StagedFiles, AreRefusedBeyondTheMostAtOnce) {
  const ScratchDirectory scratch;
  std::vector<std::unique_ptr<StagedFile>> staged;
  for (int k = 0; k < os::MaxStagedFiles; ++k) {
    staged.push_back(std::make_unique<StagedFile>());
    ASSERT_EQ(staged.back()->create(numbered("f", k)), 0) << k;
  }
  StagedFile oneMore;
  EXPECT_EQ(oneMore.create("more"), EMFILE);
  EXPECT_EQ(namesIn(scratch.path()).size(), static_cast<std::size_t>(os::MaxStagedFiles));
  staged[5]->discard();
  EXPECT_EQ(oneMore.create("more"), 0);
  EXPECT_EQ(oneMore.commit(), 0);
  staged.clear();
  EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"more"}));
}

// The one rule of where new contents go, by what stands at the name: beside the file (and
// renamed over it by the commit) or in place.
TEST(StagedFiles, BeginBesideTheFileOrInPlaceByWhatStandsAtTheName) {
  const ScratchDirectory scratch;
  writeFileBytes("plain", "old");
  writeFileBytes("linked", "old");
  fs::create_hard_link("linked", "other name");
  fs::create_directory("folder");
  writeFileBytes("folder/target", "old");
  fs::create_symlink("folder/target", "link");
  fs::create_symlink("link", "link to link");
  fs::create_symlink("folder/missing", "link to nothing");
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  fs::create_symlink("/dev/null", "device");
  struct Case {
    const char* name;
    bool staged;
    const char* besideOf;  // the file whose name the staged one begins with
  };
  for (const Case& c :
       {Case{"plain", true, "plain"}, Case{"missing", true, "missing"},
        Case{"link", true, "folder/target"}, Case{"link to link", true, "folder/target"},
        Case{"link to nothing", true, "folder/missing"}, Case{"linked", false, ""},
        Case{"pipe", false, ""}, Case{"device", false, ""}, Case{"folder", false, ""},
        Case{"nofolder/file", false, ""}}) {
    StagedFile staged;
    EXPECT_EQ(staged.begin(c.name), 0) << c.name;
    EXPECT_EQ(staged.staged(), c.staged) << c.name;
    if (c.staged) {
      EXPECT_TRUE(staged.stagedName().starts_with(std::string(c.besideOf) + ".ringfold-"))
          << c.name << ": " << staged.stagedName();
      EXPECT_TRUE(fs::exists(staged.stagedName())) << c.name;
    }
  }
  // Every staged file went with its StagedFile; nothing was written anywhere.
  EXPECT_EQ(namesIn(scratch.path()),
            (std::vector<std::string>{"device", "folder", "link", "link to link", "link to nothing",
                                      "linked", "other name", "pipe", "plain"}));
  EXPECT_EQ(namesIn("folder"), (std::vector<std::string>{"target"}));
  EXPECT_EQ(readFileBytes("plain"), "old");
}

// The commit renames the new file over the file that a link leads to: the link stays.
TEST(StagedFiles, CommitReplacesTheFileThatALinkLeadsTo) {
  const ScratchDirectory scratch;
  fs::create_directory("folder");
  writeFileBytes("folder/target", "old");
  fs::create_symlink("folder/target", "link");
  StagedFile staged;
  ASSERT_EQ(staged.begin("link"), 0);
  ASSERT_TRUE(staged.staged());
  writeFileBytes(staged.stagedName(), "new");
  ASSERT_EQ(staged.commit(), 0);
  EXPECT_TRUE(fs::is_symlink("link"));
  EXPECT_EQ(readFileBytes("link"), "new");
  EXPECT_EQ(namesIn("folder"), (std::vector<std::string>{"target"}));
}

// A file that may not be written is refused with the failure of its open (root may write any
// file, so this holds only for other users).
TEST(StagedFiles, BeginRefusesAFileThatMayNotBeWritten) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root may write any file (the whole-program test runs as another user)";
  const ScratchDirectory scratch;
  writeFileBytes("kept", "old");
  fs::permissions("kept", fs::perms::owner_read);
  StagedFile staged;
  EXPECT_EQ(staged.begin("kept"), EACCES);
  EXPECT_FALSE(staged.staged());
  EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"kept"}));
}

// The process that is interrupted: threads stage and commit complete files without end, and a
// termination request is sent to one of them once each has committed a file.
[[noreturn]] void stageUntilInterrupted(const std::string& complete) {
  os::installInterruptCleanup();
  constexpr int Threads = 6;
  std::atomic<int> committed{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([t, &complete, &committed] {
      for (bool first = true;; first = false) {
        StagedFile staged;
        if (staged.create(numbered("f", t)) != 0) continue;
        {
          std::ofstream file(staged.stagedName(), std::ios::binary);
          for (std::size_t at = 0; at < complete.size(); at += 512) {
            file.write(complete.data() + at, 512);
            file.flush();
          }
        }
        if (staged.commit() == 0 && first) committed.fetch_add(1);
      }
    });
  }
  while (committed.load() < Threads) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  pthread_kill(workers[2].native_handle(), SIGTERM);
  for (;;) pause();
}

TEST(StagedFilesDeathTest, AnInterruptionOnAnyThreadRemovesEveryStagedFile) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const ScratchDirectory scratch;
  std::string complete;
  for (int k = 0; complete.size() < 64 * 1024; ++k) complete += "line " + std::to_string(k) + "\n";
  complete.resize(64 * 1024);
  EXPECT_EXIT(stageUntilInterrupted(complete), testing::KilledBySignal(SIGTERM), "");
  const std::vector<std::string> names = namesIn(scratch.path());
  EXPECT_EQ(names, (std::vector<std::string>{"f0", "f1", "f2", "f3", "f4", "f5"}));
  for (const std::string& name : names) {
    EXPECT_TRUE(readFileBytes(name) == complete) << name << " is not the whole file";
  }
}

}  // namespace
}  // namespace ringfold
