#include "decadal/decadal_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>

#include "decadal/decadal_records.h"
#include "decadal/site_header.h"
#include "textio/raw_lines.h"

namespace ringfold {

namespace {

constexpr std::string_view ScaledValuesOpening = " Scaled values +";
// A narrower year field is read only for a year that the 4-digit field cannot hold.
constexpr std::int32_t HighestNarrowYear = LowestBasicYear - 1;
// A record keeps no column beyond its layout's full width: the longest is the index record's.
constexpr int RecordTextWidth = IndexLayout.fullWidth();
// At most this many columns of text are quoted in a refusal.
constexpr int QuotedColumns = 40;

std::string lineText(std::int64_t line) {
  return "line " + std::to_string(line);
}

std::string notANumberMessage(std::int64_t line, int first, int last, std::string_view text) {
  return lineText(line) + ", columns " + std::to_string(first) + "-" + std::to_string(last) +
         ": \"" + std::string(text) + "\" is not a number";
}

std::string doesNotFollowMessage(std::int64_t line, std::int32_t year, std::string_view id) {
  return lineText(line) + ": record year " + std::to_string(year) +
         " does not follow the year before in series " + std::string(id);
}

std::string secondTimeMessage(std::int64_t line, std::string_view id) {
  return lineText(line) + ": series " + std::string(id) + " appears a second time";
}

std::string mixedKindsMessage(std::int64_t line) {
  return lineText(line) + ": increment and index records in one file";
}

std::string columnLimitMessage() {
  return "the table would exceed the limit of " + std::to_string(TableColumnLimit) + " columns";
}

std::string rowLimitMessage() {
  return "the table would exceed the limit of " + std::to_string(TableRowLimit) + " rows";
}

// The position 0 to 9 of a year in its decade, never negative.
std::int32_t decadeOffset(std::int32_t year) {
  const std::int32_t remainder = year % 10;
  return remainder < 0 ? remainder + 10 : remainder;
}

std::string_view withoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An integer field: blanks, an optional sign, at least one digit, and nothing after the digits.
bool readSignedInteger(const char* field, int width, std::int32_t& value) {
  int k = 0;
  while (k < width && field[k] == ' ') ++k;
  bool negative = false;
  if (k < width && (field[k] == '-' || field[k] == '+')) negative = field[k++] == '-';
  if (k == width) return false;
  std::int32_t digits = 0;
  for (; k < width; ++k) {
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(field[k]) - '0');
    if (digit > 9) return false;
    digits = digits * 10 + static_cast<std::int32_t>(digit);
  }
  value = negative ? -digits : digits;
  return true;
}

constexpr std::uint64_t EveryByte(std::uint8_t byte) {
  return 0x0101010101010101ull * byte;
}

// The 8 bytes from `at` on as a word, the first lowest.
inline std::uint64_t wordAt(const char* at) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, at, sizeof word);
  } else {
    for (int k = 0; k < 8; ++k) {
      word |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[k])) << (8 * k);
    }
  }
  return word;
}

// Stores `word` as the 8 bytes from `at` on, its lowest first.
inline void putWord(char* at, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &word, sizeof word);
  } else {
    for (int k = 0; k < 8; ++k) at[k] = static_cast<char>(word >> (8 * k));
  }
}

// The high bit of every byte of `word` that is a blank, and no other bit.
inline std::uint64_t blankBytes(std::uint64_t word) {
  const std::uint64_t x = word ^ EveryByte(' ');
  return ~(((x & EveryByte(0x7F)) + EveryByte(0x7F)) | x | EveryByte(0x7F));
}

// True when the blank bytes that `blanks` marks (as blankBytes does) come first: as one run
// from the lowest byte on, their bytes filled make a number 2^n - 1.
inline bool blanksFirst(std::uint64_t blanks) {
  const std::uint64_t run = (blanks >> 7) * 0xFF;
  return (run & (run + 1)) == 0;
}

// True when every byte of `word` is a digit: '0' to '9' have the high half 3, and adding 6
// keeps it so only up to '9'.
inline bool allDigits(std::uint64_t word) {
  return (word & EveryByte(0xF0)) == EveryByte(0x30) &&
         ((word + EveryByte(0x06)) & EveryByte(0xF0)) == EveryByte(0x30);
}

// The number of eight digits, the first lowest: first in pairs, then in fours, then the two fours.
inline std::int32_t eightDigits(std::uint64_t digits) {
  std::uint64_t n = digits - EveryByte('0');
  n = n * 10 + (n >> 8);
  n = ((n & 0x000000FF000000FFull) * (100 + (1000000ull << 32)) +
       ((n >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32))) >>
      32;
  return static_cast<std::int32_t>(n);
}

