#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "converter/run_settings.h"

namespace ringfold {

// What the command line asks for: the answers that the dialogue would be given, and what to do
// with every table.
struct CommandLineOptions {
  OutputKind outputKind = OutputKind::Increment;
  float padValue = 0.0f;
  std::optional<std::int32_t> columnCount;  // none: counted on each table's title line
  float scalingFactor = 1.0f;
  bool shift = false;
  std::optional<std::string> output;  // "-" for standard output
  bool check = false;
  bool quiet = false;
  int jobs = 1;  // tables converted at the same time
  std::vector<std::string> tables;
};

// The options to run, or the exit status of a command line that ends here: after --help or
// --version (0, the text on `out`) or a usage error (2, the message and the usage line on `err`).
struct ParsedCommandLine {
  std::optional<CommandLineOptions> options;
  int exitStatus = 0;
};

inline constexpr int UsageErrorStatus = 2;
inline constexpr int MaxJobs = 64;

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err);

}  // namespace ringfold
