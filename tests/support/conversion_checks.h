#pragma once

// The check of one whole conversion of the dialogue against what the rules make of its table:
// the refusal that the table must give, or the series that its decadal file must hold.

#include <optional>
#include <string>
#include <vector>

#include "support/decadal_file_reader.h"

namespace ringfold::testsupport {

// The refusal line that a table must give: the console ends with one line that begins with
// `start` and ends with `end` (" *** column T, year Y: " and " does not fit ... ***", say).
struct ExpectedRefusal {
  std::string start;
  std::string end;
};

// Converts the column file `columnFile`, named `fileName`, with `answers` as the whole console
// input, in a scratch directory of its own, and checks the run: with `refusal`, the exit status 1,
// the console ending in that refusal line and an empty decadal file; without, the exit status 0,
// nothing on the error stream and a well-formed decadal file of `kind` without a scaled-values
// line that holds exactly the `expected` series. Returns the series read back (none after a
// refusal or a failure).
std::vector<DecadalSeries> expectConversion(const std::string& fileName,
                                            const std::string& columnFile,
                                            const std::string& answers, DecadalKind kind,
                                            const std::optional<ExpectedRefusal>& refusal,
                                            const std::vector<DecadalSeries>& expected);

}  // namespace ringfold::testsupport
