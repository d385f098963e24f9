/*
 * Builds the console text for a run that ends in a refusal or a fatal I/O error; the functions
 * only return strings, and writing them out is left to the caller.
 */
#include "textio/run_end.h"

namespace ringfold {

// Carries no line end, unlike the report below.
std::string refusalLine(std::string_view text) {
  std::string line = " *** ";
  line.append(text);
  line += " ***";
  return line;
}

std::string fatalReportText(const IoFailure& failure, IoStatement statement, int unit,
                            bool withStatementLine) {
  std::string text = "? ";
  text.append(failure.header());
  text += "\n? ";
  text += failure.message;
  text += '\n';
  if (withStatementLine) {
    text += "? ";
    text.append(statementWord(statement));
    text += "(UNIT=";
    // ConsoleUnit is -1, so without this case the console would show as UNIT=-1.
    text += unit == ConsoleUnit ? std::string("*") : std::to_string(unit);
    text += ",...\n";
  }
  return text;
}

}  // namespace ringfold
