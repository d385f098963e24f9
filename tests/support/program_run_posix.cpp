#include "support/program_run_posix.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/child_environment.h"
#include "support/in_process_run.h"

namespace ringfold::testsupport {

namespace fs = std::filesystem;

pid_t spawnIn(const fs::path& directory, const std::vector<std::string>& args,
              const fs::path& input, const fs::path& out, const fs::path& err, int errorFd,
              const std::string& threads) {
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
  for (std::string& arg : argv0) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const fs::path previous = fs::current_path();
  fs::current_path(directory);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, RINGFOLD_BINARY, &actions, nullptr, argv.data(), environment.data());
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " RINGFOLD_BINARY);
  return pid;
}

int waitForEnd(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

pid_t spawnAsIn(const fs::path& directory, const std::vector<std::string>& args,
                const fs::path& input, const fs::path& out, const fs::path& err,
                const std::string& extraVariable, uid_t user) {
  // Everything the child uses is made before the fork: between fork and exec it may only call
  // what is safe there.
  std::string setting;
  std::vector<char*> environment = environmentWithThreads({}, setting);
  std::string extra = extraVariable;
  if (!extra.empty()) environment.insert(environment.end() - 1, extra.data());
  std::vector<std::string> argv0{"ringfold"};
  argv0.insert(argv0.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(argv0.size() + 1);
  for (std::string& arg : argv0) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string place = directory.string();
  const std::string in = input.string();
  const std::string outName = out.string();
  const std::string errName = err.string();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " RINGFOLD_BINARY);
  if (pid == 0) {
    const int inFd = open(in.c_str(), O_RDONLY);
    const int outFd = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 ||
        dup2(errFd, 2) < 0 || chdir(place.c_str()) != 0) {
      _exit(127);
    }
    if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) {
      _exit(CannotChangeUser);
    }
    execve(RINGFOLD_BINARY, argv.data(), environment.data());
    _exit(127);
  }
  return pid;
}

WholeRun runProgramIn(const fs::path& directory, const std::vector<std::string>& args,
                      const std::string& input, const std::string& extraVariable, uid_t user) {
  static int runs = 0;
  const fs::path streams = fs::temp_directory_path() / ("ringfold-run-" + std::to_string(getpid()) +
                                                        "-" + std::to_string(++runs));
  fs::create_directories(streams);
  writeFileBytes(streams / "in", input);
  WholeRun run;
  run.status = waitForEnd(spawnAsIn(directory, args, streams / "in", streams / "out",
                                    streams / "err", extraVariable, user));
  run.out = readFileBytes(streams / "out");
  run.err = readFileBytes(streams / "err");
  fs::remove_all(streams);
  return run;
}

}  // namespace ringfold::testsupport
