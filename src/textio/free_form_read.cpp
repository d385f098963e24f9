#include "textio/free_form_read.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "textio/bit_cast.h"
#include "textio/plain_decimal.h"
#include "textio/value_conversions.h"

namespace ringfold {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Characters by their part in the value scan, looked up once per character of a line.
enum CharacterClass : unsigned char { Other = 0, Blank = 1, Comma = 2, Slash = 4, Asterisk = 8 };

constexpr std::array<unsigned char, 256> CharacterClasses = [] {
  std::array<unsigned char, 256> classes{};
  classes[static_cast<unsigned char>(' ')] = Blank;
  classes[static_cast<unsigned char>('\t')] = Blank;
  classes[static_cast<unsigned char>(',')] = Comma;
  classes[static_cast<unsigned char>('/')] = Slash;
  classes[static_cast<unsigned char>('*')] = Asterisk;
  return classes;
}();

unsigned char classOf(char c) {
  return CharacterClasses[static_cast<unsigned char>(c)];
}

bool endsUnquotedValue(char c) {
  return (classOf(c) & (Blank | Comma | Slash)) != 0;
}

// A repeat number is made of decimal digits only; counts beyond any read are held at a bound.
bool parseRepeatCount(std::string_view digits, std::int64_t& count) {
  if (digits.empty()) return false;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value =
        std::min<std::int64_t>(value * 10 + (c - '0'), std::numeric_limits<std::int32_t>::max());
  }
  count = value;
  return true;
}

bool allBlanks(std::span<const char> text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Item k (from 0) of a one-line read met no value: a null value, or the end of its line after
// the k values before it.
// The refusal of item `item` (counted from 1) as not one whole number.
LineReadResult notWhole(LineReadResult result, std::int64_t item) {
  result.kind = LineReadResult::Kind::NotWhole;
  result.item = static_cast<int>(item);
  return result;
}

LineReadResult missingValue(LineReadResult result, bool null, std::size_t k) {
  if (null) {
    result.kind = LineReadResult::Kind::Null;
    result.item = static_cast<int>(k + 1);
  } else {
    result.kind = LineReadResult::Kind::WrongCount;
    result.found = static_cast<std::int64_t>(k);
  }
  return result;
}

}  // namespace

ReadOutcome FreeFormRead::begin() {
  return takeNextLine() ? ReadOutcome::Ok : ReadOutcome::EndOfFile;
}

bool FreeFormRead::takeNextLine() {
  if (!source_.nextLine(form_)) return false;
  line_ = source_.line();
  pos_ = 0;
  return true;
}

// Skips blanks up to the next character, across line ends unless the read keeps to one line.
FreeFormRead::Scan FreeFormRead::skipBlanks() {
  for (;;) {
    while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
    if (pos_ < line_.size()) return Scan::Value;
    if (oneLine_) return Scan::EndOfLine;
    if (!takeNextLine()) return Scan::EndOfFile;
  }
}

inline void FreeFormRead::skipBlanksOnLine() {
  while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
}

// After a quoted value or blanks that ended an unquoted one: the blanks and one comma after them
// on the same line belong to the separator; the value ended at its line end only when nothing
// followed it.
inline void FreeFormRead::skipSeparatorAfterValue() {
  if (pos_ == line_.size()) {
    previousEndedAtLineEnd_ = true;
    return;
  }
  previousEndedAtLineEnd_ = false;
  if (line_[pos_] == ',') {
    ++pos_;
    return;
  }
  if (isBlank(line_[pos_])) {
    skipBlanksOnLine();
    if (pos_ < line_.size() && line_[pos_] == ',') ++pos_;
  }
}

// After an unquoted value: a comma that ends it is consumed, a slash stays for the next item,
// blanks go with the one comma after them on the same line.
inline void FreeFormRead::skipSeparatorAfterUnquotedValue() {
  if (pos_ < line_.size() && line_[pos_] == '/') {
    previousEndedAtLineEnd_ = false;
  } else {
    skipSeparatorAfterValue();
  }
}

