/*
 * Gives a failure of input or output as a short phrase for a report line, with fixed words for the
 * known kinds and the adapted message for the rest.
 */
#include "frontend/failure_words.h"

#include <string>

namespace ringfold {

std::string failureWords(const IoFailure& failure) {
  switch (failure.kind) {
    case IoFailure::Kind::FileNotFound:
      return "file not found";
    case IoFailure::Kind::PathNotFound:
      return "path not found";
    case IoFailure::Kind::AccessDenied:
      return "access denied";
    case IoFailure::Kind::Busy:
      return "file in use by another process";
    case IoFailure::Kind::DiskFull:
      return "disk full";
    case IoFailure::Kind::NameNotValid:
      return "name not valid";
    case IoFailure::Kind::Runtime:
    case IoFailure::Kind::OtherSystem:
      break;
  }
  // "Read failed." becomes "read failed". Emptiness is tested again after the full stop is
  // removed, because a message of "." alone is empty by then and front() needs a character.
  std::string words = failure.message;
  if (!words.empty() && words.back() == '.') words.pop_back();
  if (!words.empty() && words.front() >= 'A' && words.front() <= 'Z') {
    words.front() = static_cast<char>(words.front() - 'A' + 'a');
  }
  return words;
}

}  // namespace ringfold
