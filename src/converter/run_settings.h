#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "converter/constants.h"
#include "decadal/output_kind.h"

namespace ringfold {

// The answers of the dialogue, held for the whole run. The initial values stand where an
// answer is null and leaves its item unchanged.
struct RunSettings {
  std::array<char, NameLength> inputName{};
  std::int32_t columnCount = 0;
  float padValue = 0.0f;
  OutputKind outputKind = OutputKind::Increment;
  float scalingFactor = 1.0f;

  std::string_view inputNameText() const { return {inputName.data(), inputName.size()}; }
  // The columns after the year column, as far as the table holds them.
  int valueColumnCount() const {
    return columnCount > 1 ? std::min<int>(columnCount, MaxColumns) - 1 : 0;
  }
};

}  // namespace ringfold
