// The option values of the command line, good and bad, as a table of cases: what each good
// value gives, and that each bad one is a usage error (exit status 2) that names its option.

#include "frontend/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ringfold {
namespace {

// Gives the parser the arguments as main would receive them and hands back what it printed through
// out and err, replacing whatever the two strings held. A case therefore lists only what a user
// types after the program's name.
ParsedCommandLine parse(std::vector<std::string> args, std::string& out, std::string& err) {
  // The program's name takes place 0, so the first argument of a case is argv[1]. The insertion
  // has to come before any pointer is taken, since it moves the strings and may reallocate the
  // vector.
  args.insert(args.begin(), "ringfold");
  std::vector<const char*> argv;
  argv.reserve(args.size());
  // These pointers lead into the strings of args, which must stay unchanged until the parser has
  // returned. No null pointer follows the last one, so the count passed along is what bounds the
  // list.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream outStream;
  std::ostringstream errStream;
  ParsedCommandLine parsed =
      parseCommandLine(static_cast<int>(argv.size()), argv.data(), outStream, errStream);
  out = outStream.str();
  err = errStream.str();
  return parsed;
}

// The options as one text, so that a case states every field it expects.
std::string describe(const CommandLineOptions& o) {
  // The order of the text is fixed and doesn't follow the order of the arguments. The switches,
  // the output and a job count other than 1 appear only when set, so "-j 1" gives the same text as
  // no -j at all, while "-j 02" adds " jobs=2".
  std::ostringstream text;
  // Nine significant digits tell any two single-precision values apart. With the stream's usual
  // six, -99.9990005 would print as -99.999 and a case could not show that the pad was rounded to
  // a single.
  text.precision(9);
  text << (o.outputKind == OutputKind::Index ? "index" : "increment") << " pad=" << o.padValue
       << " columns=" << (o.columnCount ? std::to_string(*o.columnCount) : "counted")
       << " scale=" << o.scalingFactor << (o.shift ? " shift" : "")
       << (o.output ? " output=" + *o.output : "") << (o.check ? " check" : "")
       << (o.quiet ? " quiet" : "") << (o.jobs != 1 ? " jobs=" + std::to_string(o.jobs) : "")
       << " tables=";
  // The brackets keep a name with a blank in one piece: [my table.txt] is one table,
  // [my][table.txt] would be two.
  for (const std::string& table : o.tables) text << "[" << table << "]";
  return text.str();
}

// The args leave out the program's name, and options is the whole text of describe, not a part of
// it. A field added to describe without a condition therefore changes the expected text of every
// case.
struct GoodCase {
  std::vector<std::string> args;
  const char* options;
};

// Holds no state of its own; it ties the parameter type to the test below, which runs once for
// each case of the list. GoogleTest numbers the cases by position, so one put in the middle
// renumbers those after it.
class GoodValues : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodValues, GiveTheirSettings) {
  std::string out;
  std::string err;
  const ParsedCommandLine parsed = parse(GetParam().args, out, err);
  // This has to be an ASSERT: the next check dereferences the options, which are empty when the
  // parser refuses the line. The parser's message is shown as the reason.
  ASSERT_TRUE(parsed.options) << err;
  EXPECT_EQ(describe(*parsed.options), GetParam().options);
  // An accepted command line is silent on both streams, even where a table pattern matches no
  // file.
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

// -99.999 as a single real is -99.9990005; the pad is compared with the cells as singles.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodValues,
    testing::Values(
        GoodCase{{"site.txt"},
                 "increment pad=-99.9990005 columns=counted scale=1 tables=[site.txt]"},
        GoodCase{{"-f", "crn", "a"}, "index pad=-99.9990005 columns=counted scale=1 tables=[a]"},
        GoodCase{{"--format=2", "a"}, "index pad=-99.9990005 columns=counted scale=1 tables=[a]"},
        GoodCase{{"-f", "1", "a"}, "increment pad=-99.9990005 columns=counted scale=1 tables=[a]"},
        GoodCase{{"--format", "rwl", "a"},
                 "increment pad=-99.9990005 columns=counted scale=1 tables=[a]"},
        GoodCase{{"-p", "-999.9", "a"},
                 "increment pad=-999.900024 columns=counted scale=1 tables=[a]"},
        GoodCase{{"--pad=0", "a"}, "increment pad=0 columns=counted scale=1 tables=[a]"},
        GoodCase{{"-p", "-99.9990", "a"},
                 "increment pad=-99.9990005 columns=counted scale=1 tables=[a]"},
        GoodCase{{"-p", "-9.9999D1", "a"},
                 "increment pad=-99.9990005 columns=counted scale=1 tables=[a]"},
        GoodCase{{"-p", " 1e2 ", "a"}, "increment pad=100 columns=counted scale=1 tables=[a]"},
        GoodCase{{"-c", "4", "a"}, "increment pad=-99.9990005 columns=4 scale=1 tables=[a]"},
        GoodCase{{"--columns=+7", "a"}, "increment pad=-99.9990005 columns=7 scale=1 tables=[a]"},
        GoodCase{{"-c", "0", "a"}, "increment pad=-99.9990005 columns=0 scale=1 tables=[a]"},
        GoodCase{{"-c", "501", "a"}, "increment pad=-99.9990005 columns=501 scale=1 tables=[a]"},
        GoodCase{{"-s", "0.5", "a"},
                 "increment pad=-99.9990005 columns=counted scale=0.5 tables=[a]"},
        GoodCase{{"--scale", "1000", "a"},
                 "increment pad=-99.9990005 columns=counted scale=1000 tables=[a]"},
        GoodCase{{"--shift", "-q", "a"},
                 "increment pad=-99.9990005 columns=counted scale=1 shift quiet tables=[a]"},
        GoodCase{{"-o", "-", "a"},
                 "increment pad=-99.9990005 columns=counted scale=1 output=- tables=[a]"},
        GoodCase{{"a", "--output", "out dec"},
                 "increment pad=-99.9990005 columns=counted scale=1 output=out dec tables=[a]"},
        GoodCase{{"--check", "a", "b", "my table.txt"},
                 "increment pad=-99.9990005 columns=counted scale=1 check "
                 "tables=[a][b][my table.txt]"},
        GoodCase{{"-j", "1", "a", "b"},
                 "increment pad=-99.9990005 columns=counted scale=1 tables=[a][b]"},
        GoodCase{{"-j8", "a", "b"},
                 "increment pad=-99.9990005 columns=counted scale=1 jobs=8 tables=[a][b]"},
        GoodCase{{"--jobs=64", "--check", "a"},
                 "increment pad=-99.9990005 columns=counted scale=1 check jobs=64 tables=[a]"},
        GoodCase{{"--jobs", " 3 ", "-o", "-", "a"},
                 "increment pad=-99.9990005 columns=counted scale=1 output=- jobs=3 tables=[a]"},
        GoodCase{{"-j", "02", "a"},
                 "increment pad=-99.9990005 columns=counted scale=1 jobs=2 tables=[a]"},
        // A file pattern that matches no file stays as typed (the Windows build expands the
        // patterns of tables, a POSIX shell has done so before), and an option's value is
        // never expanded.
        GoodCase{{"-o", "no-such-*.dec", "no-such-table-?.t*"},
                 "increment pad=-99.9990005 columns=counted scale=1 output=no-such-*.dec "
                 "tables=[no-such-table-?.t*]"}));