// The most common step of the value scan, taken first: blanks on the line, then an unquoted value
// that is neither a null value, nor quoted, nor a repeat form, then its separator. False, with
// nothing consumed, for every other case, which the full scan then takes from the same place.
inline bool FreeFormRead::scanUnquotedValueOnLine(bool forText) {
  const char* const first = line_.data();
  const char* const end = first + line_.size();
  const char* p = first + pos_;
  while (p != end && classOf(*p) == Blank) ++p;
  if (p == end || (classOf(*p) & (Comma | Slash)) != 0) return false;
  if (forText && (*p == '\'' || *p == '"')) return false;
  const char* const start = p;
  unsigned char classes = 0;
  while (p != end && ((classes = classOf(*p)) & (Blank | Comma | Slash)) == 0) {
    if (classes == Asterisk) return false;
    ++p;
  }
  token_ = std::string_view(start, static_cast<std::size_t>(p - start));
  pos_ = static_cast<std::size_t>(p - first);
  skipSeparatorAfterUnquotedValue();
  return true;
}

// A shortcut of the value scan for the commonest cell of a data row, taken where the full scan
// would find the same token: blanks on the line, then a plain decimal (sign, digits, point) that
// the line end or a blank, comma or slash ends, so that it is the whole unquoted value. Its
// separator is consumed by the scan's own code. False, with nothing consumed, otherwise.
inline bool FreeFormRead::scanPlainDecimalOnLine(float& value) {
  const char* const first = line_.data();
  const char* const end = first + line_.size();
  const char* start = first + pos_;
  while (start != end && classOf(*start) == Blank) ++start;
  const char* after = start;
  float plain = 0.0f;
  if (!readPlainDecimal(after, end, plain)) return false;
  if (after != end && !endsUnquotedValue(*after)) return false;
  tokenQuoted_ = false;
  token_ = std::string_view(start, static_cast<std::size_t>(after - start));
  pos_ = static_cast<std::size_t>(after - first);
  skipSeparatorAfterUnquotedValue();
  value = plain;
  return true;
}

// The value scan: finds the next value token and consumes the separator after it. A repeat form
// r*value sets the remaining repeats and scans the value proper afresh after the asterisk.
FreeFormRead::Scan FreeFormRead::scan(bool forText) {
  tokenQuoted_ = false;
  if (scanUnquotedValueOnLine(forText)) return Scan::Value;
  for (;;) {
    if (const Scan found = skipBlanks(); found != Scan::Value) return found;
    char c = line_[pos_];
    if (c == '/') {
      slashSeen_ = true;
      return Scan::Null;
    }
    bool slashStartsValue = false;
    if (c == ',' && previousEndedAtLineEnd_) {
      // The separator after a value that ended at its line end.
      previousEndedAtLineEnd_ = false;
      ++pos_;
      skipBlanksOnLine();
      if (pos_ == line_.size()) continue;  // the comma ended its line: go on on the next one
      c = line_[pos_];
      slashStartsValue = true;  // a slash found here is the first character of a value
    }
    if (c == ',') {
      ++pos_;
      previousEndedAtLineEnd_ = false;
      return Scan::Null;
    }
    if (forText && (c == '\'' || c == '"')) {
      const char quote = c;
      ++pos_;
      quoted_.clear();
      for (;;) {
        if (pos_ == line_.size()) {
          // A line end inside the quotes adds no character, whatever the read keeps to.
          if (!takeNextLine()) return Scan::EndOfFile;
          continue;
        }
        const char q = line_[pos_++];
        if (q != quote) {
          quoted_ += q;
        } else if (pos_ < line_.size() && line_[pos_] == quote) {
          quoted_ += quote;
          ++pos_;
        } else {
          break;
        }
      }
      if (quoted_.empty()) quoted_.assign(1, ' ');
      tokenQuoted_ = true;
      skipSeparatorAfterValue();
      return Scan::Value;
    }
    const std::size_t start = pos_;
    if (slashStartsValue && c == '/') ++pos_;
    std::size_t asterisk = std::string_view::npos;
    while (pos_ < line_.size()) {
      const char d = line_[pos_];
      if (endsUnquotedValue(d)) break;
      if (d == '*' && asterisk == std::string_view::npos) asterisk = pos_;
      ++pos_;
    }
    std::int64_t count = 0;
    if (asterisk != std::string_view::npos && asterisk > start &&
        parseRepeatCount(line_.substr(start, asterisk - start), count)) {
      remainingRepeats_ = count;
      repeatCount_ = count;
      pos_ = asterisk + 1;
      previousEndedAtLineEnd_ = false;
      repeatValueStart_ = pos_;
      continue;
    }
    token_ = line_.substr(start, pos_ - start);
    skipSeparatorAfterUnquotedValue();
    return Scan::Value;
  }
}

