#pragma once

#include <string>

#include "textio/io_conditions.h"

namespace ringfold {

// The console has no channel number; reports show it as "*".
inline constexpr int ConsoleUnit = -1;

// The one way a run ends: thrown where the run ends (a stop, a fatal I/O error report), caught
// by IoSession::run, which closes the channels, writes the end's lines and returns the exit
// status. Nothing below the entry point ends the process itself.
class RunEnd {
 public:
  enum class Kind { Stop, FatalReport };

  static RunEnd stop(std::string message, int exitStatus) {
    return RunEnd(Kind::Stop, std::move(message), exitStatus, IoStatement::Read, ConsoleUnit, {});
  }
  static RunEnd fatalReport(IoStatement statement, int unit, IoFailure failure) {
    return RunEnd(Kind::FatalReport, {}, -1, statement, unit, std::move(failure));
  }
  // A stop with exit status 1 after the converter refused the table; it keeps the message that
  // the console showed, for callers that report it elsewhere.
  static RunEnd refusal(std::string message) {
    RunEnd end = stop(" ", 1);
    end.refusal_ = std::move(message);
    return end;
  }

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  int exitStatus() const { return exitStatus_; }
  IoStatement statement() const { return statement_; }
  int unit() const { return unit_; }
  const IoFailure& failure() const { return failure_; }
  bool isRefusal() const { return !refusal_.empty(); }
  const std::string& refusalMessage() const { return refusal_; }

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
  std::string refusal_;
};

// The lines of a fatal I/O error report, each ended by a line feed: "? " with the header, "? "
// with the message and, unless left out, "? " with the statement word and "(UNIT=n,...".
std::string fatalReportText(const IoFailure& failure, IoStatement statement, int unit,
                            bool withStatementLine);

}  // namespace ringfold
