#pragma once

namespace ringfold {

// Writes "FILE:LINE: check failed: CONDITION" to the error stream and aborts the process.
[[noreturn]] void invariantFailed(const char* condition, const char* file, int line) noexcept;

}  // namespace ringfold

// States what must hold where a caller's mistake would otherwise be undefined or silent. A failed
// check marks a bug in the program, not a run that ends: it aborts at once, with no report and
// no closing of channels. Checked in every build. In a constant expression a failed check does
// not compile.
#define RINGFOLD_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::ringfold::invariantFailed(#condition, __FILE__, __LINE__))
