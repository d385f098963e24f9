#pragma once

#include <cstdint>

// The converter as the page in the browser calls it (built to WebAssembly): the command line's
// own run, on the tables that the page has put in the in-memory file system, and a look at a
// table before it is converted. Plain C functions, so that the page's script can call them by
// name; the texts and numbers of the last call are kept until the next one.
extern "C" {

// Runs the command line with `argc` arguments `argv` (the program's name first) on one thread:
// the exit status (0, 1, 2, or -1 after a failure of input or output), its error stream kept
// as the report.
int ringfold_page_convert(int argc, const char* const* argv);

// Reads the table that the command line `argv` names with the options it gives (--pad,
// --columns, and -f crn --depth, which leave the depth columns out of the series), as a
// conversion reads it, and writes nothing. 0 when the table was read, 1 when
// it was refused, 2 for a usage error (its message kept as the report), -1 when it could not be
// read. The titles are kept as far as they were read.
int ringfold_page_inspect(int argc, const char* const* argv);

// The report of the last call: its bytes and how many.
const char* ringfold_page_report();
std::int32_t ringfold_page_report_size();

// What the last inspection found: the columns (the year column included), their titles (the
// year column's at 0; 8 bytes each, blank-filled), whether any value is below zero, and every
// value column that holds a value with the first and last year it covers.
std::int32_t ringfold_page_columns();
const char* ringfold_page_title(std::int32_t column);
std::int32_t ringfold_page_negative_values();
std::int32_t ringfold_page_series_count();
std::int32_t ringfold_page_series_column(std::int32_t series);
std::int32_t ringfold_page_series_first_year(std::int32_t series);
std::int32_t ringfold_page_series_last_year(std::int32_t series);
}
