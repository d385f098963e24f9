#include "frontend/title_count.h"

#include <array>

#include "converter/constants.h"
#include "textio/free_form_read.h"

namespace ringfold {

std::int64_t countTitles(RecordReader& lines) {
  // A read of one title tells how many the line holds when they are more.
  std::array<char, TitleLength> first{};
  FreeFormRead read(lines);
  const LineReadResult result = read.textsOnOneLine(first, TitleLength);
  switch (result.kind) {
    case LineReadResult::Kind::EndOfFile:
      return 0;
    case LineReadResult::Kind::WrongCount:
      return result.found;
    default:
      return 1;
  }
}

}  // namespace ringfold