// The usual field, blanks and then digits up to its last column, read as one 8-byte word
// without a branch per column: false for every other field (a sign, a blank after a digit, no
// digit, any other byte), which readSignedInteger then reads or refuses. Reads the 8 bytes from
// `field` on, whatever `width` (1 to 8).
inline bool readBlanksAndDigits(const char* field, int width, std::int32_t& value) {
  // The field's columns in the high bytes of the word, its first column lowest; the bytes below
  // them are '0', which leaves the number as it is.
  const int below = 8 - width;
  const std::uint64_t word =
      wordAt(field) << (8 * below) | (EveryByte('0') & ((std::uint64_t{1} << (8 * below)) - 1));
  const std::uint64_t blanks = blankBytes(word);
  // The last column holds no blank, and the blanks come first.
  if ((blanks >> 63) != 0 || !blanksFirst(blanks >> (8 * below))) return false;
  // The blanks as '0', then every byte a digit.
  const std::uint64_t digits = word | blanks >> 3;
  if (!allDigits(digits)) return false;
  value = eightDigits(digits);
  return true;
}

// The usual pair of an index record, a value of IndexValueWidth columns and a depth of
// IndexDepthWidth, each blanks and then digits, read as one word the way readBlanksAndDigits
// reads a field: false for every other pair, whose fields readInteger then reads or refuses.
// Reads the 8 bytes from `field` on.
inline bool readPlainIndexPair(const char* field, std::int32_t& value, std::int32_t& depth) {
  static_assert(IndexValueWidth == 4 && IndexDepthWidth == 3);
  // The value in bytes 0 to 3, then '0' and the depth in bytes 4 to 7.
  const std::uint64_t read = wordAt(field);
  const std::uint64_t word = (read & 0xFFFFFFFFull) | std::uint64_t{'0'} << 32 | (read >> 32) << 40;
  const std::uint64_t blanks = blankBytes(word);
  // Each field ends in a column that is no blank, and its blanks come first.
  if ((blanks & 0x8000000080000000ull) != 0 || !blanksFirst(blanks & 0xFFFFFFFFull) ||
      !blanksFirst(blanks >> 40)) {
    return false;
  }
  const std::uint64_t digits = word | blanks >> 3;
  if (!allDigits(digits)) return false;
  // The digits in pairs, then each field's two pairs: the value in bits 16 to 31, the depth in
  // bits 48 to 63.
  std::uint64_t n = digits - EveryByte('0');
  n = n * 10 + (n >> 8);
  n = (n & 0x00FF00FF00FF00FFull) * (1 + (100ull << 16));
  value = static_cast<std::int32_t>(n >> 16 & 0xFFFF);
  depth = static_cast<std::int32_t>(n >> 48);
  return true;
}

// An integer field: blanks, an optional sign, at least one digit, and nothing after the digits.
// Reads the 8 bytes from `field` on, whatever `width` (1 to 8).
inline bool readInteger(const char* field, int width, std::int32_t& value) {
  return readBlanksAndDigits(field, width, value) || readSignedInteger(field, width, value);
}

// One reading of a record's head: the identifier (without its blanks) and the record year.
struct Reading {
  std::array<char, 8> identifier{};
  int length = 0;
  std::int32_t year = 0;

  std::string_view id() const { return {identifier.data(), static_cast<std::size_t>(length)}; }
  // The same as id() == other.id(): both identifiers are blank-filled beyond their length.
  bool sameIdentifier(const Reading& other) const {
    static_assert(sizeof identifier == sizeof(std::uint64_t));
    std::uint64_t mine = 0;
    std::uint64_t theirs = 0;
    std::memcpy(&mine, identifier.data(), sizeof mine);
    std::memcpy(&theirs, other.identifier.data(), sizeof theirs);
    return length == other.length && mine == theirs;
  }
};

// The head read with its identifier in `identifierWidth` columns and the year after it.
bool readHead(const char* text, const RecordKindLayout& layout, int identifierWidth,
              Reading& reading) {
  if (!readInteger(text + identifierWidth, layout.headWidth - identifierWidth, reading.year)) {
    return false;
  }
  // The identifier's columns as one word, blanks beyond them, and its first and last byte that
  // is no blank: the identifier without its blanks, moved to the start and blank-filled.
  static_assert(sizeof reading.identifier == sizeof(std::uint64_t));
  const std::uint64_t columns =
      identifierWidth >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * identifierWidth)) - 1;
  const std::uint64_t word = (wordAt(text) & columns) | (EveryByte(' ') & ~columns);
  const std::uint64_t filled = ~blankBytes(word) & EveryByte(0x80);
  if (filled == 0) {
    reading.identifier.fill(' ');
    reading.length = 0;
    return true;
  }
  const int first = std::countr_zero(filled) / 8;
  const int last = 7 - std::countl_zero(filled) / 8;
  const std::uint64_t moved =
      first == 0 ? word : word >> (8 * first) | EveryByte(' ') << (8 * (8 - first));
  putWord(reading.identifier.data(), moved);
  reading.length = last - first + 1;
  return true;
}

