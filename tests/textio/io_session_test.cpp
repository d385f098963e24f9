/*
 * Runs an IoSession on string streams with a body given as a function, then compares the exit
 * status, the console text and the error text, and often the bytes left in files, with what is
 * expected. runSession gathers those three results, report spells the expected error text, and
 * writeLine gives a body one line to put on a unit. Tests that create files declare a
 * ScratchDirectory first and then use relative names. The bodies follow the session's order, an
 * open before any use of a unit and a close before its reuse, and the death test at the end breaks
 * that order on purpose.
 */
#include "textio/io_session.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/console_host.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"
#include "textio/free_form_line.h"
#include "textio/record_layout.h"

namespace ringfold {
namespace {

using testsupport::readFileBytes;
using testsupport::ScratchDirectory;
using testsupport::writeFileBytes;

// What one run left behind. Console and error text are kept apart, so a test can tell that a
// report went to one and nothing to the other.
struct SessionRun {
  int status;
  std::string console;
  std::string errors;
};

// The texts are taken after run has returned, so they include what was written while the run was
// ending, such as a failure met when the channels were closed.
SessionRun runSession(const std::string& typed, const std::function<void(IoSession&)>& body) {
  std::istringstream in(typed);
  std::ostringstream out;
  std::ostringstream err;
  IoSession io(in, out, err);
  const int status = io.run(body);
  return {status, out.str(), err.str()};
}

// Spells a full report, each of its three lines led by "? ": for example "? System Error:", "?
// Access Denied." and "? OPEN(UNIT=12,...". A report without a statement line is written out by
// the test that expects it.
std::string report(const char* header, const std::string& message, const char* statement) {
  return std::string("? ") + header + "\n? " + message + "\n? " + statement + "\n";
}

// Sends one text as a free-form record with its line end: "done" reaches a file as " done\r\n",
// with a leading blank and both line end characters.
void writeLine(IoSession& io, int unit, std::string_view text) {
  const OutputValue value = OutputValue::of(text);
  io.output(unit).deliverRecord(freeFormLine({&value, 1}), true);
}

// The name is a std::string and not a C string because one case holds a NUL character in the
// middle.
struct OpenCase {
  std::string name;
  const char* header;
  std::string message;
};

TEST(IoSession, OpenFailuresReportTheirCondition) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  // A missing file and a missing directory on the way to it have different messages. The name of
  // blanks alone is the only case under the runtime header. The length 3 keeps the NUL and the "b"
  // after it; without it the name would end at "a".
  const OpenCase cases[] = {
      {"nosuch.txt", "System Error:", "The system cannot find the file specified."},
      {"nodir/x.txt", "System Error:", "The system cannot find the path specified."},
      {"folder", "System Error:", "Access Denied."},
      {std::string(50, ' '), "KELDRIX Runtime Error:", "Bad file specification"},
      {std::string("a\0b", 3), "System Error:",
       "The file name, directory name, or volume label is not syntactically correct."},
      {std::string(300, 'n'), "System Error:",
       "The file name, directory name, or volume label is not syntactically correct."},
  };
  for (const OpenCase& c : cases) {
    const SessionRun run = runSession("", [&](IoSession& io) { io.openForReading(12, c.name); });
    EXPECT_EQ(run.status, -1) << c.name;
    EXPECT_EQ(run.errors, report(c.header, c.message, "OPEN(UNIT=12,...")) << c.name;
  }
  // Opening a directory for replacing is refused with the same message as for reading; only the
  // unit in the statement line differs.
  const SessionRun replace =
      runSession("", [](IoSession& io) { io.openForReplacing(13, "folder"); });
  EXPECT_EQ(replace.errors, report("System Error:", "Access Denied.", "OPEN(UNIT=13,..."));
  // The failed open of "nodir/x.txt" must not have created the directory.
  EXPECT_FALSE(std::filesystem::exists("nodir"));
}

// POSIX access rights: Windows' own (access control lists) are another matter, and its
// access-denied refusals are tested with directories.
#ifndef _WIN32
// Runs `check` as a user without special access rights and gives its result. Root reads files
// whatever their access rights, so under root (as CI runs) the check runs in a child process
// that has dropped to the unprivileged user and group 65534 and tells its result through its
// exit status. No value when the privileges cannot be dropped.
std::optional<bool> runUnprivileged(const std::function<bool()>& check) {
  // Without root the access rights already apply to this process, so no child is needed.
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  // The child leaves through _exit, so it neither returns into the test framework nor runs the
  // exit handlers copied from the parent. Its status is 0 for true, 1 for false and 2 when the
  // privileges could not be dropped.
  if (child == 0) {
    constexpr id_t nobody = 65534;
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
      ::_exit(2);
    }
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  // A failed wait or a child ended by a signal counts as a failed check, not as a reason to skip.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
  if (WEXITSTATUS(status) == 2) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

TEST(IoSession, AFileWithoutReadAccessIsRefused) {
  ScratchDirectory scratch;
  // The directory lets every user in, so that only the file's own access rights refuse.
  std::filesystem::permissions(scratch.path(), std::filesystem::perms::owner_all |
                                                   std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_exec);
  // The control case: if this file were refused too, the directory and not the file's own rights
  // would be at fault.
  writeFileBytes("open.txt", "1\n");
  std::filesystem::permissions("open.txt", std::filesystem::perms::owner_read |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  writeFileBytes("locked.txt", "1\n");
  std::filesystem::permissions("locked.txt", std::filesystem::perms::none);
  // The check may run in a child process, where a failed expectation or a changed variable would
  // be lost to the parent, so everything is folded into the one bool.
  const std::optional<bool> refused = runUnprivileged([] {
    const SessionRun readable =
        runSession("", [](IoSession& io) { io.openForReading(12, "open.txt"); });
    const SessionRun locked =
        runSession("", [](IoSession& io) { io.openForReading(12, "locked.txt"); });
    return readable.status == 0 && readable.errors.empty() && locked.status == -1 &&
           locked.errors == report("System Error:", "Access Denied.", "OPEN(UNIT=12,...");
  });
  if (!refused.has_value()) GTEST_SKIP() << "root, and the user 65534 cannot be taken on";
  EXPECT_TRUE(*refused) << "a readable file must open and the locked one give Access Denied.";
}
#endif

TEST(IoSession, OpenTrimsBlanksAndReadsTheFile) {
  ScratchDirectory scratch;
  writeFileBytes("data.txt", "7 8\n");
  std::int32_t value = 0;
  const SessionRun run = runSession("", [&](IoSession& io) {
    io.openForReading(12, "  data.txt   ");
    // This read takes 7 and leaves the 8. The next one starts on a fresh line, meets the end of
    // the file and ends the run, so the value stays 7.
    io.read(12, std::array{ReadItem::integer(value)});
    io.read(12, std::array{ReadItem::integer(value)});
  });
  EXPECT_EQ(value, 7);
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.errors, report("KELDRIX Runtime Error:", "Attempt to read past end of file",
                               "READ(UNIT=12,..."));
}

// An old file keeps its bytes until this run's text reaches it or the run closes the channel
// itself (its normal end); a stop keeps them.
TEST(IoSession, ReplacingKeepsOldBytesUntilTheRunWritesOrCloses) {
  ScratchDirectory scratch;
  // Longer than anything written below: 1000 lines of 13 bytes make 13000, so a tail of the old
  // bytes left behind would show.
  const std::string old(20000, 'o');
  writeFileBytes("kept", old);
  writeFileBytes("emptied", old);
  writeFileBytes("completed", old);
  writeFileBytes("cut", old);
  writeFileBytes("long", old);
  const SessionRun run = runSession("", [](IoSession& io) {
    io.openForReplacing(13, "emptied");
    io.close(13);
    io.openForReplacing(13, "completed");
    writeLine(io, 13, "done");
    // Writes the text out while the channel stays open, which is why the file can be compared
    // before the close.
    io.complete(13);
    EXPECT_EQ(readFileBytes("completed"), " done\r\n");
    io.close(13);
    // Nothing is written to this unit and the body never closes it; only the stop does, so the old
    // bytes must survive, unlike those of "emptied".
    io.openForReplacing(15, "kept");
    io.openForReplacing(13, "cut");
    writeLine(io, 13, "new");
    io.close(13);
    io.openForReplacing(13, "long");
    for (int i = 0; i < 1000; ++i) writeLine(io, 13, "0123456789");
    io.openForReplacing(14, "created");
    io.stop(" ");  // the stop writes out and closes every channel
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(readFileBytes("kept"), old);
  EXPECT_EQ(readFileBytes("emptied"), "");
  EXPECT_EQ(readFileBytes("completed"), " done\r\n");
  EXPECT_EQ(readFileBytes("cut"), " new\r\n");
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += " 0123456789\r\n";
  EXPECT_EQ(readFileBytes("long"), expected);
  EXPECT_EQ(readFileBytes("created"), "");
}

TEST(IoSession, DiskFullIsReportedWithTheStatementThatMetIt) {
  if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no full device on this system";
  // The device opens normally and refuses what is written to it. One short line stays in the
  // buffer, so the close is the first statement to meet the failure.
  const SessionRun atClose = runSession("", [](IoSession& io) {
    io.openForReplacing(13, "/dev/full");
    writeLine(io, 13, "x");
    io.close(13);
  });
  const std::string full = "There is not enough space on the disk.";
  EXPECT_EQ(atClose.status, -1);
  EXPECT_EQ(atClose.errors, report("System Error:", full, "CLOSE(UNIT=13,..."));

  const SessionRun atWrite = runSession("", [](IoSession& io) {
    io.openForReplacing(13, "/dev/full");
    // These 13000 bytes are more than the buffer holds back, so a write meets the failure before
    // any close.
    for (int i = 0; i < 1000; ++i) writeLine(io, 13, "0123456789");
  });
  EXPECT_EQ(atWrite.errors, report("System Error:", full, "WRITE(UNIT=13,..."));

  // While a stop closes the channels, the report has no statement line.
  const SessionRun atStop = runSession("", [](IoSession& io) {
    io.openForReplacing(13, "/dev/full");
    writeLine(io, 13, "x");
    // The stop's text goes out before the channels are closed, so "done" precedes the report, and
    // the failure turns the status from 0 to -1.
    io.stop("done");
  });
  EXPECT_EQ(atStop.status, -1);
  EXPECT_EQ(atStop.errors, "done\n? System Error:\n? " + full + "\n");

  // While a report closes the channels: that failure is itself the report that ends the run.
  const SessionRun atReport = runSession("x\n", [](IoSession& io) {
    io.openForReplacing(13, "/dev/full");
    writeLine(io, 13, "x");
    std::int32_t value = 0;
    // The "x" is no integer, but closing unit 13 for that report fails first, and the disk's
    // report appears in place of the read's.
    io.read(ConsoleUnit, std::array{ReadItem::integer(value)});
  });
  EXPECT_EQ(atReport.status, -1);
  EXPECT_EQ(atReport.errors, "? System Error:\n? " + full + "\n");
}

TEST(IoSession, AConsoleClosedDuringTheRunEndsItLikeAStop) {
  ScratchDirectory scratch;
  const auto pauseWithTextBuffered = [](IoSession& io) {
    io.openForReplacing(13, "out");
    writeLine(io, 13, "kept");
    io.pause(" Hit RETURN to EXIT");
    io.stop(" ");
  };
  // Input that just ends is a failure of the read...
  const SessionRun ended = runSession("", pauseWithTextBuffered);
  EXPECT_EQ(ended.status, -1);
  // ...but after the user closed the console window, the run ends in order: no report, the
  // channels closed, the buffered text in the file.
  ConsoleHost::setCloseRequested(true);
  // Input and body are the same as before; only the flag differs. It outlives the session, so it
  // is cleared before the expectations and later tests do not see it.
  const SessionRun closed = runSession("", pauseWithTextBuffered);
  ConsoleHost::setCloseRequested(false);
  EXPECT_EQ(closed.status, 0);
  EXPECT_EQ(closed.errors, "");
  EXPECT_EQ(closed.console, "  Hit RETURN to EXIT\r\n");
  EXPECT_EQ(readFileBytes("out"), " kept\r\n");
}

TEST(IoSession, StopPauseAndConsoleReads) {
  const SessionRun stop = runSession("", [](IoSession& io) { io.stop("Bye now"); });
  EXPECT_EQ(stop.status, 0);
  EXPECT_EQ(stop.errors, "Bye now\n");
  // The second argument of stop becomes the exit status, which is 0 in the stops without one.
  EXPECT_EQ(runSession("", [](IoSession& io) { io.stop(" ", 1); }).status, 1);

  const SessionRun paused = runSession("anything\n", [](IoSession& io) {
    io.pause(" Hit RETURN to EXIT");
    io.stop(" ");
  });
  EXPECT_EQ(paused.console, "  Hit RETURN to EXIT\r\n");
  EXPECT_EQ(paused.errors, "");
  EXPECT_EQ(paused.status, 0);

  // A pause reads a line from the console, so input that has ended is reported as a failed read,
  // with the unit shown as "*".
  const SessionRun pauseAtEnd = runSession("", [](IoSession& io) { io.pause(" Hit RETURN"); });
  EXPECT_EQ(pauseAtEnd.status, -1);
  EXPECT_EQ(pauseAtEnd.errors, report("KELDRIX Runtime Error:", "Attempt to read past end of file",
                                      "READ(UNIT=*,..."));

  const SessionRun letters = runSession("four\n", [](IoSession& io) {
    std::int32_t count = 0;
    io.read(ConsoleUnit, std::array{ReadItem::integer(count)});
  });
  EXPECT_EQ(letters.errors, report("KELDRIX Runtime Error:", "Illegal character in numeric input",
                                   "READ(UNIT=*,..."));

  // The line fills all 50 characters: leading blanks stay and the rest is padded, here 10
  // characters and 40 blanks. An empty line wipes the earlier name, and 60 characters are cut to
  // 50.
  std::array<char, 50> name{};
  runSession("  site.txt\n", [&](IoSession& io) { io.readLine(name); });
  EXPECT_EQ(std::string(name.data(), 50), "  site.txt" + std::string(40, ' '));
  runSession("\n", [&](IoSession& io) { io.readLine(name); });
  EXPECT_EQ(std::string(name.data(), 50), std::string(50, ' '));
  runSession(std::string(60, 'x') + "\n", [&](IoSession& io) { io.readLine(name); });
  EXPECT_EQ(std::string(name.data(), 50), std::string(50, 'x'));
}

// A refusal ends the run as a value of its own: its text framed on the console, after what the
// console showed before it, nothing on the error stream, exit status 1.
TEST(IoSession, ARefusalShowsItsTextFramedAndEndsWithStatusOne) {
  const SessionRun refused = runSession("", [](IoSession& io) {
    writeLine(io, ConsoleUnit, "before");
    throw RunEnd::refusal("line 3: 4 values expected, 3 found");
  });
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.console, " before\r\n  *** line 3: 4 values expected, 3 found ***\r\n");
  EXPECT_EQ(refused.errors, "");
  // The value carries the bare text; the stars are added only when it is shown. The second leading
  // blank on the console above comes from the record, as in " before".
  const RunEnd end = RunEnd::refusal("bare text");
  EXPECT_EQ(end.kind(), RunEnd::Kind::Refusal);
  EXPECT_EQ(end.message(), "bare text");
  EXPECT_EQ(end.exitStatus(), 1);
  EXPECT_EQ(refusalLine("bare text"), " *** bare text ***");
}

TEST(IoSession, ReportClosesAndWritesOutChannelsFirst) {
  ScratchDirectory scratch;
  const SessionRun run = runSession("x\n", [](IoSession& io) {
    io.openForReplacing(13, "out");
    writeLine(io, 13, "kept");
    std::int32_t value = 0;
    // This failed read ends the run while unit 13 is still open, so the line reaches the file only
    // if the report writes the channel out.
    io.read(ConsoleUnit, std::array{ReadItem::integer(value)});
  });
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(readFileBytes("out"), " kept\r\n");
}

TEST(IoSessionDeathTest, AChannelNeverOpenedOrOutOfRangeIsABug) {
  // In this style the test program is started anew for each death test instead of going on from a
  // plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  IoSession io(in, out, err);
  // Misuse of a unit ends the process at a failed check and is not turned into a report with a
  // status. Each statement runs in a child process, so the session here stays usable for the next
  // one.
  EXPECT_DEATH(io.output(13), "io_session\\.cpp:.+: check failed: channel != nullptr");
  EXPECT_DEATH(io.readDataRow(12, {}, 0.0f), "check failed: channel != nullptr");
  EXPECT_DEATH(io.close(IoSession::MaxUnit + 1), "check failed: unit >= 0 && unit <= MaxUnit");
  EXPECT_DEATH(io.openForReading(-2, "x"), "check failed: unit >= 0 && unit <= MaxUnit");
}

}  // namespace
}  // namespace ringfold
