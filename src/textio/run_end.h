#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "textio/io_conditions.h"

namespace ringfold {

// The console has no channel number; reports show it as "*".
inline constexpr int ConsoleUnit = -1;

// The one way a run ends: thrown where the run ends (a stop, a refusal, a fatal I/O error
// report), caught by IoSession::run, which closes the channels, writes the end's lines and
// returns the exit status. Nothing below the entry point ends the process itself.
class RunEnd {
 public:
  enum class Kind { Stop, Refusal, FatalReport };

  static RunEnd stop(std::string message, int exitStatus) {
    return RunEnd(Kind::Stop, std::move(message), exitStatus, IoStatement::Read, ConsoleUnit, {});
  }
  // The table or the answers cannot give a correct decadal file: the run ends with exit status 1,
  // the refusal's text shown on the console in its framed form (refusalLine).
  static RunEnd refusal(std::string text) {
    return RunEnd(Kind::Refusal, std::move(text), 1, IoStatement::Read, ConsoleUnit, {});
  }
  static RunEnd fatalReport(IoStatement statement, int unit, IoFailure failure) {
    return RunEnd(Kind::FatalReport, {}, -1, statement, unit, std::move(failure));
  }

  Kind kind() const { return kind_; }
  // The stop's message, or the refusal's text without its frame.
  const std::string& message() const { return message_; }
  int exitStatus() const { return exitStatus_; }
  IoStatement statement() const { return statement_; }
  int unit() const { return unit_; }
  const IoFailure& failure() const { return failure_; }

 private:
  RunEnd(Kind kind, std::string message, int exitStatus, IoStatement statement, int unit,
         IoFailure failure)
      : kind_(kind),
        message_(std::move(message)),
        exitStatus_(exitStatus),
        statement_(statement),
        unit_(unit),
        failure_(std::move(failure)) {}

  Kind kind_;
  std::string message_;
  int exitStatus_;
  IoStatement statement_;
  int unit_;
  IoFailure failure_;
};

// A refusal's text as the console shows it: " *** TEXT ***".
std::string refusalLine(std::string_view text);

// The lines of a fatal I/O error report, each ended by a line feed: "? " with the header, "? "
// with the message and, unless left out, "? " with the statement word and "(UNIT=n,...".
std::string fatalReportText(const IoFailure& failure, IoStatement statement, int unit,
                            bool withStatementLine);

}  // namespace ringfold
