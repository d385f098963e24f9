#include "converter/table_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "converter/constants.h"
#include "converter/messages.h"
#include "converter/title_cells.h"
#include "textio/value_conversions.h"

namespace ringfold {

static_assert(TableColumnLimit == MaxColumns && TableRowLimit == MaxSeriesLength,
              "a decadal file read back keeps to the limits of the column table");

namespace {

constexpr std::string_view DepthSuffix = ".n";
// The rows are gathered in a block and handed to the sink when the next row might not fit.
constexpr std::size_t RowBlockSize = 1 << 18;
// The most bytes that putting one cell may store past its text.
constexpr std::size_t CellSlack = 16;
// The values whose text is made once for all cells: those of one digit before the point.
constexpr std::int32_t CommonThousandths = 10000;
constexpr std::int32_t CommonHundredths = 1000;
// The rows whose cells are gathered at once: one cache line of cells of each column.
constexpr int TileRows = 16;

// The characters that would end an unquoted title or make it more than one.
constexpr std::string_view QuotedCharacters = " \t,/'\"*";

// Digits come out lowest first, so they are collected and then copied in reverse; ten places hold
// the largest 32-bit value, and the do loop gives zero its one digit. Returns the position after
// the last character, as the other put functions do.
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
  // Negating in unsigned arithmetic gives the magnitude of the lowest 32-bit integer too, which
  // has no positive counterpart.
  return putUnsigned(
      out, value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value));
}

// An integer of thousandths (3 places) or hundredths (2) as a decimal with that many places.
char* putDecimal(char* out, std::int32_t value, int places) {
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  // The sign is written apart from the whole part, which may be zero: -5 with 3 places gives
  // -0.005.
  if (value < 0) *out++ = '-';
  const std::uint32_t scale = places == 3 ? 1000u : 100u;
  out = putUnsigned(out, magnitude / scale);
  *out++ = '.';
  // What is left is the fraction, written digit by digit to keep its leading zeros: 1045 with 3
  // places leaves 45 and gives 1.045.
  magnitude %= scale;
  if (places == 3) {
    *out++ = static_cast<char>('0' + magnitude / 100);
    magnitude %= 100;
  }
  *out++ = static_cast<char>('0' + magnitude / 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

// The point and the digits of every fraction of thousandths (".000" to ".999") and of
// hundredths (".00" to ".99", one byte to spare), so that a cell's fraction is one 4-byte copy.
struct FractionTexts {
  std::array<std::array<char, 4>, 1000> thousandths{};
  std::array<std::array<char, 4>, 100> hundredths{};
};

constexpr FractionTexts makeFractionTexts() {
  FractionTexts texts;
  for (int k = 0; k < 1000; ++k) {
    texts.thousandths[static_cast<std::size_t>(k)] = {'.', static_cast<char>('0' + k / 100),
                                                      static_cast<char>('0' + k / 10 % 10),
                                                      static_cast<char>('0' + k % 10)};
  }
  for (int k = 0; k < 100; ++k) {
    texts.hundredths[static_cast<std::size_t>(k)] = {'.', static_cast<char>('0' + k / 10),
                                                     static_cast<char>('0' + k % 10), '0'};
  }
  return texts;
}

constexpr FractionTexts Fractions = makeFractionTexts();

// The same text as putDecimal, for a cell of the table: the whole millimetres of most values
// are one digit, and the fraction comes from the table above. Writes up to 4 bytes past the
// text's end.
char* putCellDecimal(char* out, std::int32_t value, bool hundredths) {
  *out = '-';
  out += value < 0 ? 1 : 0;
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const std::uint32_t scale = hundredths ? 100u : 1000u;
  const std::uint32_t whole = hundredths ? magnitude / 100u : magnitude / 1000u;
  const std::uint32_t fraction = magnitude - whole * scale;
  if (whole < 10) {
    *out++ = static_cast<char>('0' + whole);
  } else {
    out = putUnsigned(out, whole);
  }
  if (hundredths) {
    std::memcpy(out, Fractions.hundredths[fraction].data(), 4);
    return out + 3;
  }
  std::memcpy(out, Fractions.thousandths[fraction].data(), 4);
  return out + 4;
}

std::string decimalText(std::int32_t value, int places) {
  // The longest text, -2147483.648, takes 12 characters.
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
  // The defaults form the empty range, which holds no value.
  std::int64_t low = 1;
  std::int64_t high = 0;
  bool holds(std::int32_t value) const { return value >= low && value <= high; }
};

// For the pad -99.999 and 3 places the candidates are -100002 to -99996, and -99999 alone reads
// back as the pad. With 2 places they lie around -10000, none reads back, and the range stays
// empty.
PadRange padRange(float pad, int places) {
  PadRange range;
  if (!std::isfinite(pad)) return range;
  const double scaled = static_cast<double>(pad) * (places == 3   ? 1000.0
                                                    : places == 2 ? 100.0
                                                                  : 1.0);
  // Below this bound neighbouring single-precision numbers lie no further apart than one unit of
  // the last place, so three candidates on each side are enough, and all of them fit 32 bits.
  if (!(std::fabs(scaled) < 1e7)) return range;
  const auto nearest = static_cast<std::int64_t>(std::llround(scaled));
  for (std::int64_t n = nearest - 3; n <= nearest + 3; ++n) {
    const auto value = static_cast<std::int32_t>(n);
    const std::string text = places == 0 ? integerText(value) : decimalText(value, places);
    if (!readsAsPad(text, pad)) continue;
    // The first match sets the lower end, and every match moves the upper end.
    if (range.low > range.high) range.low = n;
    range.high = n;
  }
  return range;
}

// The smallest and the largest integer that a field of `width` columns holds.
constexpr std::int32_t highestOfField(int width) {
  std::int32_t highest = 0;
  for (int k = 0; k < width; ++k) highest = highest * 10 + 9;
  return highest;
}
constexpr std::int32_t lowestOfField(int width) {
  return -highestOfField(width - 1);
}
static_assert(lowestOfField(IndexValueWidth) == -999 && highestOfField(IndexValueWidth) == 9999 &&
              lowestOfField(IndexDepthWidth) == -99 && highestOfField(IndexDepthWidth) == 999);

// True when the range holds a number from `lowest` to `highest`.
bool meets(const PadRange& range, std::int32_t lowest, std::int32_t highest) {
  return range.low <= range.high && range.low <= highest && range.high >= lowest;
}

std::string padMessage(const TableLayout& layout, std::string_view series, std::int32_t year) {
  return "the pad value " + layout.padText + " is a value of series " + std::string(series) +
         ", year " + std::to_string(year) + ": choose another with --pad";
}

}  // namespace

// For -99.999 the texts -100, -100.0 and -100.00 fail and the one with three places is taken. When
// none reads back, the last text that fitted the buffer is returned.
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

// The identifier O'B 1 becomes 'O''B 1'.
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
  // The suffix is added before the quoting, so that it ends up inside the quotes: 'AB 1.n'.
  return tableTitle(std::string(identifier) + std::string(DepthSuffix));
}

