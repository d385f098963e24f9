#include "converter/title_count.h"

#include <string_view>

#include "converter/limits.h"

namespace ringfold {

namespace {

constexpr std::int32_t CountBound = MaxColumns + 1;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool endsUnquotedTitle(char c) {
  return isBlank(c) || c == ',' || c == '/';
}

// The repeat count of r*title: decimal digits only before the asterisk.
bool repeatCount(std::string_view digits, std::int32_t& count) {
  if (digits.empty()) return false;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > CountBound) value = CountBound;
  }
  count = static_cast<std::int32_t>(value);
  return true;
}

}  // namespace

std::int32_t countTitles(RecordReader& lines) {
  std::string_view line;
  do {
    if (!lines.nextLine()) return 0;
    line = lines.line();
  } while (line.find_first_not_of(" \t") == std::string_view::npos);

  std::int32_t count = 0;
  std::size_t pos = 0;
  while (count < CountBound) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    if (pos == line.size() || line[pos] == '/') break;
    std::int32_t repeats = 1;
    if (line[pos] == ',') {
      ++pos;  // an empty title, which takes no separator of its own
      ++count;
      continue;
    }
    if (line[pos] == '\'' || line[pos] == '"') {
      // A quoted title runs to its closing quote, over line ends too; a doubled quote inside is
      // one quote character.
      const char quote = line[pos++];
      for (;;) {
        if (pos == line.size()) {
          if (!lines.nextLine()) return count + 1;
          line = lines.line();
          pos = 0;
          continue;
        }
        const char c = line[pos];
        ++pos;
        if (c != quote) continue;
        if (line.substr(pos).starts_with(quote)) {
          ++pos;
          continue;
        }
        break;
      }
    } else {
      const std::size_t start = pos;
      while (pos < line.size() && !endsUnquotedTitle(line[pos])) ++pos;
      const std::string_view title = line.substr(start, pos - start);
      const std::size_t asterisk = title.find('*');
      if (asterisk != std::string_view::npos && asterisk > 0 &&
          repeatCount(title.substr(0, asterisk), repeats) && repeats == 0) {
        repeats = 1;
      }
    }
    count = count + repeats > CountBound ? CountBound : count + repeats;
    if (pos == line.size() || line[pos] == '/') continue;
    // The separator after a title: blanks and at most one comma, or a comma alone.
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    if (pos < line.size() && line[pos] == ',') ++pos;
  }
  return count;
}

}  // namespace ringfold
