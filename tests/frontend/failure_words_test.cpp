#include "frontend/failure_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ringfold {
namespace {

struct WordsCase {
  IoFailure::Kind kind;
  const char* message;
  const char* words;
};

// The words follow the kind, whatever the system's text: a text of another system, or changed,
// gives the same words.
TEST(FailureWords, EachKindOfTheSystemHasItsShortWords) {
  const std::vector<WordsCase> cases = {
      {IoFailure::Kind::DiskFull, "No space left on device", "disk full"},
      {IoFailure::Kind::Busy, "Text file busy", "file in use by another process"},
      {IoFailure::Kind::NameNotValid, "File name too long", "name not valid"},
      {IoFailure::Kind::AccessDenied, "", "access denied"},
  };
  for (const WordsCase& each : cases) {
    EXPECT_EQ(failureWords({each.kind, each.message}), each.words) << each.message;
  }
  EXPECT_EQ(failureWords(conditions::fileNotFound()), "file not found");
  EXPECT_EQ(failureWords(conditions::pathNotFound()), "path not found");
  EXPECT_EQ(failureWords(conditions::accessDenied()), "access denied");
  EXPECT_EQ(failureWords(conditions::fileBusy()), "file in use by another process");
  EXPECT_EQ(failureWords(conditions::diskFull()), "disk full");
  EXPECT_EQ(failureWords(conditions::nameNotValid()), "name not valid");
}

TEST(FailureWords, OtherFailuresShowTheirOwnTextWithoutTheFullStop) {
  EXPECT_EQ(failureWords(conditions::systemDescription("Input/output error")),
            "input/output error");
  EXPECT_EQ(failureWords({IoFailure::Kind::Runtime, "Attempt to read past end of file."}),
            "attempt to read past end of file");
  // The system's text of a kind of its own is never taken for one of the kinds with words.
  EXPECT_EQ(failureWords(conditions::systemDescription("There is not enough space on the disk.")),
            "there is not enough space on the disk");
  EXPECT_EQ(failureWords({IoFailure::Kind::OtherSystem, ""}), "");
}

}  // namespace
}  // namespace ringfold
