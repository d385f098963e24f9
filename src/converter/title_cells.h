#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ringfold {

// What the title line's bytes show that its free-form read would turn into wrong titles without
// a word: an empty or two-word cell of a tab-delimited line (a spreadsheet's blank header cell,
// a title typed with a blank), a quote left open (which would run on into the rows), a slash
// (which would end the read and leave the titles after it to the rows) and an invisible
// character (a no-break or zero-width space, a control byte) that would stand in an identifier.
struct TitleCellProblem {
  enum class Kind { NoTitle, HoldsBlank, NoClosingQuote, Slash, InvisibleCharacter };
  Kind kind;
  int column;        // counted with the year column as column 1
  std::string text;  // the title as written (invisible characters as '?'), where shown
};

// The first problem of the title line `line` (its bytes with their tabs) in column order, among
// the titles of columns 1 to `columns`, and a slash anywhere on the line (after the last of the
// columns too: it would end the read there as well). When the line holds a tab, each
// tab-delimited cell must hold one title, or several parted by commas; empty cells after the
// last title (before a slash too) are passed over. Titles are told apart as the free-form read
// tells them: blanks, tabs and one comma part them, a quote opens a title only as its first
// character.
std::optional<TitleCellProblem> findTitleCellProblem(std::string_view line, int columns);

// An identifier of a decadal file read back, shown as its title would be refused: with each
// invisible character (as above, and a tab too, which would part the title line's cells)
// written as '?'; nothing when it holds none.
std::optional<std::string> invisibleInIdentifier(std::string_view identifier);

// The refusal's text for `problem` found on line `lineNumber`.
std::string titleCellMessage(const TitleCellProblem& problem, std::int64_t lineNumber);

}  // namespace ringfold
