#pragma once

#include <string_view>

namespace ringfold {

// The two forms of a decadal file: increment records (raw measurements) or index records
// (chronology values with their sample depths).
enum class OutputKind { Increment, Index };

// The writer's own names of the kinds: "mw" for increment records, "iw" for index records.
constexpr std::string_view writerCode(OutputKind kind) {
  return kind == OutputKind::Index ? "iw" : "mw";
}

}  // namespace ringfold
