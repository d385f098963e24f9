/*
 * Turns the argument list into options to run or into an exit status with its text already
 * printed. CLI11 collects most values as plain text; strict helpers then convert them, and checks
 * across options follow in an order that matters, since file patterns are expanded before tables
 * are counted. A bad value found by CLI11, by a helper or by a cross-check is thrown as a CLI11
 * error, so one catch block reports them all alike. A site-header file is read last, with a limit
 * on its size, and its contents go into the options.
 */
#include "frontend/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "platform/file_patterns.h"
#include "platform/os_file.h"
#include "ringfold_version.h"
#include "textio/value_conversions.h"

namespace ringfold {

namespace {

constexpr std::string_view DefaultPad = "-99.999";

// An option's value as one value of a free-form read: one token, none of the characters that
// separate values, quote a text, repeat a value or end a line. What the dialogue would take as a
// null value or as several values is not a value here.
std::string_view singleToken(const std::string& option, const std::string& text) {
  // Only blanks are trimmed, so " 5 " gives "5" while "1 2" is refused for the blank inside it.
  // The result is never empty, which columnCount relies on when it looks at the first character.
  // It is a view into `text` and must not outlive it.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) throw CLI::ValidationError(option, "a value is needed");
  const std::string_view token =
      std::string_view(text).substr(first, text.find_last_not_of(' ') - first + 1);
  if (token.find_first_of(" \t,/'\"*") != std::string_view::npos) {
    throw CLI::ValidationError(option, "'" + text + "' is not one value");
  }
  return token;
}

float finiteReal(const std::string& option, const std::string& text) {
  float value = 0.0f;
  const std::string_view token = singleToken(option, text);
  // The conversion can accept a token that it has read only in part, so its success alone does not
  // settle the matter; the whole-token test below is needed as well. Infinities and NaN stop here
  // and never reach the scale or the pad.
  if (!convertReal(token, value) || !std::isfinite(value)) {
    throw CLI::ValidationError(option, "'" + text + "' is not a finite number");
  }
  // A token read only in part (1.5.3, 1Q3, a lone sign or point) is not the number it shows.
  if (!isWholeNumber(token)) throw CLI::ValidationError(option, "'" + text + "' is not one number");
  return value;
}

std::int32_t columnCount(const std::string& option, const std::string& text) {
  const std::string_view token = singleToken(option, text);
  // The dialogue's integer reading wraps beyond 32 bits; a count written that long is refused
  // here rather than read as another number.
  std::string_view digits = token;
  // from_chars takes no plus sign, so one sign is dropped and the limit applies to the magnitude:
  // 2147483647 passes and 2147483648 is refused, with either sign. The value itself comes from
  // convertInteger, which gets the token with its sign.
  if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
  long long exact = 0;
  const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), exact);
  const bool fits =
      digits.empty() || (problem == std::errc() && end == digits.data() + digits.size() &&
                         exact <= std::numeric_limits<std::int32_t>::max());
  std::int32_t value = 0;
  if (!fits || !convertInteger(token, value)) {
    throw CLI::ValidationError(option, "'" + text + "' is not a number of columns");
  }
  return value;
}

int jobCount(const std::string& option, const std::string& text) {
  const std::string_view token = singleToken(option, text);
  int value = 0;
  // Stricter than columnCount: from_chars must use up the whole token, so "4x" and "+4" are
  // refused, and a number too large for an int sets `problem`. The range then refuses 0 and 65.
  const auto [end, problem] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (problem != std::errc() || end != token.data() + token.size() || value < 1 ||
      value > MaxJobs) {
    throw CLI::ValidationError(
        option, "'" + text + "' is not a whole number from 1 to " + std::to_string(MaxJobs));
  }
  return value;
}

// A header file holds a few short lines; anything far larger is not one.
constexpr std::size_t LargestHeaderFile = std::size_t{64} * 1024;

// CLI11's message, the usage line, and where to learn more.
std::string usageFailure(const CLI::App* app, const CLI::Error& error) {
  std::string text = std::string(error.what()) + "\n";
  // make_usage belongs to CLI::Formatter and not to its base class, hence the cast. With a
  // formatter of another kind the usage line is left out and the message still appears.
  if (const auto formatter = std::dynamic_pointer_cast<CLI::Formatter>(app->get_formatter())) {
    text += formatter->make_usage(app, app->get_name());
  }
  return text + "Run with --help for more information.\n";
}

}  // namespace