// The cells kept with an index record: one for each pair, then as many again.
constexpr std::size_t PairCells = std::size_t{2} * ValuesPerRecord;

// A record as read: its head in one or two readings, its values (and depths).
struct Record {
  std::int64_t line = 0;
  OutputKind kind = OutputKind::Increment;
  Reading primary;
  bool hasNarrow = false;  // the bytes read also with a narrower identifier and a longer year
  Reading narrow;
  int count = 0;          // increment: the values before the stop value; index: always ten pairs
  std::int32_t stop = 0;  // increment: the stop value that ends the record, 0 when none
  std::array<std::int32_t, ValuesPerRecord> values{};
  std::array<std::int32_t, ValuesPerRecord> depths{};
  // Increment records: the smallest and largest of the values (lowest > highest for none).
  std::int32_t lowest = 0;
  std::int32_t highest = 0;
  // Index records: the cell of each pair (NoCell for the filler), then as many
  // NoCell again, so that ValuesPerRecord cells can be read from any pair on; a bit for each
  // pair with a value; whether a depth beside a value is not 1.
  std::array<std::int32_t, PairCells> cells = emptyCells();
  unsigned present = 0;
  bool depthsNotAllOne = false;

  static constexpr std::array<std::int32_t, PairCells> emptyCells() {
    std::array<std::int32_t, PairCells> cells{};
    cells.fill(DecadalTable::NoCell);
    return cells;
  }
};

// What is wrong with a line that does not read as a record.
struct Fault {
  enum class Kind { NotANumber, NoIdentifier, AfterStop } kind = Kind::NotANumber;
  int first = 0;  // columns, from 1
  int last = 0;
};

// Copies `count` bytes, a record's few dozen, in moves of fixed size (the last ones overlapping
// those before): a copy of any length costs a record more than its fields.
void copyShort(char* to, const char* from, std::size_t count) {
  if (count >= 16) {
    for (std::size_t k = 0; k + 16 < count; k += 16) std::memcpy(to + k, from + k, 16);
    std::memcpy(to + count - 16, from + count - 16, 16);
  } else if (count >= 4) {
    const std::size_t half = count >= 8 ? 8 : 4;
    std::memcpy(to, from, half);
    std::memcpy(to + count - half, from + count - half, half);
  } else {
    // An empty line may have no address at all: nothing is copied then.
    for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
  }
}

// A line, blank-filled beyond its end to the width of the longest record.
struct RecordText {
  std::array<char, RecordTextWidth + 8> bytes{};
  std::string_view line;  // without its trailing blanks
  int length = 0;

  void take(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    line = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    length = static_cast<int>(std::min<std::size_t>(line.size(), 1u << 30));
    bytes.fill(' ');
    copyShort(bytes.data(), line.data(), std::min(line.size(), bytes.size()));
  }
  // The text of columns first to last, as far as the line reaches and at most QuotedColumns.
  std::string_view columns(int first, int last) const {
    const auto begin = static_cast<std::size_t>(first - 1);
    if (begin >= line.size()) return {};
    return line.substr(begin, static_cast<std::size_t>(std::min(last - first + 1, QuotedColumns)));
  }
};

// The heads of a record: the basic reading, and a narrower one when the bytes also read so with
// a year below -999. The narrower readings need a minus sign in the columns just before the
// basic year field.
bool readHeads(const RecordText& text, const RecordKindLayout& layout, Record& record,
               Fault& fault) {
  const RecordVariant basic = layout.variants[0];
  const bool primaryRead =
      readHead(text.bytes.data(), layout, basic.identifierWidth, record.primary);
  record.hasNarrow = false;
  const char* bytes = text.bytes.data();
  if (bytes[basic.identifierWidth - 1] == '-' || bytes[basic.identifierWidth - 2] == '-') {
    for (std::size_t v = 1; v < layout.variants.size() && !record.hasNarrow; ++v) {
      Reading narrow;
      if (readHead(bytes, layout, layout.variants[v].identifierWidth, narrow) &&
          narrow.year <= HighestNarrowYear) {
        record.narrow = narrow;
        record.hasNarrow = true;
      }
    }
  }
  if (!primaryRead) {
    if (!record.hasNarrow) {
      fault = {Fault::Kind::NotANumber, basic.identifierWidth + 1, layout.headWidth};
      return false;
    }
    record.primary = record.narrow;
    record.hasNarrow = false;
  }
  if (record.primary.length == 0 || (record.hasNarrow && record.narrow.length == 0)) {
    fault = {Fault::Kind::NoIdentifier, 1, basic.identifierWidth};
    return false;
  }
  return true;
}

