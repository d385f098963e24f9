#include "textio/free_form_read.h"

#include <algorithm>
#include <limits>

#include "textio/plain_decimal.h"
#include "textio/value_conversions.h"

namespace ringfold {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool endsUnquotedValue(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/';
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

}  // namespace

ReadOutcome FreeFormRead::begin() {
  if (!source_.nextLine(form_)) return ReadOutcome::EndOfFile;
  line_ = source_.line();
  pos_ = 0;
  return ReadOutcome::Ok;
}

bool FreeFormRead::skipBlanksAcrossLines() {
  for (;;) {
    while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
    if (pos_ < line_.size()) return true;
    if (!source_.nextLine(form_)) return false;
    line_ = source_.line();
    pos_ = 0;
  }
}

void FreeFormRead::skipBlanksOnLine() {
  while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
}

// After a quoted value or blanks that ended an unquoted one: the blanks and one comma after them
// on the same line belong to the separator; the value ended at its line end only when nothing
// followed it.
void FreeFormRead::skipSeparatorAfterValue() {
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

ReadOutcome FreeFormRead::scan(bool forText) {
  tokenNull_ = false;
  tokenQuoted_ = false;
  for (;;) {
    if (!skipBlanksAcrossLines()) return ReadOutcome::EndOfFile;
    char c = line_[pos_];
    if (c == '/') {
      slashSeen_ = true;
      tokenNull_ = true;
      return ReadOutcome::Ok;
    }
    if (c == ',' && previousEndedAtLineEnd_) {
      // The separator after a value that ended at its line end.
      previousEndedAtLineEnd_ = false;
      ++pos_;
      skipBlanksOnLine();
      if (pos_ == line_.size()) continue;  // the comma ended its line: go on on the next one
      c = line_[pos_];
    }
    if (c == ',') {
      ++pos_;
      previousEndedAtLineEnd_ = false;
      tokenNull_ = true;
      return ReadOutcome::Ok;
    }
    if (forText && (c == '\'' || c == '"')) {
      const char quote = c;
      ++pos_;
      quoted_.clear();
      for (;;) {
        if (pos_ == line_.size()) {
          if (!source_.nextLine(form_)) return ReadOutcome::EndOfFile;
          line_ = source_.line();
          pos_ = 0;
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
      return ReadOutcome::Ok;
    }
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !endsUnquotedValue(line_[pos_])) ++pos_;
    const std::string_view value = line_.substr(start, pos_ - start);
    const std::size_t asterisk = value.find('*');
    std::int64_t count = 0;
    if (asterisk != std::string_view::npos && asterisk > 0 &&
        parseRepeatCount(value.substr(0, asterisk), count)) {
      // r*value: the value proper is scanned afresh after the asterisk.
      remainingRepeats_ = count;
      pos_ = start + asterisk + 1;
      previousEndedAtLineEnd_ = false;
      continue;
    }
    token_ = value;
    skipSeparatorAfterUnquotedValue();
    return ReadOutcome::Ok;
  }
}

// After an unquoted value: a comma that ends it is consumed, a slash stays for the next item,
// blanks go with the one comma after them on the same line.
void FreeFormRead::skipSeparatorAfterUnquotedValue() {
  if (pos_ < line_.size() && line_[pos_] == '/') {
    previousEndedAtLineEnd_ = false;
  } else {
    skipSeparatorAfterValue();
  }
}

ReadOutcome FreeFormRead::nextToken(bool forText) {
  if (remainingRepeats_ > 0) --remainingRepeats_;
  if (remainingRepeats_ > 0) return ReadOutcome::Ok;  // the current token again
  return scan(forText);
}

ReadOutcome FreeFormRead::integer(std::int32_t& item) {
  if (slashSeen_) return ReadOutcome::Ok;
  if (nextToken(false) == ReadOutcome::EndOfFile) return ReadOutcome::EndOfFile;
  if (tokenNull_) return ReadOutcome::Ok;
  return convertInteger(token(), item) ? ReadOutcome::Ok : ReadOutcome::Error;
}

ReadOutcome FreeFormRead::real(float& item) {
  if (slashSeen_) return ReadOutcome::Ok;
  if (nextToken(false) == ReadOutcome::EndOfFile) return ReadOutcome::EndOfFile;
  if (tokenNull_) return ReadOutcome::Ok;
  return convertReal(token(), item) ? ReadOutcome::Ok : ReadOutcome::Error;
}

ReadOutcome FreeFormRead::logical(std::int32_t& item) {
  if (slashSeen_) return ReadOutcome::Ok;
  if (nextToken(false) == ReadOutcome::EndOfFile) return ReadOutcome::EndOfFile;
  if (!tokenNull_) item = convertLogical(token());
  return ReadOutcome::Ok;
}

ReadOutcome FreeFormRead::text(std::span<char> item) {
  if (slashSeen_) return ReadOutcome::Ok;
  if (nextToken(true) == ReadOutcome::EndOfFile) return ReadOutcome::EndOfFile;
  if (!tokenNull_) convertText(token(), item);
  return ReadOutcome::Ok;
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

ReadOutcome readFreeForm(RecordReader& source, std::span<const ReadItem> items) {
  FreeFormRead read(source);
  ReadOutcome outcome = read.begin();
  for (std::size_t i = 0; outcome == ReadOutcome::Ok && i < items.size(); ++i) {
    outcome = read.item(items[i]);
  }
  return outcome;
}

ReadOutcome FreeFormRead::reals(std::span<float> items) {
  // Data rows are runs of plain decimal cells: those are read here in one pass each, with the
  // separator after them, as the value scan would take them. The first token of any other kind
  // (and everything after a slash or a repeat form) goes through the full item step.
  std::size_t k = 0;
  const char* const first = line_.data();
  const char* const end = first + line_.size();
  const char* p = first + pos_;
  bool endedAtLineEnd = previousEndedAtLineEnd_;
  while (k < items.size() && !slashSeen_ && remainingRepeats_ <= 1) {
    const char* cell = p;
    while (cell != end && isBlank(*cell)) ++cell;
    if (cell == end) break;  // the next value is on a later line
    const char* after = cell;
    float value = 0.0f;
    if (!readPlainDecimal(after, end, value)) break;
    if (after == end) {
      endedAtLineEnd = true;
    } else if (isBlank(*after)) {
      endedAtLineEnd = false;
      while (after != end && isBlank(*after)) ++after;
      if (after != end && *after == ',') ++after;
    } else if (*after == ',') {
      endedAtLineEnd = false;
      ++after;
    } else if (*after == '/') {
      endedAtLineEnd = false;  // the slash stays for the next item
    } else {
      break;  // more follows in the same token: not a plain cell
    }
    items[k++] = value;
    remainingRepeats_ = 0;
    p = after;
  }
  pos_ = static_cast<std::size_t>(p - first);
  previousEndedAtLineEnd_ = endedAtLineEnd;
  for (; k < items.size(); ++k) {
    if (const ReadOutcome outcome = real(items[k]); outcome != ReadOutcome::Ok) return outcome;
  }
  return ReadOutcome::Ok;
}

ReadOutcome readReals(RecordReader& source, std::span<float> items) {
  FreeFormRead read(source, RecordReader::Form::NumbersOnly);
  const ReadOutcome outcome = read.begin();
  return outcome == ReadOutcome::Ok ? read.reals(items) : outcome;
}

}  // namespace ringfold
