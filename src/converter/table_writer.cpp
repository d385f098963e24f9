#include "converter/table_writer.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "converter/constants.h"
#include "textio/value_conversions.h"

namespace ringfold {

static_assert(TableColumnLimit == MaxColumns && TableRowLimit == MaxSeriesLength,
              "a decadal file read back keeps to the limits of the column table");

namespace {

constexpr std::string_view DepthSuffix = ".n";
// The rows are gathered in a block and handed to the sink when the next row might not fit.
constexpr std::size_t RowBlockSize = 1 << 16;

// The characters that would end an unquoted title or make it more than one.
constexpr std::string_view QuotedCharacters = " \t,/'\"*";

char* putUnsigned(char* out, std::uint32_t value) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

char* putSigned(char* out, std::int32_t value) {
  if (value < 0) *out++ = '-';
  return putUnsigned(
      out, value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value));
}

// An integer of thousandths (3 places) or hundredths (2) as a decimal with that many places.
char* putDecimal(char* out, std::int32_t value, int places) {
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  if (value < 0) *out++ = '-';
  const std::uint32_t scale = places == 3 ? 1000u : 100u;
  out = putUnsigned(out, magnitude / scale);
  *out++ = '.';
  magnitude %= scale;
  if (places == 3) {
    *out++ = static_cast<char>('0' + magnitude / 100);
    magnitude %= 100;
  }
  *out++ = static_cast<char>('0' + magnitude / 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

std::string decimalText(std::int32_t value, int places) {
  char text[16];
  return {text, static_cast<std::size_t>(putDecimal(text, value, places) - text)};
}

std::string integerText(std::int32_t value) {
  char text[16];
  return {text, static_cast<std::size_t>(putSigned(text, value) - text)};
}

bool readsAsPad(const std::string& text, float pad) {
  float value = 0.0f;
  return convertReal(text, value) && value == pad;
}

// The integers from `low` to `high` (inclusive) whose text reads as the pad: a run of
// neighbours, since the reading keeps the order of numbers. Empty when low > high.
struct PadRange {
  std::int64_t low = 1;
  std::int64_t high = 0;
  bool holds(std::int32_t value) const { return value >= low && value <= high; }
};

PadRange padRange(float pad, int places) {
  PadRange range;
  if (!std::isfinite(pad)) return range;
  const double scaled = static_cast<double>(pad) * (places == 3   ? 1000.0
                                                    : places == 2 ? 100.0
                                                                  : 1.0);
  if (!(std::fabs(scaled) < 1e7)) return range;
  const auto nearest = static_cast<std::int64_t>(std::llround(scaled));
  for (std::int64_t n = nearest - 3; n <= nearest + 3; ++n) {
    const auto value = static_cast<std::int32_t>(n);
    const std::string text = places == 0 ? integerText(value) : decimalText(value, places);
    if (!readsAsPad(text, pad)) continue;
    if (range.low > range.high) range.low = n;
    range.high = n;
  }
  return range;
}

std::string padMessage(const TableLayout& layout, std::string_view series, std::int32_t year) {
  return " *** the pad value " + layout.padText + " is a value of series " + std::string(series) +
         ", year " + std::to_string(year) + ": choose another with --pad ***";
}

}  // namespace

std::string padCellText(float pad) {
  // The fewest decimal places whose correctly rounded text reads back as the pad value, as the
  // reader forms it (in two roundings); printf's fixed form is the same on every build.
  char text[64];
  std::string written;
  for (int places = 0; places <= 50; ++places) {
    const int length = std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(pad));
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) break;
    written.assign(text, static_cast<std::size_t>(length));
    if (readsAsPad(written, pad)) return written;
  }
  return written;
}

std::string tableTitle(std::string_view identifier) {
  if (identifier.find_first_of(QuotedCharacters) == std::string_view::npos) {
    return std::string(identifier);
  }
  std::string quoted = "'";
  for (const char c : identifier) {
    quoted += c;
    if (c == '\'') quoted += c;
  }
  return quoted + "'";
}

std::string depthTitle(std::string_view identifier) {
  return tableTitle(std::string(identifier) + std::string(DepthSuffix));
}

