#include "converter/series_preparation.h"

#include <optional>

#include "converter/messages.h"
#include "converter/refusal.h"
#include "converter/series_checks.h"
#include "converter/series_output.h"
#include "converter/table_change.h"
#include "decadal/site_header_writer.h"
#include "textio/record_layout.h"

namespace ringfold {

namespace {

constexpr LayoutStep ScaledValuesLine[] = {layout::blanks(1), layout::literal("Scaled values +"),
                                           layout::fixedField(10, 6)};

// The first and the last year of all series; none when no column gives one.
std::optional<SiteHeaderYears> yearsOfSeries(const ColumnRanges& ranges) {
  std::optional<SiteHeaderYears> years;
  for (int j = 1; j <= ranges.valueColumns(); ++j) {
    const ColumnRange& range = ranges[j];
    if (!range.found) continue;
    if (!years) years = SiteHeaderYears{range.firstYear, range.lastYear};
    if (range.firstYear < years->first) years->first = range.firstYear;
    if (range.lastYear > years->last) years->last = range.lastYear;
  }
  return years;
}

}  // namespace

ShiftResult prepareAndWriteSeries(IoSession& io, ColumnTable& table, const ColumnRanges& ranges,
                                  const RunSettings& settings, RecordSink& decadalFile,
                                  const ShiftQuestion& askToShift, int threads) {
  checkColumnYears(io, table, ranges);
  checkSeriesIdentifiers(io, table, ranges, settings.outputKind);

  ShiftResult shift;
  if (table.smallestValue < 0.0f) shift.shiftAnswer = askToShift(table.smallestValue);
  MissingCells missing(table, settings);
  TableChange change;
  if (shift.shiftAnswer) {
    change = shiftAboveZero(table, settings, missing);
    shift.shiftAmount = change.amount;
  }
  checkFieldsFit(io, table, ranges, settings, change, missing);
  const std::optional<SiteHeaderYears> years = yearsOfSeries(ranges);
  if (settings.siteHeader && years && !lastYearFitsSiteHeader(years->last)) {
    refuse(io, lastYearDoesNotFitHeaderMessage(years->last));
  }

  if (settings.siteHeader) writeSiteHeader(decadalFile, *settings.siteHeader, years);
  if (shift.shiftAnswer) {
    writeLayout(decadalFile, ScaledValuesLine, {OutputValue::of(shift.shiftAmount)});
  }
  writeAllSeries(table, ranges, settings, missing, threads, decadalFile);
  return shift;
}

}  // namespace ringfold