// The value fields of the usual increment record, whose ValuesPerRecord fields from `values`
// on hold blanks and digits alone (no sign, so no stop value -9999), each blanks and then
// digits: read with the blanks told from the digits by one bit (0x10, clear in a blank, set in
// every digit), no other byte being there. False for every other record (999, the stop value
// of hundredths, among them), which the general reading then reads or refuses. Reads up to
// IncrementValueWidth * ValuesPerRecord + 2 bytes from `values` on.
bool readPlainIncrementFields(const char* values, int fields, Record& record) {
  static_assert(IncrementValueWidth == 6 && ValuesPerRecord == 10);
  constexpr int Width = IncrementValueWidth * ValuesPerRecord;
  for (int at = 0; at + 8 <= Width; at += 8) {
    const std::uint64_t word = wordAt(values + at);
    if (!allDigits(word | blankBytes(word) >> 3)) return false;
  }
  const std::uint64_t tail = wordAt(values + Width - 8);
  if (!allDigits(tail | blankBytes(tail) >> 3)) return false;
  std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
  std::int32_t highest = std::numeric_limits<std::int32_t>::min();
  for (int k = 0; k < fields; ++k) {
    // The field in bytes 2 to 7, '0' in bytes 0 and 1.
    const std::uint64_t word =
        wordAt(values + static_cast<std::ptrdiff_t>(k) * IncrementValueWidth) << 16 | 0x3030u;
    const std::uint64_t blanks = ~word & EveryByte(0x10);
    // Its last column no blank, its blanks first.
    if ((blanks >> 60) != 0) return false;
    const std::uint64_t run = (blanks >> 20) * 0xFF;
    if ((run & (run + 1)) != 0) return false;
    const std::int32_t value = eightDigits(word | EveryByte(0x10));
    if (value == HundredthsStopValue) return false;
    record.values[static_cast<std::size_t>(k)] = value;
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
  }
  record.stop = 0;
  record.count = fields;
  record.lowest = lowest;
  record.highest = highest;
  return true;
}

