#pragma once

#include <cstdint>

#include "textio/record_reader.h"

namespace ringfold {

// The number of titles on the title line (the first line that holds a value), counted by the
// same scan that reads and checks the title line: a quoted title is one title, r*title counts
// r, a slash ends the line. 0 for a source without such a line. Where the first title is empty
// or blank the count is 1: the table is refused for that title whatever its count.
std::int64_t countTitles(RecordReader& lines);

}  // namespace ringfold