// The text in named is searched for anywhere in the message. It can be just the option's name, or
// go on to the quoted value and the reason where the exact wording matters.
struct BadCase {
  std::vector<std::string> args;
  const char* named;  // what the message must name
};

class BadValues : public testing::TestWithParam<BadCase> {};

TEST_P(BadValues, AreUsageErrors) {
  std::string out;
  std::string err;
  const ParsedCommandLine parsed = parse(GetParam().args, out, err);
  // EXPECT is enough here, as nothing below reads the options, and a failing case still reports
  // its status and both streams.
  EXPECT_FALSE(parsed.options);
  EXPECT_EQ(parsed.exitStatus, UsageErrorStatus);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find(GetParam().named), std::string::npos) << err;
  // The leading line break requires the usage line to start a new line after earlier text, so the
  // message can't run into it.
  EXPECT_NE(err.find("\nUsage: ringfold [OPTIONS] TABLE...\n"), std::string::npos) << err;
}

// Some numbers sit just past a limit. 4294967300 is 2^32 + 4 and 4294967298 is 2^32 + 2, which
// would pass as 4 columns and 2 jobs if cut to 32 bits. 1e39 is above the largest single, about
// 3.4e38, and 1e-50 would become 0 as a single, a scale refused like a typed 0. A plus sign is
// refused for --jobs, though --columns takes +7. The --output cases hold a good value and fail on
// what stands beside it: a second table, or --check.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadValues,
    testing::Values(
        BadCase{{"-f", "3", "a"}, "--format"}, BadCase{{"-f", "RWL", "a"}, "--format"},
        BadCase{{"-f", "a"}, "TABLE"},  // the table taken as the format
        BadCase{{"-p", "abc", "a"}, "--pad"}, BadCase{{"-p", "", "a"}, "--pad"},
        BadCase{{"-p", "1,2", "a"}, "--pad"}, BadCase{{"-p", "1 2", "a"}, "--pad"},
        BadCase{{"-p", "2*5", "a"}, "--pad"}, BadCase{{"-p", "/", "a"}, "--pad"},
        BadCase{{"-p", "nan", "a"}, "--pad"}, BadCase{{"-p", "-inf", "a"}, "--pad"},
        BadCase{{"-p", "1e39", "a"}, "--pad"}, BadCase{{"-c", "x", "a"}, "--columns"},
        BadCase{{"-c", "4.5", "a"}, "--columns"}, BadCase{{"-c", "4294967300", "a"}, "--columns"},
        BadCase{{"-c", "", "a"}, "--columns"}, BadCase{{"-s", "0", "a"}, "--scale"},
        BadCase{{"-s", "-2", "a"}, "--scale"}, BadCase{{"-s", "inf", "a"}, "--scale"},
        BadCase{{"-s", "1e-50", "a"}, "--scale"}, BadCase{{"-s", "two", "a"}, "--scale"},
        BadCase{{"-o", "x", "a", "b"}, "--output"},
        BadCase{{"--check", "-o", "x", "a"}, "--output"}, BadCase{{"--bogus", "a"}, "--bogus"},
        BadCase{{"-q"}, "TABLE"}, BadCase{{"a", "-c"}, "--columns"},
        BadCase{{"-j", "0", "a"}, "--jobs: '0' is not a whole number from 1 to 64"},
        BadCase{{"-j", "65", "a"}, "--jobs"}, BadCase{{"-j", "-2", "a"}, "--jobs"},
        BadCase{{"-j", "+2", "a"}, "--jobs"}, BadCase{{"-j", "2.0", "a"}, "--jobs"},
        BadCase{{"-j", "two", "a"}, "--jobs"}, BadCase{{"-j", "", "a"}, "--jobs"},
        BadCase{{"-j", "1 2", "a"}, "--jobs"}, BadCase{{"-j", "4294967298", "a"}, "--jobs"},
        BadCase{{"a", "--jobs"}, "--jobs"},
        // The answers that the dialogue refuses as not one number.
        BadCase{{"--pad", "-99,999", "a"}, "--pad: '-99,999' is not one value"},
        BadCase{{"-s", "1,5", "a"}, "--scale: '1,5' is not one value"},
        BadCase{{"-c", "4 5", "a"}, "--columns: '4 5' is not one value"},
        BadCase{{"-c", "2*4", "a"}, "--columns: '2*4' is not one value"},
        BadCase{{"-p", "1.5.3", "a"}, "--pad: '1.5.3' is not one number"},
        BadCase{{"-p", "1Q3", "a"}, "--pad: '1Q3' is not one number"},
        BadCase{{"-p", "-", "a"}, "--pad: '-' is not one number"},
        BadCase{{"-p", ".", "a"}, "--pad: '.' is not one number"},
        BadCase{{"-p", "E5", "a"}, "--pad: 'E5' is not one number"},
        BadCase{{"-s", "1.5.3", "a"}, "--scale: '1.5.3' is not one number"},
        BadCase{{"-s", "1Q3", "a"}, "--scale: '1Q3' is not one number"},
        BadCase{{"-c", "1Q3", "a"}, "--columns"}));

