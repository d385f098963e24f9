#include "support/program_run_posix.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/child_environment.h"

namespace ringfold::testsupport {

namespace fs = std::filesystem;

namespace {

int statusOf(int waited) {
  return WIFEXITED(waited) ? WEXITSTATUS(waited) : 1000 + WTERMSIG(waited);
}

}  // namespace

pid_t spawnProgramIn(const fs::path& directory, const std::string& program,
                     const std::vector<std::string>& argv, const fs::path& input,
                     const fs::path& out, const fs::path& err, int errorFd,
                     const std::string& threads, int* inputPipe) {
  std::string setting;
  std::vector<char*> environment = environmentWithThreads(threads, setting);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeEnds[2] = {-1, -1};
  if (inputPipe != nullptr) {
    if (pipe(pipeEnds) != 0) throw std::runtime_error("cannot make a pipe for " + program);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errorFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<std::string> arguments = argv;
  std::vector<char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (std::string& arg : arguments) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const fs::path previous = fs::current_path();
  fs::current_path(directory);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, program.c_str(), &actions, nullptr, pointers.data(), environment.data());
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (inputPipe != nullptr) {
    close(pipeEnds[0]);
    if (spawned != 0) close(pipeEnds[1]);
  }
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  if (inputPipe != nullptr) *inputPipe = pipeEnds[1];
  return pid;
}

pid_t spawnIn(const fs::path& directory, const std::vector<std::string>& args,
              const fs::path& input, const fs::path& out, const fs::path& err, int errorFd,
              const std::string& threads) {
  std::vector<std::string> argv{"ringfold"};
  argv.insert(argv.end(), args.begin(), args.end());
  return spawnProgramIn(directory, RINGFOLD_BINARY, argv, input, out, err, errorFd, threads);
}

int waitForEnd(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return statusOf(status);
}

std::optional<int> endedYet(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  return statusOf(status);
}

}  // namespace ringfold::testsupport
