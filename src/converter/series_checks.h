#pragma once

#include "converter/column_ranges.h"
#include "converter/column_table.h"
#include "converter/run_settings.h"
#include "converter/table_change.h"
#include "textio/io_session.h"

namespace ringfold {

// The checks of the table before any series is written; each ends the run with the refusal of
// the first column that fails it.

// Every column that gives a series must hold, in every row of its range (pad rows included),
// the year of the row before plus one.
void checkColumnYears(IoSession& io, const ColumnTable& table, const ColumnRanges& ranges);

// No two series may be written under one identifier, as their records write it (narrowed for
// years below -999).
void checkSeriesIdentifiers(IoSession& io, const ColumnTable& table, const ColumnRanges& ranges,
                            OutputKind kind);

// Every field of every record holds its digits: the values after the change of the table and
// the factor, the pad values written inside increment series, and the years.
void checkFieldsFit(IoSession& io, const ColumnTable& table, const ColumnRanges& ranges,
                    const RunSettings& settings, const TableChange& change,
                    const MissingCells& missing);

}  // namespace ringfold
