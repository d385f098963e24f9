#pragma once

namespace ringfold {

// The two forms of a decadal file: increment records (raw measurements) or index records
// (chronology values with their sample depths).
enum class OutputKind { Increment, Index };

}  // namespace ringfold
