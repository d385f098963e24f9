#include "frontend/command_line_run.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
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
#include "frontend/table_jobs.h"
#include "frontend/title_count.h"
#include "platform/os_file.h"
#include "platform/os_staging.h"
#include "platform/staged_file.h"
#include "textio/io_session.h"
#include "textio/record_layout.h"
#include "textio/run_end.h"

namespace ringfold {

namespace {

enum class TableOutcome { Converted, Refused, Failed };

struct TableReport {
  TableOutcome outcome = TableOutcome::Converted;
  std::string line;  // without the table's name
};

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

// " *** line 3: 4 values expected, 3 found ***" is reported as "line 3: 4 values expected, 3
// found".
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

// The decadal file of --check: every record is made and checked, none is kept.
class DiscardingSink final : public RecordSink {
 public:
  void deliverRecord(std::string_view, bool) override {}
};

// The decadal file of --output -: the records on standard output, with their record ends.
class StreamSink final : public RecordSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void deliverRecord(std::string_view chars, bool endRecord) override {
    out_.write(chars.data(), static_cast<std::streamsize>(chars.size()));
    if (endRecord) out_.write(RecordEndBytes.data(), RecordEndBytes.size());
  }
  // Ends the run with a write failure when any record did not reach the stream.
  void finish() {
    out_.flush();
    if (!out_) {
      throw RunEnd::fatalReport(IoStatement::Write, DecadalFileUnit, {conditions::writeFailed()});
    }
  }

 private:
  std::ostream& out_;
};

// Keeps the text of one record, for numbers shown in the dialogue's own fields.
class TextSink final : public RecordSink {
 public:
  void deliverRecord(std::string_view chars, bool) override { text.append(chars); }
  std::string text;
};

// The table's bytes for counting its titles, read apart from the conversion's own channel.
class TableBytes final : public ByteSource {
 public:
  explicit TableBytes(const std::string& name) : name_(name) {
    if (const int error = file_.openExisting(name); error != 0) fail(IoStatement::Open, error);
  }
  std::size_t readBlock(char* buffer, std::size_t capacity) override {
    const long count = file_.readSome(buffer, capacity);
    if (count < 0) fail(IoStatement::Read, static_cast<int>(-count));
    return static_cast<std::size_t>(count);
  }

 private:
  [[noreturn]] void fail(IoStatement statement, int error) const {
    throw RunEnd::fatalReport(statement, ColumnFileUnit, failureFromSystemCode(error, name_));
  }
  std::string name_;
  OsFile file_;
};

// The titles on the table's title line: the table is read once for them and once more by the
// conversion, which only a regular file allows.
std::int32_t countTableTitles(const std::string& name) {
  if (!os::isRegularFile(name)) {
    throw RunEnd::fatalReport(
        IoStatement::Read, ColumnFileUnit,
        {IoFailure::Kind::Runtime,
         "the columns of a table that is not a regular file are not counted: give --columns"});
  }
  TableBytes bytes(name);
  RecordReader lines(bytes);
  lines.endLinesAtLoneCarriageReturns();
  // Beyond the limit any count is refused alike.
  return static_cast<std::int32_t>(std::min<std::int64_t>(countTitles(lines), MaxColumns + 1));
}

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
  if (end.isRefusal()) return {TableOutcome::Refused, refusalWords(end.refusalMessage())};
  std::string words = end.kind() == RunEnd::Kind::FatalReport ? failureWords(end.failure())
                                                              : std::string("ended early");
  if (end.unit() == DecadalFileUnit) {
    words = (options.output == "-" ? std::string("standard output") : outputName) + ": " + words;
  }
  return {TableOutcome::Failed, std::move(words)};
}

TableReport convertTable(const CommandLineOptions& options, const RowThreads& threads,
                         const std::string& table, std::ostream& standardOutput) {
  // No dialogue: the console takes nothing and shows nothing; the report says what happened.
  std::istringstream noAnswers;
  std::ostream noConsole(nullptr);
  IoSession session(noAnswers, noConsole, noConsole);

  const std::string tableName = trimBlanks(table);
  const std::string outputName = options.output ? trimBlanks(*options.output) : tableName + "_dec";
  StagedFile staged;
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
      const bool shift = options.shift;
      const ShiftQuestion negatives = [shift](float) { return shift; };
      if (options.check) {
        DiscardingSink nothing;
        summary = convertColumnFile(io, settings, nothing, negatives, threads);
      } else if (options.output == "-") {
        StreamSink records(standardOutput);
        summary = convertColumnFile(io, settings, records, negatives, threads);
        records.finish();
      } else if (io.refersToSameFile(ColumnFileUnit, outputName)) {
        refuse(io, messages::OutputOverInput);
      } else if (os::isDeviceOrPipe(outputName)) {
        // A device or a pipe takes the records as they are made: it has no contents to keep
        // until the new ones are whole, and a file renamed over its name would take its place.
        io.openForReplacing(DecadalFileUnit, outputName);
        summary = convertColumnFile(io, settings, io.output(DecadalFileUnit), negatives, threads);
        io.close(DecadalFileUnit);
      } else {
        if (const int error = staged.create(outputName); error != 0) {
          throw RunEnd::fatalReport(IoStatement::Open, DecadalFileUnit,
                                    failureFromSystemCode(error, outputName));
        }
        io.openForStaging(DecadalFileUnit, staged.stagedName());
        summary = convertColumnFile(io, settings, io.output(DecadalFileUnit), negatives, threads);
        io.close(DecadalFileUnit);
        if (const int error = staged.commit(); error != 0) {
          throw RunEnd::fatalReport(IoStatement::Close, DecadalFileUnit,
                                    failureFromSystemCode(error, outputName));
        }
      }
      io.close(ColumnFileUnit);
    } catch (const RunEnd& ending) {
      end = ending;
      throw;
    }
  });
  staged.discard();  // the channels are closed now: a refused or failed table leaves nothing

  if (end) return reportOfEnd(*end, options, outputName);
  if (status != 0) {
    // Only memory that the system would not give ends a run outside the conversion's own ends.
    return {TableOutcome::Failed, failureWords(conditions::bufferAllocationFailed())};
  }
  return {TableOutcome::Converted, convertedWords(options, summary, outputName)};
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
    reports[k] = convertTable(options, threads, table, out);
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
    files.push_back({name, options.check ? std::string() : name + "_dec"});
  }
  return files;
}

// Up to --jobs tables at once, each on a thread of its own with its rows read on that one
// thread, unless RINGFOLD_THREADS says otherwise. A table's report line is written once it and
// every table before it have finished, so that the lines come in table order; "[d/n] NAME"
// shows how many have finished and which one finished last. False, with nothing done, when no
// thread could be started.
bool convertAtOnce(const CommandLineOptions& options, const RowThreads& threads, std::ostream& out,
                   std::ostream& err, bool showProgress, std::vector<TableReport>& reports) {
  const RowThreads rowThreads = threads.count == 0 ? RowThreads::one() : threads;
  const std::size_t total = options.tables.size();
  std::size_t written = 0;
  bool progressShown = false;
  return runTableJobs(
      tableWaits(filesOfTables(options)), options.jobs,
      [&](std::size_t k) {
        try {
          reports[k] = convertTable(options, rowThreads, options.tables[k], out);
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
