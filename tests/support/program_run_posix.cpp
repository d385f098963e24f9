/*
 * Starts programs as child processes with their streams tied to files, a pipe or a descriptor, and
 * turns their wait status into one number. Children start in two ways: through posix_spawnp, for a
 * program of the caller's choice, or through fork and execve, which can also change the user.
 * Whole runs take the second way, pass their input and output through files in a folder of their
 * own, and read the output only once the child has ended. A child's status can be collected once,
 * by waitForEnd or by endedYet.
 */
#include "support/program_run_posix.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/child_environment.h"
#include "support/file_bytes.h"

namespace ringfold::testsupport {

namespace fs = std::filesystem;

namespace {

// An exit status lies between 0 and 255, so it never meets the signal range: exit(3) gives 3, an
// end by signal 11 gives 1011.
int statusOf(int waited) {
  return WIFEXITED(waited) ? WEXITSTATUS(waited) : 1000 + WTERMSIG(waited);
}

// The program as another user can start it: the build folder may lie where only its owner may
// enter (a clone in root's home), so the binary is copied once into the temporary folder, open
// to every user, and removed when the tests end.
class ProgramForOtherUsers {
 public:
  ProgramForOtherUsers()
      : path_(fs::temp_directory_path() / ("ringfold-for-others-" + std::to_string(getpid()))) {
    // The process id in the name keeps test processes running at once apart; a file left under the
    // same name is replaced.
    fs::copy_file(RINGFOLD_BINARY, path_, fs::copy_options::overwrite_existing);
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
  ~ProgramForOtherUsers() {
    std::error_code ignored;
    // With an error code the call reports a failed removal instead of throwing, which in a
    // destructor would end the program.
    fs::remove(path_, ignored);
  }
  ProgramForOtherUsers(const ProgramForOtherUsers&) = delete;
  ProgramForOtherUsers& operator=(const ProgramForOtherUsers&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// User 0 stands for no change of user and gets the build's own binary. The first call with another
// user makes the copy, and later calls share it until the static object is destroyed at the exit
// of the test process.
const std::string& programFor(uid_t user) {
  static const std::string own = RINGFOLD_BINARY;
  if (user == 0) return own;
  static const ProgramForOtherUsers copy;
  static const std::string other = copy.path().string();
  return other;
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
    // These actions run in the child in the order they are added. The child must also close its
    // writing end: while it held one, it would never see the end of its own input.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  }
  // The child opens these files after it has inherited the working directory set below, so
  // relative names are resolved in `directory`. In spawnAsIn they are opened before chdir and
  // resolved where the caller stands.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errorFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // The argument list wants pointers to writable characters, so the strings are copied; the copies
  // must stay unchanged until the spawn call returns.
  std::vector<std::string> arguments = argv;
  std::vector<char*> pointers;
  pointers.reserve(arguments.size() + 1);
  for (std::string& arg : arguments) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const fs::path previous = fs::current_path();
  // The child inherits the working directory of this process, so it is changed for the spawn alone
  // and put back before a failed start is reported.
  fs::current_path(directory);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, program.c_str(), &actions, nullptr, pointers.data(), environment.data());
  fs::current_path(previous);
  posix_spawn_file_actions_destroy(&actions);
  if (inputPipe != nullptr) {
    // The child has its own copy of the reading end. With this one closed, a write after the
    // child's end fails instead of filling a pipe nobody reads. After a failed start the caller
    // gets no descriptor, so the writing end is closed here too.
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
  // A signal handler can interrupt waitpid, which then returns -1; the wait is repeated.
  while (waitpid(pid, &status, 0) < 0) {
  }
  return statusOf(status);
}

std::optional<int> endedYet(pid_t pid) {
  int status = 0;
  // WNOHANG makes waitpid return 0 while the child runs; an error gives no value either. Once a
  // status comes back the child is collected, and waitForEnd must not be called for it.
  if (waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  return statusOf(status);
}

pid_t spawnAsIn(const fs::path& directory, const std::vector<std::string>& args,
                const fs::path& input, const fs::path& out, const fs::path& err,
                const std::string& extraVariable, uid_t user) {
  // Everything the child uses is made before the fork: between fork and exec it may only call
  // what is safe there.
  std::string setting;
  std::vector<char*> environment = environmentWithThreads({}, setting);
  std::string extra = extraVariable;
  // The list ends with the null pointer execve needs, so the extra variable goes in just before
  // it.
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
  const std::string& program = programFor(user);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start " RINGFOLD_BINARY);
  if (pid == 0) {
    const int inFd = open(in.c_str(), O_RDONLY);
    const int outFd = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 ||
        dup2(errFd, 2) < 0 || chdir(place.c_str()) != 0) {
      // _exit skips the static destructors inherited from the test process; exit would run them in
      // the child and could remove the copied program the parent still uses.
      _exit(127);
    }
    // The order matters: once setuid has given up root's rights, the process may no longer change
    // its groups.
    if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) {
      _exit(CannotChangeUser);
    }
    // execve returns only when it fails, so the line after it is reached only then.
    execve(program.c_str(), argv.data(), environment.data());
    _exit(127);
  }
  return pid;
}

WholeRun runProgramIn(const fs::path& directory, const std::vector<std::string>& args,
                      const std::string& input, const std::string& extraVariable, uid_t user) {
  // The counter separates the runs of one process and the process id separates processes: the
  // second run of process 4711 uses ringfold-run-4711-2.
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
