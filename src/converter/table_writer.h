#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decadal/decadal_table.h"
#include "textio/record_sink.h"

namespace ringfold {

// How a decadal file read back is written as a column table.
struct TableLayout {
  float padValue = -99.999f;
  std::string padText = "-99.999";  // padCellText(padValue)
  bool crlf = false;                // lines ended by CR LF instead of LF
};

// The text of the pad in a blank cell: the shortest plain decimal that the column file reader
// reads back as exactly `pad`.
std::string padCellText(float pad);

// A table title for an identifier: the identifier itself, or quoted (with ' and its quotes
// doubled) when it holds a character that would end or split an unquoted title.
std::string tableTitle(std::string_view identifier);

// The title of the column of sample depths of a chronology.
std::string depthTitle(std::string_view identifier);

// The check of the pad against the values before anything is written: empty when the pad can
// stand in the blank cells, else the refusal's text for the first value or depth (in column and
// year order) that is written as the pad's text, since the converter would read that cell as blank.
std::string padConflict(const DecadalTable& table, const TableLayout& layout);

// The check of the identifiers before anything is written: empty when each can stand as its
// column's title, else the refusal's text for the first (in file order) that holds an invisible
// character, which the column file reader would refuse in the title.
std::string identifierConflict(const DecadalTable& table);

// Writes the table: the title line (Year, then a title per column, each chronology whose depths
// are not all 1 followed by its depth column), then one row for every year from the earliest to
// the latest value of all columns, tab-delimited, the pad in every blank cell. Values in
// millimetres with three decimals (two for hundredths), index values with three decimals,
// depths as integers. Rows go to `sink` in blocks as bytes of their own; nothing is allocated
// per row.
void writeColumnTable(const DecadalTable& table, const TableLayout& layout, RecordSink& sink);

}  // namespace ringfold
