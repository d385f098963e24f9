#pragma once

#include <optional>
#include <string_view>

#include "converter/column_table.h"
#include "textio/io_session.h"

namespace ringfold {

// The identifier ID whose sample depths a column titled ID.n gives (the title without its
// trailing blanks); nothing for any other title.
std::optional<std::string_view> depthTarget(std::string_view title);

// After the title line: marks every column titled ID.n among the first `valueColumns` as a
// depth column.
void markDepthColumns(ColumnTable& table, int valueColumns);

// Pairs every depth column with the value column whose 6-character identifier (as its index
// records write it from the year -999 on) is its ID. A depth column without such a value column,
// and a second depth column for one value column, end the run with their refusal.
void pairDepthColumns(IoSession& io, ColumnTable& table, int valueColumns);

// After the rows: beside every value of a column with depths, its depth must be a whole number
// from 1 to 999, and beside every pad cell the pad value; the first cell in file order that is
// neither ends the run, naming its line and column. Then the smallest value of the table is that
// of the value columns alone.
void checkDepthCells(IoSession& io, ColumnTable& table, int valueColumns, float pad);

}  // namespace ringfold
