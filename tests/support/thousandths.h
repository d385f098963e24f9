#pragma once

// The exact value of a decimal text in thousandths, as the decadal records hold it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace ringfold::testsupport {

// round-half-away(value x 1000) of a number written in decimals (optional sign, digits, optional
// point and digits), computed exactly in integers; no value for any other text.
std::optional<std::int64_t> thousandthsOf(std::string_view decimalText);

}  // namespace ringfold::testsupport
