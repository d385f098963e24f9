#pragma once

// The one runner of the ringfold program as a process, for the whole-program tests (POSIX).

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ringfold::testsupport {

// Starts ringfold with `args` in `directory`: standard input from `input`, standard output to
// `out`, standard error to `err` unless `errorFd` is an open descriptor for it. RINGFOLD_THREADS
// is set to `threads` unless that is empty.
pid_t spawnIn(const std::filesystem::path& directory, const std::vector<std::string>& args,
              const std::filesystem::path& input, const std::filesystem::path& out,
              const std::filesystem::path& err, int errorFd = -1, const std::string& threads = {});

// Waits for a started process; its exit status as the shell sees it, 1000 + n after signal n.
int waitForEnd(pid_t pid);

}  // namespace ringfold::testsupport
