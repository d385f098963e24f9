// Runs the built ringfold program once per case folder under tests/e2e/cases and compares its
// console output, error stream, exit status and the files left in its working directory with
// the expected bytes of the folder, byte for byte; once as it is, and once more with the rows read
// on threads even for the cases' small files, which must change nothing.
//
// The same cases check another build of the program: RINGFOLD_E2E_PROGRAM names the program to
// run instead of this build's, RINGFOLD_E2E_LAUNCHER a program that starts it (wine for
// ringfold.exe), and RINGFOLD_E2E_SYSTEM=windows adds the cases of tests/e2e/windows-cases,
// whose bytes only Windows gives (its own names and failure codes).

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/program_run_posix.h"
#include "support/scratch_directory.h"

namespace fs = std::filesystem;

using ringfold::testsupport::endedYet;
using ringfold::testsupport::spawnProgramIn;
using ringfold::testsupport::TemporaryDirectory;
using ringfold::testsupport::waitForEnd;

namespace {

const fs::path E2eDirectory = fs::path(RINGFOLD_SOURCE_DIR) / "tests" / "e2e";

std::string environmentOr(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : otherwise;
}

bool forWindows() {
  return environmentOr("RINGFOLD_E2E_SYSTEM", "") == "windows";
}

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every regular file below `root`, by its path relative to it; links and directories are not
// files of the run's own.
std::map<std::string, std::string> regularFiles(const fs::path& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_symlink()) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) {
      files[fs::relative(it->path(), root).string()] = readBytes(it->path());
    }
  }
  return files;
}

// The exit status as the shell shows it: the process's own, or 128 plus the signal that ended it.
int shellStatus(int status) {
  return status >= 1000 ? 128 + (status - 1000) : status;
}

// Runs `command` (the program, then its arguments) in `directory`, RINGFOLD_THREADS set to
// `threads` unless that is empty. With `hangupAfter` set, the input comes through a pipe that
// stays open after the bytes of `input`, and the process gets SIGHUP once its standard output
// holds that many bytes (as a user who closes the console window while the program waits).
int runIn(const fs::path& directory, const std::vector<std::string>& command, const fs::path& input,
          const fs::path& output, const fs::path& errors,
          std::optional<std::uintmax_t> hangupAfter = std::nullopt,
          const std::string& threads = {}) {
  int typing = -1;
  const pid_t pid = spawnProgramIn(directory, command.front(), command, input, output, errors, -1,
                                   threads, hangupAfter ? &typing : nullptr);
  if (hangupAfter) {
    const std::string typed = readBytes(input);
    if (write(typing, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
      kill(pid, SIGKILL);
    }
    // Waits for the output the case expects before the signal, or for the process to end.
    for (int tries = 0; tries < 2000; ++tries) {
      if (const std::optional<int> ended = endedYet(pid)) {
        close(typing);
        return shellStatus(*ended);
      }
      std::error_code ignored;
      if (fs::file_size(output, ignored) >= *hangupAfter) break;
      usleep(10000);
    }
    kill(pid, SIGHUP);
    close(typing);
  }
  return shellStatus(waitForEnd(pid));
}

// The case folders, each as its path below tests/e2e ("cases/NAME").
std::vector<std::string> caseNames() {
  std::vector<std::string> names;
  std::vector<std::string> groups{"cases"};
  if (forWindows()) groups.emplace_back("windows-cases");
  for (const std::string& group : groups) {
    if (!fs::exists(E2eDirectory / group)) continue;
    for (const auto& entry : fs::directory_iterator(E2eDirectory / group)) {
      if (entry.is_directory()) names.push_back(group + "/" + entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The command that runs the program under test: the launcher (if any), then the program.
std::vector<std::string> programCommand() {
  std::vector<std::string> command;
  const std::string launcher = environmentOr("RINGFOLD_E2E_LAUNCHER", "");
  if (!launcher.empty()) command.push_back(launcher);
  command.push_back(environmentOr("RINGFOLD_E2E_PROGRAM", RINGFOLD_BINARY));
  return command;
}

// A text with its invisible bytes shown, for failure messages.
std::string visible(const std::string& bytes) {
  std::string shown = "[";
  for (unsigned char c : bytes) {
    if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n\n";
    } else if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown + "]";
}

class EndToEnd : public testing::TestWithParam<std::string> {};

// One run of the case `caseName` (its path below tests/e2e), RINGFOLD_THREADS set to `threads`
// unless that is empty.
void checkCase(const std::string& caseName, const std::string& threads) {
  const fs::path folder = E2eDirectory / caseName;
  const TemporaryDirectory directory("ringfold-e2e");
  const fs::path& scratch = directory.path();
  const fs::path work = scratch / "work";
  fs::create_directories(work);
  if (fs::exists(folder / "files")) {
    fs::copy(folder / "files", work, fs::copy_options::recursive);
  }
  if (fs::exists(folder / "setup.sh")) {
    ASSERT_EQ(runIn(work, {"/bin/bash", (folder / "setup.sh").string()}, "/dev/null",
                    scratch / "setup.out", scratch / "setup.err"),
              0)
        << readBytes(scratch / "setup.err");
  }

  std::optional<std::uintmax_t> hangupAfter;
  if (fs::exists(folder / "hangup")) hangupAfter = fs::file_size(folder / "expected" / "stdout");
  const std::vector<std::string> command = programCommand();
  const int status = runIn(work, command, folder / "answers", scratch / "stdout",
                           scratch / "stderr", hangupAfter, threads);

  EXPECT_EQ(std::to_string(status) + "\n", readBytes(folder / "expected" / "status"));
  const std::string stdoutBytes = readBytes(scratch / "stdout");
  const std::string expectedStdout = readBytes(folder / "expected" / "stdout");
  EXPECT_EQ(stdoutBytes, expectedStdout) << "got\n"
                                         << visible(stdoutBytes) << "\nexpected\n"
                                         << visible(expectedStdout);
  EXPECT_EQ(readBytes(scratch / "stderr"), readBytes(folder / "expected" / "stderr"));

  const auto files = regularFiles(work);
  const auto expectedFiles = regularFiles(folder / "expected" / "files");
  for (const auto& [name, bytes] : expectedFiles) {
    const auto found = files.find(name);
    if (found == files.end()) {
      ADD_FAILURE() << "missing file " << name;
    } else if (found->second != bytes) {
      ADD_FAILURE() << "file " << name << " differs: got\n"
                    << visible(found->second) << "\nexpected\n"
                    << visible(bytes);
    }
  }
  for (const auto& [name, bytes] : files) {
    if (!expectedFiles.contains(name)) ADD_FAILURE() << "unexpected file " << name;
  }
}

TEST_P(EndToEnd, MatchesExpectedBytes) {
  checkCase(GetParam(), {});
}

TEST_P(EndToEnd, MatchesExpectedBytesWithRowThreads) {
  checkCase(GetParam(), "3");
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           if (name.starts_with("cases/")) name.erase(0, 6);
                           std::replace(name.begin(), name.end(), '-', '_');
                           std::replace(name.begin(), name.end(), '/', '_');
                           return name;
                         });

}  // namespace
