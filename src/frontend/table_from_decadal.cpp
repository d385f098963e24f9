/*
 * Turns one decadal file back into a column table, with its site header in a second file if asked,
 * and tells the outcome in a short report. The input is read whole into memory and checked for
 * conflicts before an output is opened. Regular output files are written under staged names, and
 * get their final names only after both are complete. Refusals and failures travel as a RunEnd,
 * which is copied for the report and rethrown to the session; what is still staged is then
 * discarded.
 */
#include "frontend/table_from_decadal.h"

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include "converter/messages.h"
#include "converter/refusal.h"
#include "converter/table_writer.h"
#include "decadal/decadal_reader.h"
#include "decadal/site_header.h"
#include "frontend/failure_words.h"
#include "platform/os_file.h"
#include "platform/os_staging.h"
#include "platform/same_file.h"
#include "platform/staged_file.h"
#include "textio/io_session.h"
#include "textio/run_end.h"

namespace ringfold {

namespace {

constexpr std::string_view TableSuffix = "_table.txt";

// The file `name` filled by `fill`: staged beside its final name (renamed by the caller once
// everything is whole), or in place for a device or a pipe, which keep no contents.
void writeFile(IoSession& io, int unit, const std::string& name, StagedFile& staged,
               const std::function<void(RecordSink&)>& fill) {
  // The input is still open at this point, and an output that reaches the same file would replace
  // it. The header file is checked here too, since it is written through this function as well.
  if (io.refersToSameFile(DecadalInputUnit, name)) refuse(io, messages::OutputOverInput);
  if (os::isDeviceOrPipe(name)) {
    io.openForReplacing(unit, name);
    fill(io.output(unit));
    io.close(unit);
    return;
  }
  // The failure is reported with the final name, which the user knows, not the staged one.
  if (const int error = staged.create(name); error != 0) {
    throw RunEnd::fatalReport(IoStatement::Open, unit, failureFromSystemCode(error, name));
  }
  // Closing belongs before the caller's commitFile: the contents must be complete in the staged
  // file when it takes its final name.
  io.openForStaging(unit, staged.stagedName());
  fill(io.output(unit));
  io.close(unit);
}

void commitFile(StagedFile& staged, int unit, const std::string& name) {
  // Also the case when writeFile was never called for this file, as with a table sent to standard
  // output or no header file requested.
  if (staged.stagedName().empty()) return;  // written in place
  if (const int error = staged.commit(); error != 0) {
    throw RunEnd::fatalReport(IoStatement::Close, unit, failureFromSystemCode(error, name));
  }
}

// Builds the report from parts that appear only when they apply: three columns from 1900 to 1950
// with nothing special give "3 series, 1900-1950".
std::string readWords(const DecadalTable& table, const DecadalReadResult& read) {
  std::string words = std::to_string(table.columnCount()) + " series";
  if (table.hasYears()) {
    words += ", " + std::to_string(table.firstYear()) + "-" + std::to_string(table.lastYear());
  }
  if (!read.scaledAmount.empty()) words += ", shifted by " + read.scaledAmount;
  if (read.joinedColumns > 0) {
    for (int k = 0; k < table.columnCount(); ++k) {
      const DecadalColumn& column = table.column(k);
      // One segment means the column was found in one piece, so only columns put together from two
      // or more are named.
      if (column.segments < 2) continue;
      words += ", " + std::string(column.title()) + " joined from " +
               std::to_string(column.segments) + " segments";
    }
  }
  // A negative index stands for no such column, because 0 is the first column.
  if (read.unendedColumn >= 0) {
    words += ", " + std::string(table.column(read.unendedColumn).title()) +
             " without its stop value at the end";
  }
  return words;
}

}  // namespace

// The suffix follows the whole name, extension included: site.rwl becomes site.rwl_table.txt.
std::string tableNameOf(const std::string& decadalName) {
  return decadalName + std::string(TableSuffix);
}

TableReport tableFromDecadal(const CommandLineOptions& options, const std::string& decadal,
                             std::ostream& standardOutput) {
  // No dialogue: the console takes nothing and shows nothing; the report says what happened.
  std::istringstream noAnswers;
  std::ostream noConsole(nullptr);
  IoSession session(noAnswers, noConsole, noConsole);

  const std::string decadalName = trimBlanks(decadal);
  const std::string outputName =
      options.output ? trimBlanks(*options.output) : tableNameOf(decadalName);
  const std::string headerName = options.headerOut ? trimBlanks(*options.headerOut) : "";
  StagedFile stagedTable;
  StagedFile stagedHeader;
  std::optional<RunEnd> end;
  // Stays on the table's unit unless the run ended on the header's unit, so a failure in reading
  // the input is also reported under the table's label.
  int failedUnit = TableOutputUnit;
  std::string words;
  const int status = session.run([&](IoSession& io) {
    try {
      io.openForReading(DecadalInputUnit, decadalName);
      // Checked before the input is read. Two staged files with one final name would let the
      // header replace the table on commit. With --check or standard output there is no table file
      // to collide with.
      if (options.headerOut && options.output != "-" && !options.check &&
          os::mayReachSameFile(headerName, outputName)) {
        refuse(io, messages::HeaderOverTable);
      }
      const auto table = std::make_unique<DecadalTable>();
      const DecadalReadResult read = readDecadalFile(io.records(DecadalInputUnit), *table);
      if (!read.refusal.empty()) refuse(io, read.refusal);
      TableLayout layout;
      layout.padValue = options.padValue;
      layout.padText = padCellText(options.padValue);
      layout.crlf = options.crlf;
      // Both conflict checks return an empty text when all is well. They come before an output is
      // opened, so a refusal leaves an existing table as it was.
      if (const std::string conflict = padConflict(*table, layout); !conflict.empty()) {
        refuse(io, conflict);
      }
      if (const std::string conflict = identifierConflict(*table); !conflict.empty()) {
        refuse(io, conflict);
      }
      const SiteHeaderLines headerLines{read.headerLines[0], read.headerLines[1],
                                        read.headerLines[2]};
      // The header file is one that --header reads back.
      if (options.headerOut && !options.check && read.hasHeader) {
        if (const std::string field = unprintableSiteHeaderField(headerLines); !field.empty()) {
          refuse(io, field);
        }
      }
      // The same function fills the discarding sink, standard output and the staged file, so
      // --check runs through the very code that writes a real table.
      const auto fillTable = [&](RecordSink& sink) { writeColumnTable(*table, layout, sink); };
      words = readWords(*table, read);
      if (options.check) {
        DiscardingSink nothing;
        fillTable(nothing);
        words += ", checked";
      } else {
        if (options.output == "-") {
          StreamSink rows(standardOutput, TableOutputUnit);
          fillTable(rows);
          rows.finish();
        } else {
          writeFile(io, TableOutputUnit, outputName, stagedTable, fillTable);
        }
        if (options.headerOut) {
          // An input without a header still produces the requested file, with an empty text as its
          // one record.
          const std::string fields = read.hasHeader ? siteHeaderText(headerLines) : std::string();
          writeFile(io, HeaderOutputUnit, headerName, stagedHeader,
                    [&](RecordSink& sink) { sink.deliverRecord(fields, false); });
        }
        // Both files are written before either is renamed, so a failure while writing the header
        // leaves the old table in place.
        commitFile(stagedTable, TableOutputUnit, outputName);
        commitFile(stagedHeader, HeaderOutputUnit, headerName);
        words += " -> " + (options.output == "-" ? std::string("standard output") : outputName);
        if (options.headerOut) {
          words += read.hasHeader ? ", header -> " + headerName : ", no header -> " + headerName;
        }
      }
      io.close(DecadalInputUnit);
    } catch (const RunEnd& ending) {
      // The session hands back only a status, so the details needed for the report are saved here.
      end = ending;
      throw;
    }
  });
  // The channels are closed now: a refused or failed file leaves nothing.
  stagedTable.discard();
  // After a successful run, both files have either been committed already or were never staged.
  stagedHeader.discard();

  if (end) {
    if (end->unit() == HeaderOutputUnit) failedUnit = HeaderOutputUnit;
    const std::string label = failedUnit == HeaderOutputUnit ? headerName
                              : options.output == "-"        ? std::string("standard output")
                                                             : outputName;
    return reportOfRunEnd(*end, failedUnit, label);
  }
  // Reached when the session ended with a nonzero status but no RunEnd was caught above; this is
  // reported as a failed buffer allocation.
  if (status != 0)
    return {TableOutcome::Failed, failureWords(conditions::bufferAllocationFailed())};
  return {TableOutcome::Converted, std::move(words)};
}

}  // namespace ringfold
