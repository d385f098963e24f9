/*
 * Throws its own copy of the text, which outlives the caller's.
 */
#include "converter/refusal.h"

#include <string>

#include "textio/run_end.h"

namespace ringfold {

void refuse(IoSession& /*io*/, std::string_view text) {
  throw RunEnd::refusal(std::string(text));
}

}  // namespace ringfold
