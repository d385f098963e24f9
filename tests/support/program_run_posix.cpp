/*
 * Starts the ringfold binary with redirected streams and a chosen thread setting, and waits for
 * its end. The caller pairs each start with one wait, which also releases the ended child.
 */
#include "support/program_run_posix.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

#include "support/child_environment.h"

namespace ringfold::testsupport {

namespace fs = std::filesystem;

pid_t spawnIn(const fs::path& directory, const std::vector<std::string>& args,
              const fs::path& input, const fs::path& out, const fs::path& err, int errorFd,
              const std::string& threads) {
  // Both are declared at function level so that they outlive the spawn, which reads the
  // environment through raw pointers.
  std::string setting;
  std::vector<char*> environment = environmentWithThreads(threads, setting);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errorFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<std::string> argv0{"ringfold"};
  argv0.insert(argv0.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argv0.size() + 1);
  // The pointers lead into `argv0`, which must not change any more; the list has to end with a
  // null pointer.
  for (std::string& arg : argv0) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const fs::path previous = fs::current_path();
  // The child takes over this directory, so it is set just for the spawn and restored before the
  // result is checked.
  fs::current_path(directory);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, RINGFOLD_BINARY, &actions, nullptr, argv.data(), environment.data());
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " RINGFOLD_BINARY);
  return pid;
}

// An exit gives 0 to 255 and signal 15 gives 1015, so the two cannot be confused.
int waitForEnd(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

}  // namespace ringfold::testsupport