std::string padConflict(const DecadalTable& table, const TableLayout& layout, int& insideValues) {
  insideValues = 0;
  const PadRange thousandths = padRange(layout.padValue, 3);
  const PadRange hundredths = padRange(layout.padValue, 2);
  const PadRange depths = padRange(layout.padValue, 0);
  const bool index = table.kind == OutputKind::Index;
  for (int k = 0; k < table.columnCount(); ++k) {
    const DecadalColumn& column = table.column(k);
    if (!column.hasValues) continue;
    const std::int32_t* cells = table.cells(k);
    const PadRange& values =
        column.precision == Precision::Hundredths && !index ? hundredths : thousandths;
    for (std::int32_t year = column.firstYear; year <= column.lastYear; ++year) {
      const std::int32_t cell = cells[year - column.base];
      if (cell == DecadalTable::NoCell) continue;
      if (!index) {
        if (!values.holds(cell)) continue;
        if (year == column.firstYear || year == column.lastYear) {
          return padMessage(layout, column.title(), year);
        }
        ++insideValues;
        continue;
      }
      if (values.holds(DecadalTable::indexValue(cell))) {
        return padMessage(layout, column.title(), year);
      }
      if (column.depthsNotAllOne && depths.holds(DecadalTable::indexDepth(cell))) {
        return padMessage(layout, std::string(column.title()) + std::string(DepthSuffix), year);
      }
    }
  }
  return {};
}

void writeColumnTable(const DecadalTable& table, const TableLayout& layout, RecordSink& sink) {
  const std::string_view lineEnd = layout.crlf ? "\r\n" : "\n";
  const bool index = table.kind == OutputKind::Index;

  std::string titles = "Year";
  for (int k = 0; k < table.columnCount(); ++k) {
    const DecadalColumn& column = table.column(k);
    titles.append("\t").append(tableTitle(column.title()));
    if (index && column.depthsNotAllOne) titles.append("\t").append(depthTitle(column.title()));
  }
  titles.append(lineEnd);
  sink.deliverRecord(titles, false);
  if (!table.hasYears()) return;

  // The longest row: the year, then a tab and the longest cell for every column.
  const std::size_t longestCell = std::max<std::size_t>(layout.padText.size(), 12);
  const std::size_t longestRow =
      12 + static_cast<std::size_t>(TableColumnLimit) * (longestCell + 1) + lineEnd.size();
  const std::size_t blockSize = RowBlockSize + longestRow;
  const std::unique_ptr<char[]> block(new char[blockSize]);
  char* out = block.get();

  // Where each column's cells stand for the rows, and how its values are written.
  struct ColumnPlan {
    const std::int32_t* cells;
    std::int32_t base;
    std::int32_t first;  // years with values; none outside them
    std::int32_t last;
    int places;
    bool depths;
  };
  std::array<ColumnPlan, TableSeriesLimit> plans{};
  for (int k = 0; k < table.columnCount(); ++k) {
    const DecadalColumn& column = table.column(k);
    plans[static_cast<std::size_t>(k)] = {
        table.cells(k),
        column.base,
        column.hasValues ? column.firstYear : 1,
        column.hasValues ? column.lastYear : 0,
        !index && column.precision == Precision::Hundredths ? 2 : 3,
        index && column.depthsNotAllOne};
  }
  const char* pad = layout.padText.data();
  const std::size_t padSize = layout.padText.size();
  const auto putPad = [&](char* at) {
    std::memcpy(at, pad, padSize);
    return at + padSize;
  };

  for (std::int32_t year = table.firstYear();; ++year) {
    out = putSigned(out, year);
    for (int k = 0; k < table.columnCount(); ++k) {
      const ColumnPlan& plan = plans[static_cast<std::size_t>(k)];
      const std::int32_t cell = year >= plan.first && year <= plan.last
                                    ? plan.cells[year - plan.base]
                                    : DecadalTable::NoCell;
      *out++ = '\t';
      if (cell == DecadalTable::NoCell) {
        out = putPad(out);
        if (plan.depths) {
          *out++ = '\t';
          out = putPad(out);
        }
      } else if (!index) {
        out = putDecimal(out, cell, plan.places);
      } else {
        out = putDecimal(out, DecadalTable::indexValue(cell), 3);
        if (plan.depths) {
          *out++ = '\t';
          out = putSigned(out, DecadalTable::indexDepth(cell));
        }
      }
    }
    std::memcpy(out, lineEnd.data(), lineEnd.size());
    out += lineEnd.size();
    const bool lastRow = year == table.lastYear();
    if (lastRow || static_cast<std::size_t>(out - block.get()) > RowBlockSize) {
      const std::string_view bytes(block.get(), static_cast<std::size_t>(out - block.get()));
      if (sink.takesRecordBytes()) {
        sink.deliverRecordBytes(bytes);
      } else {
        sink.deliverRecord(bytes, false);
      }
      out = block.get();
    }
    if (lastRow) break;
  }
}

}  // namespace ringfold
