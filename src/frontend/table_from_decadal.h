#pragma once

#include <ostream>
#include <string>

#include "frontend/command_line.h"
#include "frontend/table_report.h"

namespace ringfold {

// The channels of --to-table: the decadal file read, the table and the header file written.
inline constexpr int DecadalInputUnit = 14;
inline constexpr int TableOutputUnit = 15;
inline constexpr int HeaderOutputUnit = 16;

// The table that --to-table writes for a decadal file, unless --output names one.
std::string tableNameOf(const std::string& decadalName);

// Reads one decadal file back and writes its column table (or, with --check, only reads and
// checks it): staged beside its final name and renamed over it when complete, standard output
// for --output -. The header fields go to --header-out the same way. Returns the report.
TableReport tableFromDecadal(const CommandLineOptions& options, const std::string& decadal,
                             std::ostream& standardOutput);

}  // namespace ringfold