std::string padConflict(const DecadalTable& table, const TableLayout& layout) {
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
    // The cells are looked at only when the column's values or depths may reach the pad.
    if (index ? !meets(values, lowestOfField(IndexValueWidth), highestOfField(IndexValueWidth)) &&
                    !(column.depthsNotAllOne && meets(depths, lowestOfField(IndexDepthWidth),
                                                      highestOfField(IndexDepthWidth)))
              : !meets(values, column.lowestValue, column.highestValue)) {
      continue;
    }
    for (std::int32_t year = column.firstYear; year <= column.lastYear; ++year) {
      const std::int32_t cell = cells[year - column.base];
      if (cell == DecadalTable::NoCell) continue;
      if (!index) {
        if (values.holds(cell)) return padMessage(layout, column.title(), year);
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

std::string identifierConflict(const DecadalTable& table) {
  for (int k = 0; k < table.columnCount(); ++k) {
    const DecadalColumn& column = table.column(k);
    if (const std::optional<std::string> shown = invisibleInIdentifier(column.title())) {
      return identifierHoldsInvisibleMessage(column.firstLine, *shown);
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

  // The longest row: the year, then a tab and the longest cell for every column. A cell may be
  // put with a store that reaches up to CellSlack bytes past its text.
  const std::size_t longestCell = std::max<std::size_t>(layout.padText.size(), 12);
  const std::size_t longestRow =
      12 + static_cast<std::size_t>(TableColumnLimit) * (longestCell + 1) + lineEnd.size();
  const std::size_t blockSize = RowBlockSize + longestRow + CellSlack;
  const std::unique_ptr<char[]> block(new char[blockSize]);
  char* out = block.get();

  // Where each column's cells stand for the rows, and how its values are written.
  struct ColumnPlan {
    const std::int32_t* cells;  // the cell of year `first`, and on
    std::int64_t first;         // the years with values; none outside them
    std::int64_t count;
    bool hundredths;
    bool depths;
  };
  std::array<ColumnPlan, TableSeriesLimit> plans{};
  for (int k = 0; k < table.columnCount(); ++k) {
    const DecadalColumn& column = table.column(k);
    plans[static_cast<std::size_t>(k)] = {
        table.cells(k) + (column.hasValues ? column.firstYear - column.base : 0),
        column.hasValues ? column.firstYear : 0,
        column.hasValues ? std::int64_t{column.lastYear} - column.firstYear + 1 : 0,
        !index && column.precision == Precision::Hundredths, index && column.depthsNotAllOne};
  }
  const auto plansEnd = plans.begin() + table.columnCount();

  // Every cell is put with the tab before it. The pad in a buffer of CellSlack bytes after its
  // tab, so that a short pad is one copy of fixed size.
  const std::size_t padSize = layout.padText.size();
  std::array<char, CellSlack> shortPad{};
  shortPad[0] = '\t';
  const bool padIsShort = padSize + 1 <= shortPad.size();
  if (padIsShort) std::copy_n(layout.padText.data(), padSize, shortPad.data() + 1);
  const auto putPad = [&](char* at) {
    if (padIsShort) {
      std::memcpy(at, shortPad.data(), shortPad.size());
    } else {
      *at = '\t';
      std::copy_n(layout.padText.data(), padSize, at + 1);
    }
    return at + 1 + padSize;
  };

  // The texts of the usual values, 0 to 9.999 mm in thousandths ("d.ddd") and 0 to 9.99 in
  // hundredths ("d.dd"), after their tab, made once, 8 bytes each, so that such a cell is one
  // copy of fixed size.
  const std::unique_ptr<std::array<char, 8>[]> commonTexts(
      new std::array<char, 8>[CommonThousandths + CommonHundredths]);
  for (std::int32_t value = 0; value < CommonThousandths + CommonHundredths; ++value) {
    const bool hundredths = value >= CommonThousandths;
    std::array<char, CellSlack> text{};
    text[0] = '\t';
    putCellDecimal(text.data() + 1, hundredths ? value - CommonThousandths : value, hundredths);
    std::memcpy(commonTexts[static_cast<std::size_t>(value)].data(), text.data(), 8);
  }
  const auto putValue = [&](char* at, std::int32_t value, bool hundredths) {
    const std::int32_t common = hundredths ? CommonHundredths : CommonThousandths;
    if (static_cast<std::uint32_t>(value) >= static_cast<std::uint32_t>(common)) {
      *at = '\t';
      return putCellDecimal(at + 1, value, hundredths);
    }
    const std::int32_t entry = hundredths ? CommonThousandths + value : value;
    std::memcpy(at, commonTexts[static_cast<std::size_t>(entry)].data(), 8);
    return at + (hundredths ? 5 : 6);
  };

  // The rows go in groups of TileRows: the cells of a group are first copied column by column
  // into a tile, a run of TileRows cells for each column, since the columns lie TableRowLimit
  // cells apart and reading one cell of each for every row would reach a new page per cell.
  const std::unique_ptr<std::int32_t[]> tile(
      new std::int32_t[static_cast<std::size_t>(TableSeriesLimit) * TileRows]);
  const std::int64_t lastYear = table.lastYear();
  for (std::int64_t start = table.firstYear(); start <= lastYear; start += TileRows) {
    std::int32_t* run = tile.get();
    for (auto plan = plans.begin(); plan != plansEnd; ++plan, run += TileRows) {
      const std::int64_t offset = start - plan->first;
      if (offset >= 0 && offset + TileRows <= plan->count) {
        std::copy_n(plan->cells + offset, TileRows, run);
        continue;
      }
      for (int r = 0; r < TileRows; ++r) {
        const std::int64_t at = offset + r;
        run[r] = at >= 0 && at < plan->count ? plan->cells[at] : DecadalTable::NoCell;
      }
    }
    const int rows = static_cast<int>(std::min<std::int64_t>(TileRows, lastYear - start + 1));
    for (int r = 0; r < rows; ++r) {
      out = putSigned(out, static_cast<std::int32_t>(start + r));
      const std::int32_t* cell = tile.get() + r;
      for (auto plan = plans.begin(); plan != plansEnd; ++plan, cell += TileRows) {
        if (*cell == DecadalTable::NoCell) {
          out = putPad(out);
          if (plan->depths) out = putPad(out);
        } else if (!index) {
          out = putValue(out, *cell, plan->hundredths);
        } else {
          out = putValue(out, DecadalTable::indexValue(*cell), false);
          if (plan->depths) {
            *out++ = '\t';
            out = putSigned(out, DecadalTable::indexDepth(*cell));
          }
        }
      }
      std::memcpy(out, lineEnd.data(), lineEnd.size());
      out += lineEnd.size();
      const bool lastRow = start + r == lastYear;
      if (lastRow || static_cast<std::size_t>(out - block.get()) > RowBlockSize) {
        const std::string_view bytes(block.get(), static_cast<std::size_t>(out - block.get()));
        if (sink.takesRecordBytes()) {
          sink.deliverRecordBytes(bytes);
        } else {
          sink.deliverRecord(bytes, false);
        }
        out = block.get();
      }
    }
  }
}

}  // namespace ringfold
