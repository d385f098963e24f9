#pragma once

#include <cstdint>
#include <string>

#include "textio/record_reader.h"

namespace ringfold {

// The number of titles on the title line (the first line that holds a value), counted by the
// same scan that reads and checks the title line: a quoted title is one title, r*title counts
// r, a slash ends the line. 0 for a source without such a line. Where the first title is empty
// or blank the count is 1: the table is refused for that title whatever its count.
std::int64_t countTitles(RecordReader& lines);

// The titles on the title line of the table file `name`, read apart from the conversion's own
// channel: the table is read once for them and once more by the conversion, which only a regular
// file allows. Beyond the limit of columns every count is MaxColumns + 1, refused alike. A file
// that cannot be read ends the run with the fatal report of the column file.
std::int32_t countTableTitles(const std::string& name);

}  // namespace ringfold