bool readIncrementRecord(const RecordText& text, Record& record, Fault& fault) {
  const RecordKindLayout& layout = IncrementLayout;
  record.kind = OutputKind::Increment;
  if (text.length > layout.fullWidth()) {
    fault = {Fault::Kind::NotANumber, layout.fullWidth() + 1, text.length};
    return false;
  }
  if (!readHeads(text, layout, record, fault)) return false;
  const int fields =
      std::max(1, (text.length - layout.headWidth + layout.fieldWidth() - 1) / layout.fieldWidth());
  if (readPlainIncrementFields(text.bytes.data() + layout.headWidth, fields, record)) return true;
  // The stop value and the count are kept aside until the record is read: the compiler cannot
  // keep them in registers beside the stores of the values into the same record.
  std::int32_t stop = 0;
  int count = fields;
  std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
  std::int32_t highest = std::numeric_limits<std::int32_t>::min();
  const char* field = text.bytes.data() + layout.headWidth;
  for (int k = 0; k < fields; ++k, field += layout.valueWidth) {
    if (stop != 0) {
      const int column = layout.fieldColumn(k + 1);
      fault = {Fault::Kind::AfterStop, column, column + layout.valueWidth - 1};
      return false;
    }
    std::int32_t value = 0;
    if (!readInteger(field, layout.valueWidth, value)) {
      const int column = layout.fieldColumn(k + 1);
      fault = {Fault::Kind::NotANumber, column, column + layout.valueWidth - 1};
      return false;
    }
    if (value == StopValue || value == HundredthsStopValue) {
      stop = value;
      count = k;
    } else {
      record.values[static_cast<std::size_t>(k)] = value;
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
  }
  record.stop = stop;
  record.count = count;
  record.lowest = lowest;
  record.highest = highest;
  return true;
}

bool readIndexRecord(const RecordText& text, Record& record, Fault& fault) {
  const RecordKindLayout& layout = IndexLayout;
  record.kind = OutputKind::Index;
  if (text.length > layout.fullWidth()) {
    fault = {Fault::Kind::NotANumber, layout.fullWidth() + 1, text.length};
    return false;
  }
  if (!readHeads(text, layout, record, fault)) return false;
  record.stop = 0;
  record.count = ValuesPerRecord;
  // Beside the pairs, their cells (NoCell for the filler) and a bit for each
  // pair with a value, without a branch per pair.
  unsigned present = 0;
  unsigned notOne = 0;
  for (int k = 0; k < ValuesPerRecord; ++k) {
    const auto at = static_cast<std::size_t>(k);
    const int column = layout.fieldColumn(k + 1);
    const char* field = text.bytes.data() + column - 1;
    std::int32_t value = 0;
    std::int32_t depth = 0;
    if (!readPlainIndexPair(field, value, depth)) {
      if (!readInteger(field, layout.valueWidth, value)) {
        fault = {Fault::Kind::NotANumber, column, column + layout.valueWidth - 1};
        return false;
      }
      if (!readInteger(field + layout.valueWidth, layout.depthWidth, depth)) {
        fault = {Fault::Kind::NotANumber, column + layout.valueWidth,
                 column + layout.fieldWidth() - 1};
        return false;
      }
    }
    record.values[at] = value;
    record.depths[at] = depth;
    // The filler marks a year without a value, whatever depth stands beside it: an index value
    // of 9.990 cannot be written, since it would read as the filler.
    const unsigned filled = static_cast<unsigned>(value != FillerValue);
    record.cells[at] = filled != 0 ? DecadalTable::indexCell(value, depth) : DecadalTable::NoCell;
    present |= filled << k;
    notOne |= filled & static_cast<unsigned>(depth != 1);
  }
  record.present = present;
  record.depthsNotAllOne = notOne != 0;
  return true;
}

// The kind a line looks like: an index record always ends in column 80, with the last digit
// of its tenth depth; an increment record ends in column 72 at the latest.
OutputKind kindOfLength(const RecordText& text) {
  return text.length == IndexLayout.fullWidth() ? OutputKind::Index : OutputKind::Increment;
}

bool readRecordOfKind(OutputKind kind, const RecordText& text, Record& record, Fault& fault) {
  return kind == OutputKind::Index ? readIndexRecord(text, record, fault)
                                   : readIncrementRecord(text, record, fault);
}

class FileReading {
 public:
  FileReading(DecadalTable& table, DecadalReadResult& result) : table_(table), result_(result) {}

  // Takes one line that is not blank; false once refused.
  bool takeLine(std::int64_t line, std::string_view bytes);
  // After the last line; false once refused.
  bool finish();
  bool sawRecord() const { return sawRecord_; }
  void clearTable() { table_.clear(); }

  bool refuse(std::string message) {
    result_.refusal = std::move(message);
    return false;
  }

 private:
  bool takeRecord(const Record& record);
  bool startSeries(const Reading& reading, std::int64_t line);
  bool store(const Record& record, std::int32_t year);
  bool storeValue(int column, std::int32_t year, std::int32_t cell, std::int64_t line);
  // Stores `count` cells from the year `year` on, after the column's last value; `values` has
  // `readable` cells (count or more).
  static void appendValues(DecadalColumn& column, std::int32_t* cells, std::int32_t year,
                           const std::int32_t* values, int count, int readable);
  bool endSeries(std::int32_t stop, std::int64_t line);
  std::int64_t nextYear(const Record& record, const Reading& reading) const;
  // The reading of `record` that continues the series `series` (next record year `expected`),
  // or none.
  const Reading* continuing(const Record& record, const Reading& series,
                            std::int64_t expected) const;
  bool faultMessage(const RecordText& text, std::int64_t line, const Fault& fault);

  DecadalTable& table_;
  DecadalReadResult& result_;
  RecordText text_;
  Record record_;
  bool sawRecord_ = false;

  // The series being read: its column and reading, the record year that continues it, and
  // whether it may go on (an increment series until its stop value, an index series until
  // another series starts).
  int current_ = -1;
  Reading currentReading_;
  std::int64_t expected_ = 0;
  bool open_ = false;
  std::int64_t lastLine_ = 0;
  // The first record of a series that reads two ways and is not yet stored: the next record
  // tells which reading it continues.
  bool pending_ = false;
  Record pendingRecord_;
  // The precision of the last series ended by a stop value.
  bool precisionSeen_ = false;
  Precision lastPrecision_ = Precision::Thousandths;
};

bool FileReading::faultMessage(const RecordText& text, std::int64_t line, const Fault& fault) {
  const int last = std::min(fault.last, fault.first + QuotedColumns - 1);
  switch (fault.kind) {
    case Fault::Kind::NoIdentifier:
      return refuse(lineText(line) + ", columns " + std::to_string(fault.first) + "-" +
                    std::to_string(fault.last) + ": a record without an identifier");
    case Fault::Kind::AfterStop:
      return refuse(lineText(line) + ", columns " + std::to_string(fault.first) + "-" +
                    std::to_string(fault.last) + ": \"" +
                    std::string(text.columns(fault.first, fault.last)) +
                    "\" follows the stop value");
    case Fault::Kind::NotANumber:
      break;
  }
  return refuse(notANumberMessage(line, fault.first, last, text.columns(fault.first, last)));
}

bool FileReading::takeLine(std::int64_t line, std::string_view bytes) {
  text_.take(bytes);
  if (text_.length == 0) return true;  // a blank line
  Fault fault;
  record_.line = line;
  if (!table_.kindKnown) {
    // The first record decides the kind of the file.
    table_.kind = kindOfLength(text_);
    table_.kindKnown = true;
  }
  if (!readRecordOfKind(table_.kind, text_, record_, fault)) {
    const OutputKind other =
        table_.kind == OutputKind::Index ? OutputKind::Increment : OutputKind::Index;
    Record asOther;
    Fault otherFault;
    if (kindOfLength(text_) == other && readRecordOfKind(other, text_, asOther, otherFault)) {
      return refuse(mixedKindsMessage(line));
    }
    return faultMessage(text_, line, fault);
  }
  sawRecord_ = true;
  lastLine_ = line;
  return takeRecord(record_);
}

// True when a record read with the year `year` reaches outside that year's decade, as no
// record that ringfold writes does: an index record's pairs stand for the years of the decade,
// so a value before the record year is outside; an increment record's values and its stop value
// end with the decade at the latest.
bool outsideItsDecade(const Record& record, std::int32_t year) {
  if (record.kind == OutputKind::Index) {
    return record.present != 0 && decadeOffset(year) > std::countr_zero(record.present);
  }
  return decadeOffset(year) + record.count + (record.stop != 0 ? 1 : 0) > ValuesPerRecord;
}

std::int64_t FileReading::nextYear(const Record& record, const Reading& reading) const {
  if (record.kind == OutputKind::Index) {
    return static_cast<std::int64_t>(reading.year) - decadeOffset(reading.year) + ValuesPerRecord;
  }
  return static_cast<std::int64_t>(reading.year) + record.count;
}

// The reading of a first record that reads two ways when no record after it decides: the
// 4-digit year, unless that reaches outside its decade and the narrower reading does not.
const Reading& readingAlone(const Record& record) {
  return record.hasNarrow && outsideItsDecade(record, record.primary.year) &&
                 !outsideItsDecade(record, record.narrow.year)
             ? record.narrow
             : record.primary;
}

const Reading* FileReading::continuing(const Record& record, const Reading& series,
                                       std::int64_t expected) const {
  if (record.primary.sameIdentifier(series) && record.primary.year == expected) {
    return &record.primary;
  }
  if (record.hasNarrow && record.narrow.sameIdentifier(series) && record.narrow.year == expected) {
    return &record.narrow;
  }
  return nullptr;
}

bool FileReading::takeRecord(const Record& record) {
  if (pending_) {
    // The first record of the series is taken in its 4-digit reading unless only the narrower
    // one is continued by this record.
    pending_ = false;
    const Reading& primary = pendingRecord_.primary;
    const Reading& narrow = pendingRecord_.narrow;
    const bool primaryGoesOn =
        continuing(record, primary, nextYear(pendingRecord_, primary)) != nullptr;
    const bool narrowGoesOn =
        !primaryGoesOn && continuing(record, narrow, nextYear(pendingRecord_, narrow)) != nullptr;
    const Reading& taken = narrowGoesOn ? narrow : readingAlone(pendingRecord_);
    if (!startSeries(taken, pendingRecord_.line) || !store(pendingRecord_, taken.year)) {
      return false;
    }
  }
  if (current_ >= 0 && open_) {
    if (const Reading* reading = continuing(record, currentReading_, expected_)) {
      return store(record, reading->year);
    }
    const Reading* sameSeries = record.primary.sameIdentifier(currentReading_) ? &record.primary
                                : record.hasNarrow && record.narrow.sameIdentifier(currentReading_)
                                    ? &record.narrow
                                    : nullptr;
    if (sameSeries) {
      return refuse(doesNotFollowMessage(record.line, sameSeries->year, currentReading_.id()));
    }
    if (record.kind == OutputKind::Increment) {
      return refuse(lineText(record.line) + ": series " + std::string(currentReading_.id()) +
                    " ends without its stop value");
    }
    open_ = false;  // another index series starts
  }
  if (record.hasNarrow && record.stop == 0) {
    pending_ = true;
    pendingRecord_ = record;
    return true;
  }
  // A record that ends its series at once has no next record to decide between its readings.
  const Reading& taken = readingAlone(record);
  return startSeries(taken, record.line) && store(record, taken.year);
}

bool FileReading::startSeries(const Reading& reading, std::int64_t line) {
  int column = table_.findColumn(reading.id());
  if (column < 0) {
    if (table_.columnCount() >= TableSeriesLimit) return refuse(columnLimitMessage());
    column = table_.addColumn(reading.id(), reading.year, line);
  } else if (++table_.column(column).segments == 2) {
    ++result_.joinedColumns;
  }
  current_ = column;
  currentReading_ = reading;
  open_ = true;
  return true;
}

bool FileReading::storeValue(int column, std::int32_t year, std::int32_t cell, std::int64_t line) {
  DecadalColumn& target = table_.column(column);
  std::int32_t* cells = table_.cells(column);
  if (!target.hasValues) {
    target.base = year;
    target.firstYear = year;
    target.lastYear = year;
    target.hasValues = true;
    cells[0] = cell;
    return true;
  }
  if (year < target.firstYear) {
    // A segment before the column's earlier ones: its cells move up to make room, and the
    // years between are empty.
    const auto shift = static_cast<std::size_t>(target.firstYear - year);
    const auto kept = static_cast<std::size_t>(target.lastYear - target.firstYear) + 1;
    std::memmove(cells + shift, cells, kept * sizeof(std::int32_t));
    std::fill_n(cells + 1, shift - 1, DecadalTable::NoCell);
    target.base = year;
    target.firstYear = year;
    cells[0] = cell;
    return true;
  }
  if (year > target.lastYear) {
    appendValues(target, cells, year, &cell, 1, 1);
    return true;
  }
  std::int32_t& place = cells[year - target.base];
  if (place != DecadalTable::NoCell) return refuse(secondTimeMessage(line, target.title()));
  place = cell;
  return true;
}

void FileReading::appendValues(DecadalColumn& column, std::int32_t* cells, std::int32_t year,
                               const std::int32_t* values, int count, int readable) {
  // The years between the last value and these are empty.
  const std::int32_t next = column.lastYear + 1;
  std::fill(cells + (next - column.base), cells + (year - column.base), DecadalTable::NoCell);
  std::int32_t* const to = cells + (year - column.base);
  if (readable >= ValuesPerRecord && year - column.base + ValuesPerRecord <= TableRowLimit) {
    // A copy of fixed size, the cells after the last one taken included: they lie beyond the
    // column's last year, where no cell is kept.
    std::copy_n(values, ValuesPerRecord, to);
  } else {
    std::copy_n(values, count, to);
  }
  column.lastYear = year + count - 1;
}

bool FileReading::store(const Record& record, std::int32_t year) {
  DecadalColumn& column = table_.column(current_);
  if (record.kind == OutputKind::Increment) {
    if (record.count > 0) {
      const std::int32_t last = year + record.count - 1;
      if (!table_.takeYears(year, last)) return refuse(rowLimitMessage());
      column.lowestValue = std::min(column.lowestValue, record.lowest);
      column.highestValue = std::max(column.highestValue, record.highest);
      if (column.hasValues && year > column.lastYear) {
        // The series goes on after the column's last value: nothing there to collide with.
        appendValues(column, table_.cells(current_), year, record.values.data(), record.count,
                     ValuesPerRecord);
      } else {
        for (int k = 0; k < record.count; ++k) {
          if (!storeValue(current_, year + k, record.values[static_cast<std::size_t>(k)],
                          record.line)) {
            return false;
          }
        }
      }
    }
    expected_ = static_cast<std::int64_t>(year) + record.count;
    return record.stop == 0 || endSeries(record.stop, record.line);
  }
  const std::int32_t decadeStart = year - decadeOffset(year);
  const unsigned present = record.present;
  if (outsideItsDecade(record, year)) {
    const int column = IndexLayout.fieldColumn(std::countr_zero(present) + 1);
    return refuse(lineText(record.line) + ", columns " + std::to_string(column) + "-" +
                  std::to_string(column + IndexLayout.fieldWidth() - 1) +
                  ": a value before the record year " + std::to_string(year));
  }
  const bool depthsNotAllOne = record.depthsNotAllOne;
  const auto& cells = record.cells;
  if (present != 0) {
    const int first = std::countr_zero(present);
    const int last = static_cast<int>(std::bit_width(present)) - 1;
    if (!table_.takeYears(decadeStart + first, decadeStart + last)) {
      return refuse(rowLimitMessage());
    }
    if (depthsNotAllOne) column.depthsNotAllOne = true;
    const auto firstAt = static_cast<std::size_t>(first);
    if (column.hasValues && decadeStart + first > column.lastYear) {
      appendValues(column, table_.cells(current_), decadeStart + first, cells.data() + firstAt,
                   last - first + 1, ValuesPerRecord);
    } else {
      for (int k = first; k <= last; ++k) {
        const auto at = static_cast<std::size_t>(k);
        if (cells[at] == DecadalTable::NoCell) continue;
        if (!storeValue(current_, decadeStart + k, cells[at], record.line)) return false;
      }
    }
  }
  expected_ = static_cast<std::int64_t>(decadeStart) + ValuesPerRecord;
  return true;
}

bool FileReading::endSeries(std::int32_t stop, std::int64_t line) {
  open_ = false;
  const Precision precision =
      stop == HundredthsStopValue ? Precision::Hundredths : Precision::Thousandths;
  DecadalColumn& column = table_.column(current_);
  if (column.precisionKnown && column.precision != precision) {
    return refuse(lineText(line) + ": series " + std::string(column.title()) +
                  " holds thousandths and hundredths");
  }
  column.precision = precision;
  column.precisionKnown = true;
  precisionSeen_ = true;
  lastPrecision_ = precision;
  return true;
}

bool FileReading::finish() {
  if (pending_) {
    pending_ = false;
    const Reading& taken = readingAlone(pendingRecord_);
    if (!startSeries(taken, pendingRecord_.line) || !store(pendingRecord_, taken.year)) {
      return false;
    }
  }
  if (current_ >= 0 && open_ && table_.kind == OutputKind::Increment) {
    // A last series without its stop value: accepted, in the precision of the others.
    DecadalColumn& column = table_.column(current_);
    if (!column.precisionKnown) {
      column.precision = precisionSeen_ ? lastPrecision_ : Precision::Thousandths;
      column.precisionKnown = true;
    }
    result_.unendedColumn = current_;
  }
  if (table_.columnCount() + table_.depthColumnCount() > TableSeriesLimit) {
    return refuse(columnLimitMessage());
  }
  return true;
}

// True when the line reads as a record of either kind.
bool readsAsRecord(std::string_view line) {
  RecordText text;
  text.take(line);
  if (text.length == 0) return false;
  Record record;
  Fault fault;
  return readRecordOfKind(kindOfLength(text), text, record, fault);
}

}  // namespace

