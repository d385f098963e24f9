#include "frontend/command_line_run.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "converter/column_file_reader.h"
#include "converter/constants.h"
#include "converter/conversion.h"
#include "converter/messages.h"
#include "converter/refusal.h"
#include "converter/series_preparation.h"
#include "frontend/command_line.h"
#include "frontend/dialogue.h"
#include "frontend/failure_words.h"
#include "frontend/table_from_decadal.h"
#include "frontend/table_jobs.h"
#include "frontend/table_report.h"
#include "frontend/title_count.h"
#include "platform/os_staging.h"
#include "textio/io_session.h"
#include "textio/record_layout.h"
#include "textio/run_end.h"

namespace ringfold {

namespace {

// Keeps the text of one record, for numbers shown in the dialogue's own fields.
class TextSink final : public RecordSink {
 public:
  void deliverRecord(std::string_view chars, bool) override { text.append(chars); }
  std::string text;
};

std::string convertedWords(const CommandLineOptions& options, const ConversionSummary& summary,
                           const std::string& outputName) {
  std::string words = std::to_string(summary.seriesCount) + " series";
  if (summary.seriesCount > 0) {
    words += ", " + std::to_string(summary.firstYear) + "-" + std::to_string(summary.lastYear);
  }
  if (summary.shift.shiftAnswer) {
    // Six decimals, as the dialogue's summary shows the amount, in a field wide enough for any
    // single-precision amount.
    constexpr LayoutStep Amount[] = {layout::fixedField(48, 6)};
    TextSink amount;
    writeLayout(amount, Amount, {OutputValue::of(summary.shift.shiftAmount)});
    words += ", shifted by " + trimBlanks(amount.text);
  } else if (summary.negativeValues) {
    words += ", negative values not shifted (see --shift)";
  }
  if (options.check) return words + ", checked";
  return words + " -> " + (options.output == "-" ? std::string("standard output") : outputName);
}

// A table refused, or failed on input or output: the refusal in the converter's words, or the
// failure, naming the decadal file when the failure was its own.
TableReport reportOfEnd(const RunEnd& end, const CommandLineOptions& options,
                        const std::string& outputName) {
  return reportOfRunEnd(end, DecadalFileUnit,
                        options.output == "-" ? std::string("standard output") : outputName);
}

TableReport convertTable(const CommandLineOptions& options, const RowThreads& threads,
                         const std::string& table, std::ostream& standardOutput) {
  // No dialogue: the console takes nothing and shows nothing; the report says what happened.
  std::istringstream noAnswers;
  std::ostream noConsole(nullptr);
  IoSession session(noAnswers, noConsole, noConsole);

  const std::string tableName = trimBlanks(table);
  const std::string outputName = options.output ? trimBlanks(*options.output) : tableName + "_dec";
  std::optional<RunEnd> end;
  ConversionSummary summary;
  const int status = session.run([&](IoSession& io) {
    try {
      io.openForReading(ColumnFileUnit, tableName);
      RunSettings settings;
      settings.columnCount =
          options.columnCount ? *options.columnCount : countTableTitles(tableName);
      settings.padValue = options.padValue;
      settings.outputKind = options.outputKind;
      settings.scalingFactor = options.scalingFactor;
      settings.precision = options.precision;
      settings.depthColumns = options.depthColumns;
      settings.siteHeader = options.siteHeader;
      const bool shift = options.shift;
      const ShiftQuestion negatives = [shift](float) { return shift; };
      if (options.check) {
        DiscardingSink nothing;
        summary = convertColumnFile(io, settings, nothing, negatives, threads);
      } else if (options.output == "-") {
        StreamSink records(standardOutput, DecadalFileUnit);
        summary = convertColumnFile(io, settings, records, negatives, threads);
        records.finish();
      } else if (io.refersToSameFile(ColumnFileUnit, outputName)) {
        refuse(io, messages::OutputOverInput);
      } else {
        // Written beside the decadal file and renamed over it once whole, or in place where
        // that is the rule (StagedFile::begin), as the dialogue writes it.
        io.openForReplacingWhole(DecadalFileUnit, outputName);
        summary = convertColumnFile(io, settings, io.output(DecadalFileUnit), negatives, threads);
        io.close(DecadalFileUnit);
      }
      io.close(ColumnFileUnit);
    } catch (const RunEnd& ending) {
      end = ending;
      throw;
    }
  });
  if (end) return reportOfEnd(*end, options, outputName);
  if (status != 0) {
    // Only memory that the system would not give ends a run outside the conversion's own ends.
    return {TableOutcome::Failed, failureWords(conditions::bufferAllocationFailed())};
  }
  return {TableOutcome::Converted, convertedWords(options, summary, outputName)};
}

// One file of the command line: a table converted, or with --to-table a decadal file read back.
TableReport runOneFile(const CommandLineOptions& options, const RowThreads& threads,
                       const std::string& file, std::ostream& standardOutput) {
  if (options.toTable) return tableFromDecadal(options, file, standardOutput);
  return convertTable(options, threads, file, standardOutput);
}

// The report line of a table, unless --quiet leaves it out.
void writeReport(std::ostream& err, const CommandLineOptions& options, const std::string& table,
                 const TableReport& report) {
  if (!options.quiet || report.outcome != TableOutcome::Converted) {
    err << table << ": " << report.line << '\n';
  }
}

// One table after another, "[k/n] NAME" shown while table k converts.
void convertInTurn(const CommandLineOptions& options, const RowThreads& threads, std::ostream& out,
                   std::ostream& err, bool showProgress, std::vector<TableReport>& reports) {
  const std::size_t total = options.tables.size();
  for (std::size_t k = 0; k < total; ++k) {
    const std::string& table = options.tables[k];
    if (showProgress) {
      err << "[" << k + 1 << "/" << total << "] " << table << std::flush;
    }
    reports[k] = runOneFile(options, threads, table, out);
    if (showProgress) err << "\r\x1b[K";
    writeReport(err, options, table, reports[k]);
    err.flush();
  }
}

// The files of every table, for the order that converting several at once keeps.
std::vector<TableFiles> filesOfTables(const CommandLineOptions& options) {
  std::vector<TableFiles> files;
  files.reserve(options.tables.size());
  for (const std::string& table : options.tables) {
    const std::string name = trimBlanks(table);
    const std::string written = options.toTable ? tableNameOf(name) : name + "_dec";
    files.push_back({name, options.check ? std::string() : written});
  }
  return files;
}

// Up to --jobs tables at once, each on a thread of its own with its rows read on that one
// thread, unless RINGFOLD_THREADS says otherwise; never more tables than the machine's cores
// take with their row threads. A table's report line is written once it and
// every table before it have finished, so that the lines come in table order; "[d/n] NAME"
// shows how many have finished and which one finished last. False, with nothing done, when no
// thread could be started.
bool convertAtOnce(const CommandLineOptions& options, const RowThreads& threads, std::ostream& out,
                   std::ostream& err, bool showProgress, std::vector<TableReport>& reports) {
  const RowThreads rowThreads = threads.count == 0 ? RowThreads::one() : threads;
  const std::size_t total = options.tables.size();
  std::size_t written = 0;
  bool progressShown = false;
  const int jobs =
      jobsWithinCores(options.jobs, rowThreads.count, std::thread::hardware_concurrency());
  return runTableJobs(
      tableWaits(filesOfTables(options)), jobs,
      [&](std::size_t k) {
        try {
          reports[k] = runOneFile(options, rowThreads, options.tables[k], out);
        } catch (const std::bad_alloc&) {
          reports[k] = {TableOutcome::Failed, failureWords(conditions::bufferAllocationFailed())};
        }
      },
      [&](const BatchProgress& progress) {
        if (progressShown) err << "\r\x1b[K";
        progressShown = false;
        for (; written < progress.inOrder; ++written) {
          writeReport(err, options, options.tables[written], reports[written]);
        }
        if (showProgress && written < total) {
          err << "[" << progress.finished << "/" << total << "]";
          if (progress.finished > 0) err << " " << options.tables[progress.lastFinished];
          progressShown = true;
        }
        err.flush();
      });
}

static_assert(MaxJobs <= os::MaxStagedFiles, "each table converted at once has a staged file");

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const RowThreads& threads) {
  const ParsedCommandLine parsed = parseCommandLine(argc, argv, out, err);
  if (!parsed.options) return parsed.exitStatus;
  const CommandLineOptions& options = *parsed.options;
  os::installInterruptCleanup();

  const std::size_t total = options.tables.size();
  const bool showProgress = total > 1 && !options.quiet && os::errorStreamIsTerminal();
  std::vector<TableReport> reports(total);
  // --output takes one table only: its records on standard output never meet another's.
  if (options.jobs <= 1 || total <= 1 ||
      !convertAtOnce(options, threads, out, err, showProgress, reports)) {
    convertInTurn(options, threads, out, err, showProgress, reports);
  }
  out.flush();
  const auto outcome = [&](TableOutcome wanted) {
    return std::any_of(reports.begin(), reports.end(),
                       [&](const TableReport& report) { return report.outcome == wanted; });
  };
  if (outcome(TableOutcome::Refused)) return 1;
  return outcome(TableOutcome::Failed) ? -1 : 0;
}

}  // namespace ringfold