FreeFormRead::Scan FreeFormRead::nextToken(bool forText) {
  if (remainingRepeats_ > 0) --remainingRepeats_;
  if (remainingRepeats_ > 0) return lastScan_;  // the current token again
  lastScan_ = scan(forText);
  return lastScan_;
}

ReadOutcome FreeFormRead::integer(std::int32_t& item) {
  if (slashSeen_) return ReadOutcome::Ok;
  const Scan found = nextToken(false);
  if (found == Scan::Null) return ReadOutcome::Ok;
  if (found != Scan::Value) return ReadOutcome::EndOfFile;
  return convertInteger(token(), item) ? ReadOutcome::Ok : ReadOutcome::Error;
}

ReadOutcome FreeFormRead::real(float& item) {
  if (slashSeen_) return ReadOutcome::Ok;
  const Scan found = nextToken(false);
  if (found == Scan::Null) return ReadOutcome::Ok;
  if (found != Scan::Value) return ReadOutcome::EndOfFile;
  return convertReal(token(), item) ? ReadOutcome::Ok : ReadOutcome::Error;
}

ReadOutcome FreeFormRead::logical(std::int32_t& item) {
  if (slashSeen_) return ReadOutcome::Ok;
  const Scan found = nextToken(false);
  if (found == Scan::Value) item = convertLogical(token());
  return found == Scan::Value || found == Scan::Null ? ReadOutcome::Ok : ReadOutcome::EndOfFile;
}

ReadOutcome FreeFormRead::text(std::span<char> item) {
  if (slashSeen_) return ReadOutcome::Ok;
  const Scan found = nextToken(true);
  if (found == Scan::Value) convertText(token(), item);
  return found == Scan::Value || found == Scan::Null ? ReadOutcome::Ok : ReadOutcome::EndOfFile;
}

ReadOutcome FreeFormRead::item(const ReadItem& item) {
  switch (item.kind) {
    case ReadItem::Kind::Integer:
      return integer(*static_cast<std::int32_t*>(item.target));
    case ReadItem::Kind::Real:
      return real(*static_cast<float*>(item.target));
    case ReadItem::Kind::Logical:
      return logical(*static_cast<std::int32_t*>(item.target));
    case ReadItem::Kind::Text:
      return text(std::span<char>(static_cast<char*>(item.target), item.length));
  }
  return ReadOutcome::Error;
}

ReadOutcome FreeFormRead::answer(const ReadItem& wanted, bool& alone, std::string_view& line) {
  alone = false;
  ReadOutcome outcome = begin();
  if (outcome == ReadOutcome::Ok) outcome = item(wanted);
  line = line_;
  if (outcome != ReadOutcome::Ok) return outcome;
  if (remainingRepeats_ > 1) return outcome;  // r*value fills r items
  if (lastScan_ == Scan::Value && wanted.kind == ReadItem::Kind::Real && !isWholeNumber(token())) {
    return outcome;
  }
  std::size_t rest = pos_;
  if (rest < line_.size() && line_[rest] == '/') ++rest;  // the slash that ended the value
  alone = std::all_of(line_.begin() + static_cast<std::ptrdiff_t>(rest), line_.end(), isBlank);
  return outcome;
}

ReadOutcome FreeFormRead::trueOrFalse(std::int32_t& value, bool& known, std::string_view& line) {
  known = false;
  ReadOutcome outcome = begin();
  if (outcome != ReadOutcome::Ok) return outcome;
  repeatCount_ = -1;
  const Scan found = nextToken(false);
  line = line_;
  if (found != Scan::Value && found != Scan::Null) return ReadOutcome::EndOfFile;
  if (found == Scan::Null || repeatCount_ >= 0) return outcome;
  const std::string_view text = token();
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '.') ++i;
  if (i == text.size()) return outcome;
  switch (text[i]) {
    case 'T':
    case 't':
      value = 1;
      known = true;
      break;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      value = 0;
      known = true;
      break;
    default:
      break;
  }
  return outcome;
}

// Lines of blanks hold no value and are passed over; the read then keeps to the line found.
bool FreeFormRead::beginLineWithValue() {
  oneLine_ = true;
  for (;;) {
    if (!takeNextLine()) return false;
    skipBlanksOnLine();
    if (pos_ < line_.size()) return true;
  }
}

