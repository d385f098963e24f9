#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "converter/run_settings.h"
#include "textio/io_session.h"

namespace ringfold {

// The dialogue's own console texts (the banner, the questions, the report of the files, the
// summary, the pause) and the reading of its answers; the texts of refusals are the core's
// (converter/messages.h).

void showBanner(RecordSink& console);

// Asks the five questions and reads the answers into `settings`.
void askQuestions(IoSession& io, RunSettings& settings);

void showFileReport(RecordSink& console, std::string_view inputName, std::string_view outputName);

// The negative-values question; returns the answer (true only for an answer beginning with T).
bool askToShiftNegativeValues(IoSession& io, float smallestValue);

void showSummary(RecordSink& console, std::int32_t columnCount, bool shifted, float shiftAmount);

inline constexpr std::string_view PauseMessage = " Hit RETURN to EXIT";

}  // namespace ringfold
