#pragma once

#include <cstdint>

#include "textio/record_reader.h"

namespace ringfold {

// The number of titles on the title line (the first line that holds anything but blanks), as
// the free-form read of the title line takes them: blanks, tabs and one comma separate; a
// quoted title is one title, its blanks and line ends included; a comma with nothing before it
// is an empty title; r*title counts r; a slash ends the line. 0 for a source without such a
// line. Counts beyond MaxColumns + 1 are held there, since no table takes them.
std::int32_t countTitles(RecordReader& lines);

}  // namespace ringfold
