#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "decadal/decadal_records.h"
#include "decadal/output_kind.h"

namespace ringfold {

// The limits of a column table, which a decadal file read back must keep to.
inline constexpr int TableColumnLimit = 500;  // the year column included
inline constexpr int TableRowLimit = 8000;
inline constexpr int TableSeriesLimit = TableColumnLimit - 1;

// One column of a decadal file read back: a series, or the segments of one identifier joined.
struct DecadalColumn {
  std::array<char, 8> identifier{};  // without leading and trailing blanks, blank-filled
  int identifierLength = 0;
  std::int32_t base = 0;  // the year of the column's cell 0
  bool hasValues = false;
  std::int32_t firstYear = 0;  // of its first and last value, when it has values
  std::int32_t lastYear = 0;
  Precision precision = Precision::Thousandths;  // of an increment series
  bool precisionKnown = false;                   // set by a stop value
  bool depthsNotAllOne = false;  // index records: a depth beside a value other than 1
  int segments = 0;
  std::int64_t firstLine = 0;  // the line of its first record

  std::string_view title() const {
    return {identifier.data(), static_cast<std::size_t>(identifierLength)};
  }
};

// The series of one decadal file, in file order, in one block of cells allocated once: room for
// TableSeriesLimit columns of TableRowLimit years each. A cell holds an increment value as read,
// or an index value and its sample depth packed into one integer, or NoCell for a year without a
// value.
class DecadalTable {
 public:
  static constexpr std::int32_t NoCell = std::numeric_limits<std::int32_t>::min();

  DecadalTable();
  DecadalTable(const DecadalTable&) = delete;
  DecadalTable& operator=(const DecadalTable&) = delete;

  // Empties the table for another file; the cells stay allocated.
  void clear();

  OutputKind kind = OutputKind::Increment;
  bool kindKnown = false;

  int columnCount() const { return columnCount_; }
  DecadalColumn& column(int k) { return columns_[static_cast<std::size_t>(k)]; }
  const DecadalColumn& column(int k) const { return columns_[static_cast<std::size_t>(k)]; }
  // The column's TableRowLimit cells; cell i holds the year base + i.
  std::int32_t* cells(int k) {
    return cells_.get() + static_cast<std::ptrdiff_t>(k) * TableRowLimit;
  }
  const std::int32_t* cells(int k) const {
    return cells_.get() + static_cast<std::ptrdiff_t>(k) * TableRowLimit;
  }
  // A new column of empty cells; the caller keeps the count within TableSeriesLimit.
  int addColumn(std::string_view identifier, std::int32_t base, std::int64_t line);
  // The column whose identifier is `identifier`, or -1.
  int findColumn(std::string_view identifier) const;

  // The years of all values: earliest and latest, when any column has a value.
  bool hasYears() const { return hasYears_; }
  std::int32_t firstYear() const { return firstYear_; }
  std::int32_t lastYear() const { return lastYear_; }
  // Takes the years first to last into the table's span; false, with nothing changed, when the
  // span would exceed TableRowLimit years.
  bool takeYears(std::int32_t first, std::int32_t last);

  // The columns of sample depths that the table needs.
  int depthColumnCount() const;

  static constexpr std::int32_t indexCell(std::int32_t value, std::int32_t depth) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 16 |
                                     (static_cast<std::uint32_t>(depth) & 0xFFFFu));
  }
  static constexpr std::int32_t indexValue(std::int32_t cell) { return cell >> 16; }
  static constexpr std::int32_t indexDepth(std::int32_t cell) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(cell) & 0xFFFFu);
  }

 private:
  std::unique_ptr<std::int32_t[]> cells_;
  std::array<DecadalColumn, TableSeriesLimit> columns_{};
  int columnCount_ = 0;
  bool hasYears_ = false;
  std::int32_t firstYear_ = 0;
  std::int32_t lastYear_ = 0;
};

}  // namespace ringfold
