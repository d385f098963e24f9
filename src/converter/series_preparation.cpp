/*
 * Runs the checks, the optional shift and the writing over one table that the shift changes in
 * place, so the order of the calls decides which values each of them sees.
 */
#include "converter/series_preparation.h"

#include "converter/series_checks.h"
#include "converter/series_output.h"
#include "converter/table_change.h"
#include "textio/record_layout.h"

namespace ringfold {

namespace {

constexpr LayoutStep ScaledValuesLine[] = {layout::blanks(1), layout::literal("Scaled values +"),
                                           layout::fixedField(10, 6)};

}  // namespace

ShiftResult prepareAndWriteSeries(IoSession& io, ColumnTable& table, const ColumnRanges& ranges,
                                  const RunSettings& settings, RecordSink& decadalFile,
                                  const ShiftQuestion& askToShift, int threads) {
  checkColumnYears(io, table, ranges);
  checkSeriesIdentifiers(io, table, ranges, settings.outputKind);

  ShiftResult shift;
  if (table.smallestValue < 0.0f) shift.shiftAnswer = askToShift(table.smallestValue);
  // Shared by the shift, the field check and the writing, so that all three agree on which cells
  // are blank.
  MissingCells missing(table, settings);
  TableChange change;
  if (shift.shiftAnswer) {
    change = shiftAboveZero(table, settings, missing);
    shift.shiftAmount = change.amount;
  }
  // Needs the finished change, since the shift and its rescale passes alter the digits that the
  // fields must hold.
  checkFieldsFit(io, table, ranges, settings, change, missing);

  if (shift.shiftAnswer) {
    writeLayout(decadalFile, ScaledValuesLine, {OutputValue::of(shift.shiftAmount)});
  }
  writeAllSeries(table, ranges, settings, missing, threads, decadalFile);
  return shift;
}

}  // namespace ringfold