// The cell of the slash that the scan stopped at, counted from 1, when `before` value tokens came
// before it on the line and the cell after them starts at `cellStart`: that cell when the slash
// stands inside it (`1*/`), the cell of the last value when the slash follows it at once (`7/8`),
// else a cell of its own.
std::int64_t FreeFormRead::slashCell(std::int64_t before, std::size_t cellStart) const {
  if (pos_ > cellStart) return before + 1;
  const bool followsValue = pos_ > 0 && pos_ <= line_.size() && !isBlank(line_[pos_ - 1]) &&
                            line_[pos_ - 1] != ',' && before > 0;
  return followsValue ? before : before + 1;
}

// The values on the rest of the line, after the items of a one-line read: the repeats left of
// the last item's repeat form, then every value token (r for a repeat form r*v, also when its
// value is missing from the line; one for a null value) up to the line end or a slash.
std::int64_t FreeFormRead::countValuesLeftOnLine(bool forText) {
  std::int64_t count = remainingRepeats_ > 1 ? remainingRepeats_ - 1 : 0;
  remainingRepeats_ = 0;
  while (!slashSeen_) {
    repeatCount_ = -1;
    const Scan found = scan(forText);
    const std::int64_t values = repeatCount_ >= 0 ? std::max<std::int64_t>(repeatCount_, 1) : 1;
    remainingRepeats_ = 0;
    if (found == Scan::EndOfLine) {
      if (repeatCount_ >= 0) count += values;
      break;
    }
    if (slashSeen_) break;
    count += values;
    if (found == Scan::EndOfFile) break;  // a quoted text left open to the end of the file
  }
  return count;
}

LineReadResult FreeFormRead::finiteRealsOnOneLine(std::span<float> items, float frequent) {
  LineReadResult result;
  if (!beginLineWithValue()) {
    result.kind = LineReadResult::Kind::EndOfFile;
    return result;
  }
  result.line = source_.lineNumber();
  if (readPlainRow(line_.substr(pos_), items, frequent)) return result;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (remainingRepeats_ <= 1 && !slashSeen_ && scanPlainDecimalOnLine(items[k])) {
      remainingRepeats_ = 0;
      lastScan_ = Scan::Value;
      continue;
    }
    std::size_t cellStart = pos_;
    while (cellStart < line_.size() && isBlank(line_[cellStart])) ++cellStart;
    repeatCount_ = -1;
    const Scan found = slashSeen_ ? Scan::Null : nextToken(false);
    // A slash would end the read and leave the rest of the row unread: the cell that holds it
    // (`7/8`, `/`) is no number.
    if (slashSeen_) return notWhole(result, slashCell(static_cast<std::int64_t>(k), cellStart));
    // A repeat form's value must stand right after its asterisk, in the same cell: `2*` before a
    // blank or a tab (a footnote's mark, say) would take the next cell's value for two columns.
    if (found == Scan::Value && repeatCount_ >= 0 &&
        token_.data() != line_.data() + repeatValueStart_) {
      return notWhole(result, static_cast<std::int64_t>(k) + 1);
    }
    if (found != Scan::Value) return missingValue(result, found == Scan::Null, k);
    float value = 0.0f;
    if (!convertReal(token(), value)) {
      result.kind = LineReadResult::Kind::Error;
      result.item = static_cast<int>(k + 1);
      return result;
    }
    if (!std::isfinite(value)) {
      result.kind = LineReadResult::Kind::NotFinite;
      result.item = static_cast<int>(k + 1);
      return result;
    }
    if (!isWholeNumber(token())) {
      result.kind = LineReadResult::Kind::NotWhole;
      result.item = static_cast<int>(k + 1);
      return result;
    }
    items[k] = value;
  }
  const auto expected = static_cast<std::int64_t>(items.size());
  const std::int64_t found = expected + countValuesLeftOnLine(false);
  if (slashSeen_) return notWhole(result, slashCell(found, pos_));
  if (found != expected) {
    result.kind = LineReadResult::Kind::WrongCount;
    result.found = found;
  }
  return result;
}

