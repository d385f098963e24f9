#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "decadal/decadal_table.h"
#include "textio/record_reader.h"

namespace ringfold {

// What reading a decadal file found beside its series.
struct DecadalReadResult {
  // Empty when the file was read; otherwise the refusal's text, naming the line and columns at
  // fault, and the table is not to be used.
  std::string refusal;
  // The amount of the line " Scaled values +" (the first line, or the one after the site
  // header), without its blanks, or empty.
  std::string scaledAmount;
  // The three lines of a site header passed over (each as read, without its line end).
  bool hasHeader = false;
  std::array<std::string, 3> headerLines;
  // A last increment series without its stop value, accepted: its column, or -1.
  int unendedColumn = -1;
  // Identifiers read in two segments or more, joined into one column each.
  int joinedColumns = 0;
};

// Reads the decadal file that `records` gives into `table` (cleared first): increment records
// in thousandths or hundredths (told apart per series by its stop value), or index records with
// their sample depths, in any of the record variants, with lines ended by CR, LF or CR LF.
// Passes over a three-line site header and a " Scaled values +" line (first, or after the
// header). Every record must
// continue its series or start one; the first fault ends the reading with its refusal.
DecadalReadResult readDecadalFile(RecordReader& records, DecadalTable& table);

}  // namespace ringfold
