/*
 * Turns the way a run ended into an outcome with its report line, and raises a failed output
 * stream as such an end.
 */
#include "frontend/table_report.h"

#include <utility>

#include "frontend/failure_words.h"
#include "textio/io_conditions.h"

namespace ringfold {

std::string trimBlanks(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For "  ab " first is 2 and the last non-blank 3, so 2 characters are kept.
  return std::string(name.substr(first, name.find_last_not_of(' ') - first + 1));
}

TableReport reportOfRunEnd(const RunEnd& end, int outputUnit, const std::string& outputLabel) {
  // Returns before the label step, so a refusal never names the output.
  if (end.kind() == RunEnd::Kind::Refusal) return {TableOutcome::Refused, end.message()};
  std::string words = end.kind() == RunEnd::Kind::FatalReport ? failureWords(end.failure())
                                                              : std::string("ended early");
  if (end.unit() == outputUnit) words = outputLabel + ": " + words;
  return {TableOutcome::Failed, std::move(words)};
}

void StreamSink::finish() {
  // Flushed before the test, since buffered bytes may fail only now; an earlier failed write still
  // shows in the stream's state.
  out_.flush();
  if (!out_) throw RunEnd::fatalReport(IoStatement::Write, unit_, {conditions::writeFailed()});
}

}  // namespace ringfold
