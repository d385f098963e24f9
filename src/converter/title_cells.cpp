#include "converter/title_cells.h"

#include <algorithm>

#include "converter/messages.h"

namespace ringfold {

namespace {

bool isQuote(char c) {
  return c == '\'' || c == '"';
}

unsigned char byteAt(std::string_view text, std::size_t i) {
  return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
}

// The length of the invisible character that starts at `i`, 0 where none does: a control byte
// other than the tab, the byte 127, the no-break space (UTF-8, or the byte A0 alone as Latin-1
// writes it), the zero-width space, non-joiner and joiner, the word joiner and the byte-order
// mark.
std::size_t invisibleLength(std::string_view text, std::size_t i) {
  const unsigned char c = byteAt(text, i);
  if ((c < 32 && c != '\t') || c == 127) return 1;
  if (c == 0xC2 && byteAt(text, i + 1) == 0xA0) return 2;
  if (c == 0xE2 && byteAt(text, i + 1) == 0x80 &&
      (byteAt(text, i + 2) == 0x8B || byteAt(text, i + 2) == 0x8C || byteAt(text, i + 2) == 0x8D)) {
    return 3;
  }
  if (c == 0xE2 && byteAt(text, i + 1) == 0x81 && byteAt(text, i + 2) == 0xA0) return 3;
  if (c == 0xEF && byteAt(text, i + 1) == 0xBB && byteAt(text, i + 2) == 0xBF) return 3;
  if (c == 0xA0) return 1;  // an A0 after C2 is taken with it above
  return 0;
}

bool holdsInvisible(std::string_view title) {
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (invisibleLength(title, i) != 0) return true;
  }
  return false;
}

// The title with each invisible character written as '?'.
std::string shown(std::string_view title) {
  std::string text;
  for (std::size_t i = 0; i < title.size();) {
    const std::size_t length = invisibleLength(title, i);
    if (length == 0) {
      text += title[i++];
    } else {
      text += '?';
      i += length;
    }
  }
  return text;
}

// A title's text inside its quotes, a doubled quote standing for one; the end of the line when
// the quote at `open` is never closed.
struct QuotedTitle {
  std::string text;
  std::size_t end = 0;  // just after the closing quote
  bool closed = false;
};

QuotedTitle quotedTitle(std::string_view line, std::size_t open) {
  QuotedTitle title;
  const char quote = line[open];
  std::size_t k = open + 1;
  while (k < line.size()) {
    if (line[k] != quote) {
      title.text += line[k++];
    } else if (k + 1 < line.size() && line[k + 1] == quote) {
      title.text += quote;
      k += 2;
    } else {
      title.end = k + 1;
      title.closed = true;
      return title;
    }
  }
  title.end = line.size();
  return title;
}

bool endsUnquotedTitle(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/';
}

// The text of a cell's part that starts at `start`: up to the comma that ends it or the cell's
// end, quoted titles passed over whole, without trailing blanks.
std::string_view partText(std::string_view line, std::size_t start) {
  std::size_t k = start;
  while (k < line.size() && line[k] != ',' && line[k] != '\t') {
    k = isQuote(line[k]) && (k == start || line[k - 1] == ' ') ? quotedTitle(line, k).end : k + 1;
  }
  while (k > start && line[k - 1] == ' ') --k;
  return line.substr(start, k - start);
}

}  // namespace

std::optional<TitleCellProblem> findTitleCellProblem(std::string_view line, int columns) {
  using Kind = TitleCellProblem::Kind;
  const bool cells = line.find('\t') != std::string_view::npos;
  int column = 0;     // the titles found so far
  int emptyCell = 0;  // the column of the first empty cell, once one is met
  std::size_t pos = 0;
  for (;;) {  // one cell of a tab-delimited line, or the whole line
    bool cellHasTitle = false;
    int partColumn = 0;
    std::size_t partStart = 0;
    for (;;) {  // one title
      bool comma = false;
      while (pos < line.size() &&
             (line[pos] == ' ' || line[pos] == ',' || (!cells && line[pos] == '\t'))) {
        comma = comma || line[pos] == ',';
        ++pos;
      }
      if (pos == line.size() || line[pos] == '\t') break;
      const char c = line[pos];
      // A slash ends the titles wherever it stands, after the last of the columns too: the
      // titles after it would be lost. The empty cells and blanks before it are then after the
      // last title, so that the line is refused alike whether its columns are counted on it or
      // given.
      if (c == '/') return TitleCellProblem{Kind::Slash, column + 1, {}};
      // A title after an empty cell: that cell was not one of the empty ones at the end.
      if (emptyCell != 0) return TitleCellProblem{Kind::NoTitle, emptyCell, {}};
      // After the last of the columns only a slash is looked for.
      const bool after = column + 1 > columns;
      if (!after && cells && cellHasTitle && !comma) {
        return TitleCellProblem{Kind::HoldsBlank, partColumn,
                                std::string(partText(line, partStart))};
      }
      if (!cellHasTitle || comma) {
        partColumn = column + 1;
        partStart = pos;
      }
      if (isQuote(c)) {
        const QuotedTitle title = quotedTitle(line, pos);
        if (!title.closed) {
          if (after) return std::nullopt;
          return TitleCellProblem{Kind::NoClosingQuote, column + 1, {}};
        }
        if (!after && holdsInvisible(title.text)) {
          return TitleCellProblem{Kind::InvisibleCharacter, column + 1, shown(title.text)};
        }
        pos = title.end;
      } else {
        std::size_t end = pos;
        while (end < line.size() && !endsUnquotedTitle(line[end])) ++end;
        if (end < line.size() && line[end] == '/') {
          return TitleCellProblem{Kind::Slash, column + 1, {}};
        }
        const std::string_view title = line.substr(pos, end - pos);
        if (!after && holdsInvisible(title)) {
          return TitleCellProblem{Kind::InvisibleCharacter, column + 1, shown(title)};
        }
        pos = end;
      }
      ++column;
      cellHasTitle = true;
    }
    if (!cellHasTitle && emptyCell == 0 && column + 1 <= columns) emptyCell = column + 1;
    if (pos == line.size()) return std::nullopt;  // empty cells at the end are passed over
    ++pos;                                        // the tab that ends the cell
  }
}

std::optional<std::string> invisibleInIdentifier(std::string_view identifier) {
  if (!holdsInvisible(identifier) && identifier.find('\t') == std::string_view::npos) {
    return std::nullopt;
  }
  std::string text = shown(identifier);
  std::replace(text.begin(), text.end(), '\t', '?');
  return text;
}

std::string titleCellMessage(const TitleCellProblem& problem, std::int64_t lineNumber) {
  switch (problem.kind) {
    case TitleCellProblem::Kind::NoTitle:
      return noTitleMessage(problem.column);
    case TitleCellProblem::Kind::HoldsBlank:
      return titleHoldsBlankMessage(problem.column, problem.text);
    case TitleCellProblem::Kind::NoClosingQuote:
      return titleWithoutClosingQuoteMessage(lineNumber, problem.column);
    case TitleCellProblem::Kind::Slash:
      return slashInTitlesMessage(lineNumber, problem.column);
    case TitleCellProblem::Kind::InvisibleCharacter:
      return titleHoldsInvisibleMessage(problem.column, problem.text);
  }
  return {};
}

}  // namespace ringfold
