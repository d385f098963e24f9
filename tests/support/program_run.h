#pragma once

// Runs the built ringfold program as a separate process, for end-to-end tests of its command
// line.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ringfold::testsupport {

struct ProgramRun {
  int status = 0;  // the exit status as the shell sees it; 1000 + n after signal n
  std::string out;
  std::string err;
};

// Runs ringfold with `args` (without the program name) in `directory`, standard input from
// `input`, and waits for its end.
ProgramRun runRingfold(const std::filesystem::path& directory, const std::vector<std::string>& args,
                       const std::string& input = {});

// Starts ringfold with `args` in `directory`, standard input empty, standard output and error
// into the given files; returns its process id.
pid_t startRingfold(const std::filesystem::path& directory, const std::vector<std::string>& args,
                    const std::filesystem::path& out, const std::filesystem::path& err);
// Starts ringfold with `args` in `directory`, standard input and output on /dev/null and
// standard error on the open descriptor `errorFd` (a terminal, say).
pid_t startRingfoldWithErrorsOn(const std::filesystem::path& directory,
                                const std::vector<std::string>& args, int errorFd);
// Waits for a started process; the status as runRingfold gives it.
int waitForEnd(pid_t pid);

}  // namespace ringfold::testsupport
