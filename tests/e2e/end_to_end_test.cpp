// Runs the built ringfold program once per case folder under tests/e2e/cases and compares its
// console output, error stream, exit status and the files left in its working directory with
// the expected bytes of the folder, byte for byte; once as it is, and once more with the rows read
// on threads even for the cases' small files, which must change nothing.
//
// The same cases check another build of the program: RINGFOLD_E2E_PROGRAM names the program to
// run instead of this build's, RINGFOLD_E2E_LAUNCHER a program that starts it (wine for
// ringfold.exe), and RINGFOLD_E2E_SYSTEM=windows adds the cases of tests/e2e/windows-cases,
// whose bytes only Windows gives (its own names and failure codes).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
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

#include "support/child_environment.h"

namespace fs = std::filesystem;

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
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs `program` in `directory`, RINGFOLD_THREADS set to `threads` unless that is empty. With
// `hangupAfter` set, the input comes through a pipe that
// stays open after the bytes of `input`, and the process gets SIGHUP once its standard output
// holds that many bytes (as a user who closes the console window while the program waits).
int runIn(const fs::path& directory, const std::string& program, const fs::path& input,
          const fs::path& output, const fs::path& errors, const std::vector<std::string>& args,
          std::optional<std::uintmax_t> hangupAfter = std::nullopt,
          const std::string& threads = {}) {
  std::string setting;
  std::vector<char*> environment = ringfold::testsupport::environmentWithThreads(threads, setting);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeEnds[2] = {-1, -1};
  if (hangupAfter) {
    if (pipe(pipeEnds) != 0) return -1000;
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const fs::path previous = fs::current_path();
  fs::current_path(directory);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environment.data());
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (hangupAfter) close(pipeEnds[0]);
  if (spawned != 0) {
    if (hangupAfter) close(pipeEnds[1]);
    return -1000;
  }
  int status = 0;
  if (hangupAfter) {
    const std::string typed = readBytes(input);
    if (write(pipeEnds[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
      kill(pid, SIGKILL);
    }
    // Waits for the output the case expects before the signal, or for the process to end.
    for (int tries = 0; tries < 2000; ++tries) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        close(pipeEnds[1]);
        return shellStatus(status);
      }
      std::error_code ignored;
      if (fs::file_size(output, ignored) >= *hangupAfter) break;
      usleep(10000);
    }
    kill(pid, SIGHUP);
    close(pipeEnds[1]);
  }
  waitpid(pid, &status, 0);
  return shellStatus(status);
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
  const fs::path scratch = fs::temp_directory_path() / ("ringfold-e2e-" + std::to_string(getpid()) +
                                                        "-" + folder.filename().string() + threads);
  fs::remove_all(scratch);
  const fs::path work = scratch / "work";
  fs::create_directories(work);
  if (fs::exists(folder / "files")) {
    fs::copy(folder / "files", work, fs::copy_options::recursive);
  }
  if (fs::exists(folder / "setup.sh")) {
    ASSERT_EQ(runIn(work, "/bin/bash", "/dev/null", scratch / "setup.out", scratch / "setup.err",
                    {"bash", (folder / "setup.sh").string()}),
              0)
        << readBytes(scratch / "setup.err");
  }

  std::optional<std::uintmax_t> hangupAfter;
  if (fs::exists(folder / "hangup")) hangupAfter = fs::file_size(folder / "expected" / "stdout");
  const std::vector<std::string> command = programCommand();
  const int status = runIn(work, command.front(), folder / "answers", scratch / "stdout",
                           scratch / "stderr", command, hangupAfter, threads);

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
  fs::remove_all(scratch);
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