HeaderFileReading readHeaderFile(const std::string& name) {
  HeaderFileReading reading;
  OsFile file;
  // The short words of the report lines for the refusals every system reports alike.
  const auto failed = [&](int error) {
    // Every system error of the open and of the reads ends here, so both give the same form,
    // "NAME: words". The system's own message serves where none of the three kinds applies, and
    // its closing point is dropped to match the short words.
    const IoFailure failure = failureFromSystemCode(error, name);
    std::string words = failure.message;
    if (failure.kind == IoFailure::Kind::FileNotFound) words = "file not found";
    if (failure.kind == IoFailure::Kind::PathNotFound) words = "path not found";
    if (failure.kind == IoFailure::Kind::AccessDenied) words = "access denied";
    if (!words.empty() && words.back() == '.') words.pop_back();
    reading.problem = name + ": " + words;
    return reading;
  };
  if (const int error = file.openExisting(name); error != 0) return failed(error);
  std::string text;
  char block[4096];
  for (;;) {
    const long count = file.readSome(block, sizeof block);
    // A negative count is a system error code with its sign turned, 0 is the end of the file, and
    // a positive count may be less than a full block, so the loop goes on until 0.
    if (count < 0) return failed(static_cast<int>(-count));
    if (count == 0) break;
    text.append(block, static_cast<std::size_t>(count));
    // Tested after every block, so a file of exactly 65536 bytes is accepted, one byte more is
    // refused, and no more than one block beyond the limit is ever held in memory, however long
    // the input runs.
    if (text.size() > LargestHeaderFile) {
      reading.problem =
          name + ": more than " + std::to_string(LargestHeaderFile) + " bytes, not a header file";
      return reading;
    }
  }
  file.close();
  SiteHeaderReading header = readSiteHeaderText(text);
  if (!header.header) {
    reading.problem = name;
    if (header.problem.line > 0) reading.problem += ", line " + std::to_string(header.problem.line);
    reading.problem += ": " + header.problem.words;
    return reading;
  }
  reading.header = std::move(header.header);
  return reading;
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err) {
  CLI::App app(
      "ringfold converts the series in the columns of a tab-delimited table into\n"
      "a decadal file. Without arguments it asks for one table on the console.",
      "ringfold");
  // app.exit calls this for errors only; the texts of --help and --version do not pass through it.
  app.failure_message(usageFailure);
  app.set_version_flag("--version", std::string("ringfold ") + RINGFOLD_VERSION,
                       "Print the version and exit");
  app.footer(
      "Every table is reported on standard error in one line. Exit status: 0 when\n"
      "every table converted, 1 when any was refused, 2 for a usage error, 255 (-1)\n"
      "when a table failed on input or output and none was refused.\n"
      "\n"
      "ringfold --to-table [-o FILE] [-p VALUE] [--crlf] [--header-out FILE] DECADAL...\n"
      "reads decadal files back into column tables, DECADAL_table.txt beside each;\n"
      "-o, --check, -j and -q as for tables.");

  CommandLineOptions options;
  // These values stay text while CLI11 parses, so that the helpers above decide what a number is
  // and not CLI11's own conversion. The defaults are texts too and, except for the empty
  // `columns`, take the same path as a value that was typed.
  std::string format = "rwl";
  std::string pad(DefaultPad);
  std::string columns;
  std::string scale = "1";
  std::string jobs = "1";
  // The option pointers are kept for their count() after parsing, which tells an option that was
  // given from one left at its default. The empty description of the IsMember check keeps its list
  // of choices out of the help, where the type name already shows them.
  CLI::Option* formatOption = app.add_option("-f,--format", format,
                                             "rwl: increment records (ring widths),\n"
                                             "crn: index records (chronologies);\n"
                                             "1 and 2 as in the dialogue. Default: rwl")
                                  ->type_name("rwl|crn")
                                  ->check(CLI::IsMember({"rwl", "crn", "1", "2"}).description(""));
  app.add_option("-p,--pad", pad,
                 "The value in the blank cells, read as the\n"
                 "dialogue reads it. Default: -99.999")
      ->type_name("VALUE");
  CLI::Option* columnsOption = app.add_option("-c,--columns", columns,
                                              "Columns of the table, the year column\n"
                                              "included. Default: the titles on the title\n"
                                              "line (a quoted title counts as one)")
                                   ->type_name("N");
  CLI::Option* scaleOption = app.add_option("-s,--scale", scale,
                                            "Multiply every value by F, any finite F\n"
                                            "above 0 (the dialogue takes only factors\n"
                                            "above 1). Default: 1")
                                 ->type_name("F");
  CLI::Option* shiftOption = app.add_flag("--shift", options.shift,
                                          "Shift negative values above 0, as the\n"
                                          "answer T in the dialogue. Default: off");
  std::string precision = "0.001";
  CLI::Option* precisionOption = app.add_option("--precision", precision,
                                                "Increment values in thousandths of a mm\n"
                                                "(0.001, stop value -9999) or hundredths\n"
                                                "(0.01, stop value 999), the precision\n"
                                                "that older programs read. Default: 0.001")
                                     ->type_name("0.01|0.001")
                                     ->check(CLI::IsMember({"0.01", "0.001"}).description(""));
  CLI::Option* depthOption = app.add_flag("--depth", options.depthColumns,
                                          "Index records with sample depths: a column\n"
                                          "titled ID.n gives the depths of column ID.\n"
                                          "Default: every depth 1");
  // Holds a value only when --header was given, which is the test that decides whether a file is
  // read at all.
  std::optional<std::string> headerFile;
  CLI::Option* headerFileOption = app.add_option("--header", headerFile,
                                                 "Write the archive's three site-header\n"
                                                 "records first, from FILE's key: value\n"
                                                 "lines (site-id, site-name, species-code,\n"
                                                 "country, species, elevation, lat-long,\n"
                                                 "investigators, completed). Default: none")
                                      ->type_name("FILE");
  app.add_option("-o,--output", options.output,
                 "The decadal file, with one TABLE only;\n"
                 "- for standard output.\n"
                 "Default: TABLE_dec beside the table")
      ->type_name("FILE");
  app.add_flag("--check", options.check,
               "Read and check every table, write nothing.\n"
               "Default: off");
  app.add_option("-j,--jobs", jobs,
                 "Convert up to N tables at the same time\n"
                 "(1 to 64); the reports, files and exit\n"
                 "status stay those of one at a time.\n"
                 "Default: 1")
      ->type_name("N");
  app.add_flag("-q,--quiet", options.quiet,
               "Report only refusals and failures.\n"
               "Default: off");
  app.add_flag("--to-table", options.toTable,
               "Read every file named as a decadal file\n"
               "and write it back as a column table:\n"
               "-p sets the pad of its blank cells,\n"
               "-o its name. Default: off");
  CLI::Option* crlfOption = app.add_flag("--crlf", options.crlf,
                                         "With --to-table: end the lines of the\n"
                                         "table with CR LF. Default: LF");
  CLI::Option* headerOption = app.add_option("--header-out", options.headerOut,
                                             "With --to-table and one decadal file:\n"
                                             "write the fields of its site header,\n"
                                             "one 'key: value' line each")
                                  ->type_name("FILE");
  // The positional argument takes any number of names. Because it is required, a command line with
  // options alone is a usage error, while --help and --version are handled before that requirement
  // is checked.
  app.add_option("TABLE", options.tables,
                 "The tables (with --to-table the decadal\n"
                 "files), reported one after another")
      ->type_name("")
      ->required();

  ParsedCommandLine parsed;
  // The checks after parse stand inside the try block because ValidationError is a ParseError:
  // thrown from here, it gets the same message form and exit status as an error of CLI11 itself.
  // --help and --version leave parse as ParseErrors too.
  try {
    app.parse(argc, argv);
    // The tables alone, never an option's value: the shell of a POSIX system has expanded the
    // patterns already, cmd.exe and PowerShell leave them to the program.
    options.tables = expandFilePatterns(options.tables);
    // The IsMember check has let through only rwl, crn, 1 and 2, so whatever is not crn or 2 means
    // increment records.
    options.outputKind =
        format == "crn" || format == "2" ? OutputKind::Index : OutputKind::Increment;
    // Runs without --pad as well, on the default text. The value and the trimmed text are both
    // kept: " -9 " gives the number -9 and the text "-9". finiteReal comes first, so the text kept
    // is known to be one finite number.
    options.padValue = finiteReal("--pad", pad);
    options.padText = std::string(singleToken("--pad", pad));
    // Each mode refuses the options that belong to the other. The pad, --output, --check, --jobs
    // and --quiet serve both modes and stand in neither list.
    if (options.toTable) {
      for (const auto& [name, option] :
           {std::pair<const char*, const CLI::Option*>{"--format", formatOption},
            {"--columns", columnsOption},
            {"--scale", scaleOption},
            {"--shift", shiftOption},
            {"--precision", precisionOption},
            {"--depth", depthOption},
            {"--header", headerFileOption}}) {
        // Goes by presence and not by value: --scale 1 is refused with --to-table although it
        // equals the default.
        if (option->count() > 0) {
          throw CLI::ValidationError(name, "is no option of --to-table");
        }
      }
      // One name cannot take the headers of several files, so the number of files after pattern
      // expansion decides.
      if (options.headerOut && options.tables.size() > 1) {
        throw CLI::ValidationError("--header-out",
                                   "only one DECADAL may be given with --header-out");
      }
      if (options.headerOut && options.check) {
        throw CLI::ValidationError("--header-out", "--check writes nothing");
      }
    } else {
      for (const auto& [name, option] :
           {std::pair<const char*, const CLI::Option*>{"--crlf", crlfOption},
            {"--header-out", headerOption}}) {
        if (option->count() > 0) {
          throw CLI::ValidationError(name, "is an option of --to-table only");
        }
      }
    }
    // Without --columns the text is empty, which columnCount would refuse. The option then stays
    // unset, and the columns are counted for each table separately.
    if (columnsOption->count() > 0) options.columnCount = columnCount("--columns", columns);
    options.scalingFactor = finiteReal("--scale", scale);
    // Tests the converted float and not the text, so 0.5 passes while 0 and -1 are refused.
    if (!(options.scalingFactor > 0.0f)) {
      throw CLI::ValidationError("--scale", "'" + scale + "' is not above 0");
    }
    options.jobs = jobCount("--jobs", jobs);
    if (options.output && options.tables.size() > 1) {
      throw CLI::ValidationError("--output", options.toTable
                                                 ? "only one DECADAL may be given with --output"
                                                 : "only one TABLE may be given with --output");
    }
    if (options.output && options.check) {
      throw CLI::ValidationError("--output", "--check writes nothing");
    }
    if (precision == "0.01") options.precision = Precision::Hundredths;
    // Presence counts here too: --precision 0.001 is refused with index records although it names
    // the scale that they use anyway.
    if (precisionOption->count() > 0 && options.outputKind == OutputKind::Index) {
      throw CLI::ValidationError("--precision", "index records are always in thousandths");
    }
    if (options.depthColumns && options.outputKind != OutputKind::Index) {
      throw CLI::ValidationError("--depth", "sample depths belong to index records (-f crn)");
    }
    // Left until last, so that every other usage error is reported without opening the file. A
    // file that cannot be read or is refused ends the command line as a usage error, before any
    // table is touched.
    if (headerFile) {
      HeaderFileReading header = readHeaderFile(*headerFile);
      if (!header.header) throw CLI::ValidationError("--header", header.problem);
      options.siteHeader = std::move(header.header);
    }
  } catch (const CLI::ParseError& error) {
    // exit prints the help or version text on `out` and returns 0, or prints the failure on `err`
    // and returns a nonzero code that depends on the kind of error. Those codes are folded into
    // the one usage status, 2.
    const int status = app.exit(error, out, err);
    parsed.exitStatus = status == 0 ? 0 : UsageErrorStatus;
    return parsed;
  }
  // The only place where parsed.options is set. A caller must look at it before exitStatus, which
  // is 0 here just as it is after --help.
  parsed.options = std::move(options);
  return parsed;
}

}  // namespace ringfold
