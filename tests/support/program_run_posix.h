#pragma once

// The one runner of programs as processes, for the whole-program tests (POSIX): ringfold itself,
// another build of it through a launcher, or the shell of a case's set-up.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ringfold::testsupport {

// Starts `program` (searched on the PATH when its name has no slash) with the arguments `argv`
// (argv[0] first) in `directory`: standard input from `input`, or, when `inputPipe` is given,
// from a pipe whose writing end is stored there for the caller to write and close; standard
// output to `out`; standard error to `err` unless `errorFd` is an open descriptor for it.
// RINGFOLD_THREADS is set to `threads` unless that is empty. Throws when the program cannot be
// started.
pid_t spawnProgramIn(const std::filesystem::path& directory, const std::string& program,
                     const std::vector<std::string>& argv, const std::filesystem::path& input,
                     const std::filesystem::path& out, const std::filesystem::path& err,
                     int errorFd = -1, const std::string& threads = {}, int* inputPipe = nullptr);

// Starts this build's ringfold with `args` in `directory`, as spawnProgramIn does.
pid_t spawnIn(const std::filesystem::path& directory, const std::vector<std::string>& args,
              const std::filesystem::path& input, const std::filesystem::path& out,
              const std::filesystem::path& err, int errorFd = -1, const std::string& threads = {});

// Waits for a started process; its exit status as the shell sees it, 1000 + n after signal n.
int waitForEnd(pid_t pid);

// The same without waiting: no value while the process runs.
std::optional<int> endedYet(pid_t pid);

// The exit status with which a program started as another user ends when this process cannot
// make it that user.
inline constexpr int CannotChangeUser = 126;

// As spawnIn, with the variable `extraVariable` ("NAME=VALUE") added to the environment unless
// it is empty, and run as the user `user` (its group the same number, no other groups) unless
// that is 0; the streams are opened before the user changes.
pid_t spawnAsIn(const std::filesystem::path& directory, const std::vector<std::string>& args,
                const std::filesystem::path& input, const std::filesystem::path& out,
                const std::filesystem::path& err, const std::string& extraVariable, uid_t user);

// A whole run: the exit status as the shell sees it and the bytes of both output streams.
struct WholeRun {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs ringfold as spawnAsIn starts it, `input` on its standard input, and waits for its end.
WholeRun runProgramIn(const std::filesystem::path& directory, const std::vector<std::string>& args,
                      const std::string& input, const std::string& extraVariable = {},
                      uid_t user = 0);

}  // namespace ringfold::testsupport