TEST(CommandLine, HelpListsEveryOptionWithItsDefault) {
  std::string out;
  std::string err;
  const ParsedCommandLine parsed = parse({"--help"}, out, err);
  // Empty options alone don't mean an error: help also leaves nothing to convert, and only the
  // exit status, 0 here, tells it from a refused command line.
  EXPECT_FALSE(parsed.options);
  EXPECT_EQ(parsed.exitStatus, 0);
  EXPECT_EQ(err, "");
  // Each fragment must occur exactly, blanks included, but in no particular order. A fragment has
  // to lie within one line of the help, so a changed wrap can break the test as well as a changed
  // word. The blank after --shift and --check makes sure the name ends there.
  for (const char* shown :
       {"Usage: ringfold [OPTIONS] TABLE...\n", "-f,--format rwl|crn", "Default: rwl",
        "-p,--pad VALUE", "Default: -99.999", "-c,--columns N", "Default: the titles on the title",
        "-s,--scale F", "above 1). Default: 1", "--shift ", "-o,--output FILE",
        "Default: TABLE_dec beside the table", "--check ", "-j,--jobs N",
        "status stay those of one at a time", "-q,--quiet", "--version", "-h,--help"}) {
    EXPECT_NE(out.find(shown), std::string::npos) << shown;
  }
  // At least 21 line breaks are needed, so help run together into a few long lines fails even with
  // every fragment present.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n') > 20, true);
}

}  // namespace
}  // namespace ringfold
