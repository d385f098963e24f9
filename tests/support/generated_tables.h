#pragma once

// Column tables generated from a seed, each with its answers, that pass every check of the
// reader but one (pad cells inside increment series, see InnerPads): one row per line, one value
// per column, distinct short titles, years that step by one, values that fit their records. They
// vary what a table may vary: separators (tabs, blanks, single commas), line ends, blank lines,
// quoted titles, repeat forms, pad cells around and inside the series, negative values and years,
// both formats, a scaling factor and both answers to the negative-values question.

#include <cstdint>
#include <string>
#include <vector>

namespace ringfold::testsupport {

struct GeneratedTable {
  std::string columnFile;
  std::string answers;  // the whole console input, the column file named "site.txt"
  // Empty for a table that converts; for an increment table with a pad cell between a column's
  // first and last value, the console line of that refusal (first such cell in column and year
  // order), without its leading blank and line end.
  std::string expectedRefusal;
};

// Kept: a tenth of the cells inside an increment series are pad cells, which the reader refuses
// (the tables the unchanged-bytes pins were recorded from). Filled: none, so that every table
// converts.
enum class InnerPads { Kept, Filled };

GeneratedTable generateTable(std::uint32_t seed, InnerPads innerPads = InnerPads::Kept);

}  // namespace ringfold::testsupport
