/*
 * Starts the ringfold binary as a child process with its standard streams redirected, and turns
 * its end into one status number. The start functions return at once and leave the wait to the
 * caller, while the run function feeds the input through a file, waits, and collects both outputs.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/in_process_run.h"

extern char** environ;

namespace ringfold::testsupport {

namespace fs = std::filesystem;

namespace {

// `err` names the file of standard error, unless `errorFd` is an open descriptor for it.
pid_t spawnIn(const fs::path& directory, const std::vector<std::string>& args,
              const fs::path& input, const fs::path& out, const fs::path& err, int errorFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errorFd >= 0) {
    // The child gets a duplicate of the descriptor; the caller's own stays open.
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // These strings own the bytes that `argv` points into, so they must stay unchanged until the
  // spawn.
  std::vector<std::string> argv0{"ringfold"};
  argv0.insert(argv0.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argv0.size() + 1);
  for (std::string& arg : argv0) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const fs::path previous = fs::current_path();
  // The child inherits the working directory, and relative stream paths are opened there. The
  // change holds for the whole test process, so no other thread may depend on the directory
  // meanwhile.
  fs::current_path(directory);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, RINGFOLD_BINARY, &actions, nullptr, argv.data(), environ);
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number. The check comes after the clean-up, so a failed start
  // still restores the directory.
  if (spawned != 0) throw std::runtime_error("cannot start " RINGFOLD_BINARY);
  return pid;
}

}  // namespace

// Repeats the wait when a signal interrupts it; `pid` must be a child not yet waited for. Exit
// statuses end at 255, so 1009 can only mean signal 9.
int waitForEnd(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

pid_t startRingfold(const fs::path& directory, const std::vector<std::string>& args,
                    const fs::path& out, const fs::path& err) {
  return spawnIn(directory, args, "/dev/null", out, err);
}

pid_t startRingfoldWithErrorsOn(const fs::path& directory, const std::vector<std::string>& args,
                                int errorFd) {
  return spawnIn(directory, args, "/dev/null", "/dev/null", {}, errorFd);
}

ProgramRun runRingfold(const fs::path& directory, const std::vector<std::string>& args,
                       const std::string& input) {
  static int runs = 0;
  // Process id and counter give each call its own directory, also when several test programs run
  // at once.
  const fs::path streams =
      fs::temp_directory_path() /
      ("ringfold-streams-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
  fs::create_directories(streams);
  writeFileBytes(streams / "in", input);
  ProgramRun run;
  run.status =
      waitForEnd(spawnIn(directory, args, streams / "in", streams / "out", streams / "err"));
  run.out = readFileBytes(streams / "out");
  run.err = readFileBytes(streams / "err");
  fs::remove_all(streams);
  return run;
}

}  // namespace ringfold::testsupport