LineReadResult FreeFormRead::textsOnOneLine(std::span<char> texts, std::size_t width,
                                            const LineInspector& inspect) {
  LineReadResult result;
  if (inspect) source_.keepRawLines(true);
  const bool lineFound = beginLineWithValue();
  if (inspect) {
    // Kept only for this line: the copy of its bytes must not outlive the call.
    const std::string raw(source_.rawLine());
    source_.keepRawLines(false);
    if (lineFound) inspect(raw, source_.lineNumber());
  }
  if (!lineFound) {
    result.kind = LineReadResult::Kind::EndOfFile;
    return result;
  }
  result.line = source_.lineNumber();
  const std::size_t count = width == 0 ? 0 : texts.size() / width;
  for (std::size_t k = 0; k < count; ++k) {
    const Scan found = slashSeen_ ? Scan::Null : nextToken(true);
    if (found == Scan::EndOfFile) {
      result.kind = LineReadResult::Kind::EndOfFile;
      return result;
    }
    if (found != Scan::Value) return missingValue(result, found == Scan::Null, k);
    const std::span<char> text = texts.subspan(k * width, width);
    convertText(token(), text);
    if (allBlanks(text)) {
      result.kind = LineReadResult::Kind::Blank;
      result.item = static_cast<int>(k + 1);
      return result;
    }
  }
  const auto expected = static_cast<std::int64_t>(count);
  const std::int64_t found = expected + countValuesLeftOnLine(true);
  if (found != expected) {
    result.kind = LineReadResult::Kind::WrongCount;
    result.found = found;
  }
  return result;
}

ReadOutcome readFreeForm(RecordReader& source, std::span<const ReadItem> items) {
  FreeFormRead read(source);
  ReadOutcome outcome = read.begin();
  for (std::size_t i = 0; outcome == ReadOutcome::Ok && i < items.size(); ++i) {
    outcome = read.item(items[i]);
  }
  return outcome;
}

namespace {

// A short cell that the row repeats: its characters and the blank after them as the first bytes
// of an 8-byte word read in memory order, with the mask of those bytes. Nothing is remembered
// while the mask is 0 (no word then matches `bytes`).
struct RepeatedCell {
  std::uint64_t bytes = 1;
  std::uint64_t mask = 0;
  std::ptrdiff_t length = 0;
};

constexpr std::ptrdiff_t WordBytes = 8;

std::uint64_t wordAt(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Remembers the `length` characters at `cell` and the blank after them.
void remember(RepeatedCell& repeated, const char* cell, std::ptrdiff_t length) {
  std::array<unsigned char, WordBytes> maskBytes{};
  std::fill_n(maskBytes.begin(), length + 1, static_cast<unsigned char>(0xff));
  std::memcpy(&repeated.mask, maskBytes.data(), sizeof repeated.mask);
  repeated.bytes = wordAt(cell) & repeated.mask;
  repeated.length = length;
}

}  // namespace

// One pass over the line: blanks, then a plain decimal that a blank or the line end ends, cell
// after cell, then blanks to the line end. Only blanks may separate the cells here, and each cell
// must read whole as a plain decimal, so that every cell is the token the full scan finds there
// (the characters up to a blank, comma or slash) and is converted the same way.
//
// The first cell of the row that reads as `frequent` and ends, with its blank, within 8 bytes is
// remembered by its characters: a later cell of the same characters and the same blank after
// them is the same token, so it takes that value without being read again.
bool readPlainRow(std::string_view line, std::span<float> items, float frequent) {
  const char* p = line.data();
  const char* const end = p + line.size();
  // A word read at p stays within the line while p is below this.
  const char* const wordsEnd = line.size() >= WordBytes ? end - (WordBytes - 1) : line.data();
  const auto frequentBits = bitCast<std::uint32_t>(frequent);
  RepeatedCell repeated;
  for (float& item : items) {
    // A remembered cell starts with no blank, so blanks before a cell never match it.
    if (p < wordsEnd && (wordAt(p) & repeated.mask) == repeated.bytes) {
      item = frequent;
      p += repeated.length + 1;
      continue;
    }
    while (p != end && classOf(*p) == Blank) ++p;
    const char* const cell = p;
    if (!readPlainDecimal(p, end, item)) return false;
    if (p == end) continue;
    if (classOf(*p) != Blank) return false;
    if (repeated.mask == 0 && p - cell < WordBytes && end - cell >= WordBytes &&
        bitCast<std::uint32_t>(item) == frequentBits) {
      remember(repeated, cell, p - cell);
    }
    ++p;
  }
  while (p != end && classOf(*p) == Blank) ++p;
  return p == end;
}

LineReadResult readDataRow(RecordReader& source, std::span<float> items, float frequent) {
  FreeFormRead read(source, RecordReader::Form::NumbersOnly);
  return read.finiteRealsOnOneLine(items, frequent);
}

}  // namespace ringfold