DecadalReadResult readDecadalFile(RecordReader& records, DecadalTable& table) {
  table.clear();
  DecadalReadResult result;
  FileReading reading(table, result);
  RawLines lines(records);

  // The first three lines decide whether the file opens with a site header or the line of
  // scaled values (which follows the header when the file has one); they are kept until then.
  std::array<std::string, SiteHeaderRecords> first;
  int firstCount = 0;
  RawLines::Outcome outcome = RawLines::Outcome::Line;
  while (firstCount < SiteHeaderRecords) {
    outcome = lines.next();
    if (outcome != RawLines::Outcome::Line) break;
    first[static_cast<std::size_t>(firstCount++)] = std::string(lines.line());
  }
  int passedOver = 0;
  bool numbered = false;
  if (firstCount > 0 && first[0].starts_with(ScaledValuesOpening)) {
    result.scaledAmount = std::string(withoutBlanks(first[0].substr(ScaledValuesOpening.size())));
    passedOver = 1;
  } else if (firstCount > 0) {
    const SiteHeaderLines header{first[0], firstCount > 1 ? first[1] : std::string_view(),
                                 firstCount > 2 ? first[2] : std::string_view()};
    // Records of series whose identifiers share their first six characters and end in 1, 2 and
    // 3 look like a numbered header too. A header's first line, with the site's name, never
    // reads as a record: where it does, the lines are the records they look like (and a faulty
    // one among them is refused, not passed over with the others).
    numbered =
        firstCount == SiteHeaderRecords && numberedSiteHeader(header) && !readsAsRecord(first[0]);
    const bool blankFirst = withoutBlanks(first[0]).empty();
    if (!numbered && !blankFirst && !readsAsRecord(first[0])) {
      // Line 1 is no record: the three lines are a header, unless records follow it at once,
      // which a header would swallow.
      for (int k = 1; k < firstCount; ++k) {
        if (readsAsRecord(first[static_cast<std::size_t>(k)])) {
          reading.takeLine(1, first[0]);  // refused, with what is wrong with it
          return result;
        }
      }
    }
    if (numbered || (!blankFirst && !readsAsRecord(first[0]))) {
      result.hasHeader = true;
      passedOver = firstCount;
      for (int k = 0; k < firstCount; ++k) {
        result.headerLines[static_cast<std::size_t>(k)] = first[static_cast<std::size_t>(k)];
      }
    }
  }
  for (int k = passedOver; k < firstCount; ++k) {
    if (!reading.takeLine(k + 1, first[static_cast<std::size_t>(k)])) return result;
  }
  if (firstCount == SiteHeaderRecords) {
    outcome = lines.next();
    // A shifted conversion writes its line of scaled values after the site header.
    if (outcome == RawLines::Outcome::Line && result.hasHeader && result.scaledAmount.empty() &&
        lines.line().starts_with(ScaledValuesOpening)) {
      result.scaledAmount =
          std::string(withoutBlanks(lines.line().substr(ScaledValuesOpening.size())));
      outcome = lines.next();
    }
    for (; outcome == RawLines::Outcome::Line; outcome = lines.next()) {
      if (!reading.takeLine(lines.lineNumber(), lines.line())) return result;
    }
  }
  if (outcome == RawLines::Outcome::TooLong) {
    reading.refuse(lineText(lines.lineNumber()) + " is longer than " +
                   std::to_string(RawLines::BlockSize) + " characters");
    return result;
  }
  if (result.hasHeader && !reading.sawRecord() && !numbered) {
    // Three lines passed over because the first is no record, and no record after them: the
    // file is not a decadal file.
    reading.clearTable();
    reading.takeLine(1, first[0]);  // refused, with what is wrong with it
    return result;
  }
  reading.finish();
  return result;
}

}  // namespace ringfold
