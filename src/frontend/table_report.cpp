#include "frontend/table_report.h"

#include <array>
#include <utility>

#include "textio/io_conditions.h"

namespace ringfold {

namespace {

// The short words of the failures that the system's messages name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> FailureWords{{
    {"The system cannot find the file specified.", "file not found"},
    {"The system cannot find the path specified.", "path not found"},
    {"Access Denied.", "access denied"},
    {"The process cannot access the file because it is being used by another process.",
     "file in use by another process"},
    {"The file name, directory name, or volume label is not syntactically correct.",
     "name not valid"},
    {"There is not enough space on the disk.", "disk full"},
}};

}  // namespace

std::string failureWords(const IoFailure& failure) {
  for (const auto& [message, words] : FailureWords) {
    if (failure.message == message) return std::string(words);
  }
  std::string words = failure.message;
  if (!words.empty() && words.back() == '.') words.pop_back();
  if (!words.empty() && words.front() >= 'A' && words.front() <= 'Z') {
    words.front() = static_cast<char>(words.front() - 'A' + 'a');
  }
  return words;
}

std::string refusalWords(std::string_view message) {
  constexpr std::string_view Opening = " *** ";
  constexpr std::string_view Closing = " ***";
  if (message.starts_with(Opening)) message.remove_prefix(Opening.size());
  if (message.ends_with(Closing)) message.remove_suffix(Closing.size());
  return std::string(message);
}

std::string trimBlanks(std::string_view name) {
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(name.substr(first, name.find_last_not_of(' ') - first + 1));
}

TableReport reportOfRunEnd(const RunEnd& end, int outputUnit, const std::string& outputLabel) {
  if (end.isRefusal()) return {TableOutcome::Refused, refusalWords(end.refusalMessage())};
  std::string words = end.kind() == RunEnd::Kind::FatalReport ? failureWords(end.failure())
                                                              : std::string("ended early");
  if (end.unit() == outputUnit) words = outputLabel + ": " + words;
  return {TableOutcome::Failed, std::move(words)};
}

void StreamSink::finish() {
  out_.flush();
  if (!out_) throw RunEnd::fatalReport(IoStatement::Write, unit_, {conditions::writeFailed()});
}

}  // namespace ringfold
