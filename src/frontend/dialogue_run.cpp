#include "frontend/dialogue_run.h"

#include <array>
#include <string_view>

#include "converter/column_file_reader.h"
#include "converter/constants.h"
#include "converter/conversion.h"
#include "converter/messages.h"
#include "converter/refusal.h"
#include "converter/run_settings.h"
#include "frontend/dialogue.h"
#include "platform/os_staging.h"
#include "textio/io_session.h"

namespace ringfold {

namespace {

constexpr std::string_view OutputSuffix = "_dec";

// The decadal file's name: the input name up to its first blank, then "_dec", cut or
// blank-filled to 50 characters.
std::array<char, NameLength> formOutputName(const RunSettings& settings) {
  // Without a blank the whole 50 characters count as the name. "site.txt" gives "site.txt_dec", a
  // name of 48 characters has room only for "_d", and one of 50 gets no suffix, so it equals the
  // input name and meets the same-file check in convert.
  std::size_t nameLength = NameLength;
  for (std::size_t position = 0; position < NameLength; ++position) {
    if (settings.inputName[position] == ' ') {
      nameLength = position;
      break;
    }
  }
  std::array<char, NameLength> outputName;
  outputName.fill(' ');
  std::size_t length = 0;
  for (; length < nameLength; ++length) outputName[length] = settings.inputName[length];
  for (char c : OutputSuffix) {
    if (length == NameLength) break;
    outputName[length++] = c;
  }
  return outputName;
}

void convert(IoSession& io, const RowThreads& threads) {
  RecordSink& console = io.console();
  showBanner(console);
  RunSettings settings;
  askQuestions(io, settings);
  io.openForReading(ColumnFileUnit, settings.inputNameText());

  const std::array<char, NameLength> outputName = formOutputName(settings);
  const std::string_view outputNameText(outputName.data(), outputName.size());
  showFileReport(console, settings.inputNameText(), outputNameText);
  if (io.refersToSameFile(ColumnFileUnit, outputNameText)) {
    refuse(io, messages::OutputOverInput);
  }
  io.openForReplacingWhole(DecadalFileUnit, outputNameText);

  const ConversionSummary converted = convertColumnFile(
      io, settings, io.output(DecadalFileUnit),
      [&io](float smallest) { return askToShiftNegativeValues(io, smallest); }, threads);

  showSummary(console, settings.columnCount, converted.shift.shiftAnswer,
              converted.shift.shiftAmount);
  // The decadal file is complete on disk, under its own name, before the wait: a user who
  // closes the console there instead of pressing Return keeps it whole. Until here it was
  // written beside the old one, which a run ended earlier keeps.
  io.complete(DecadalFileUnit);
  io.pause(PauseMessage);
  io.close(ColumnFileUnit);
  io.close(DecadalFileUnit);
  io.stop(" ");
}

}  // namespace

int runDialogue(std::istream& consoleIn, std::ostream& consoleOut, std::ostream& errorOut,
                const RowThreads& threads) {
  // An interruption while the decadal file is written beside the old one removes the new one.
  os::installInterruptCleanup();
  IoSession io(consoleIn, consoleOut, errorOut);
  return io.run([&threads](IoSession& session) { convert(session, threads); });
}

}  // namespace ringfold
