#include "converter/series_preparation.h"

#include <cmath>
#include <memory>

#include "converter/constants.h"
#include "converter/dialogue.h"
#include "converter/refusal.h"
#include "decadal/scaled_integer.h"
#include "decadal/series_writer.h"
#include "textio/record_layout.h"
#include "textio/single_precision.h"

namespace ringfold {

namespace {

constexpr float Margin = 0.1f;         // added beyond the smallest value by the shift
constexpr float RescaleFactor = 0.1f;  // one rescale pass
constexpr double RescaleLimit = 9.0;

constexpr LayoutStep ScaledValuesLine[] = {layout::blanks(1), layout::literal("Scaled values +"),
                                           layout::fixedField(10, 6)};

// A result above the limit asks for one more rescale pass. An infinite value never does: no
// number of passes would bring it down.
bool exceedsLimit(double result) {
  return result > RescaleLimit && std::isfinite(result);
}

// Applies `change` to every value of the table that is not the pad value, in place; true when
// any result (in double precision, before rounding to single) exceeds the rescale limit.
template <class Change>
bool changeValues(ColumnTable& table, const RunSettings& settings, Change change) {
  bool exceeded = false;
  const float pad = settings.padValue;
  for (int i = 1; i <= table.rowCount; ++i) {
    const std::span<float> row = table.row(i);
    for (int j = 1; j < settings.columnCount; ++j) {
      float& v = row[static_cast<std::size_t>(j)];
      if (v == pad) continue;
      const double result = change(static_cast<double>(v));
      exceeded = exceeded || exceedsLimit(result);
      v = toSingle(result);
    }
  }
  return exceeded;
}

std::int32_t wrappingLength(std::int32_t firstYear, std::int32_t lastYear) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(lastYear) -
                                   static_cast<std::uint32_t>(firstYear) + 1u);
}

}  // namespace

ColumnRange findColumnRange(const ColumnTable& table, int column, float padValue) {
  ColumnRange range;
  int first = 0;
  int last = 0;
  if (table.valueRowsAsRead) {
    first = table.firstValueRow[static_cast<std::size_t>(column - 1)];
    last = table.lastValueRow[static_cast<std::size_t>(column - 1)];
    if (first == 0) return range;
  } else {
    first = 1;
    while (first <= table.rowCount && table.value(column, first) == padValue) ++first;
    if (first > table.rowCount) return range;
    last = table.rowCount;
    while (table.value(column, last) == padValue) --last;
  }
  range.found = true;
  range.firstRow = first;
  range.lastRow = last;
  range.firstYear = truncateToInteger(table.indexValue(first));
  range.lastYear = truncateToInteger(table.indexValue(last));
  range.length = wrappingLength(range.firstYear, range.lastYear);
  return range;
}

bool yearsStepByOne(const ColumnRange& range) {
  const int rowSpan = range.lastRow - range.firstRow + 1;
  return range.length <= rowSpan && range.length <= MaxSeriesLength;
}

void checkColumnYears(IoSession& io, const ColumnTable& table, const RunSettings& settings) {
  for (int j = 1; j < settings.columnCount; ++j) {
    const ColumnRange range = findColumnRange(table, j, settings.padValue);
    if (range.found && !yearsStepByOne(range)) {
      refuse(io, yearsDoNotStepMessage(table.title(j)));
    }
  }
}

ShiftResult prepareAndWriteSeries(IoSession& io, ColumnTable& table, const RunSettings& settings) {
  ShiftResult shift;
  if (table.smallestValue < 0.0f) {
    shift.shiftAnswer = askToShiftNegativeValues(io, table.smallestValue);
  }
  RecordSink& decadalFile = io.output(DecadalFileUnit);
  if (shift.shiftAnswer) {
    shift.shiftAmount =
        toSingle(std::fabs(static_cast<double>(table.smallestValue)) + static_cast<double>(Margin));
    writeLayout(decadalFile, ScaledValuesLine, {OutputValue::of(shift.shiftAmount)});
    table.valueRowsAsRead = false;  // a shifted value may now equal the pad value
    const double amount = shift.shiftAmount;
    bool rescale = changeValues(table, settings, [amount](double v) { return v + amount; });
    while (rescale) {
      rescale = changeValues(table, settings,
                             [](double v) { return v * static_cast<double>(RescaleFactor); });
    }
  }

  // The series buffer, reused for every column.
  const auto series = std::make_unique<float[]>(MaxSeriesLength);
  const double factor = settings.scalingFactor;
  for (int j = 1; j < settings.columnCount; ++j) {
    const ColumnRange range = findColumnRange(table, j, settings.padValue);
    if (!range.found) continue;  // no value in this column: nothing to write
    if (!yearsStepByOne(range)) {
      // Values moved onto the pad value by the shift can shorten a column's rows; its years
      // must still fit them.
      refuse(io, yearsDoNotStepMessage(table.title(j)));
    }
    int count = 0;
    for (int i = range.firstRow; i <= range.lastRow; ++i) {
      const float v = table.value(j, i);
      series[static_cast<std::size_t>(count++)] =
          v == settings.padValue ? v : toSingle(static_cast<double>(v) * factor);
    }
    trrw(table.title(j), range.firstYear, range.length,
         std::span<const float>(series.get(), static_cast<std::size_t>(count)), decadalFile,
         settings.outputKind);
  }
  return shift;
}

}  // namespace ringfold
