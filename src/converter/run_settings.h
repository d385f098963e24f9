#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "converter/constants.h"
#include "decadal/decadal_records.h"
#include "decadal/output_kind.h"
#include "decadal/site_header_fields.h"

namespace ringfold {

// The answers of the dialogue, held for the whole run. The initial values stand where an
// answer is null and leaves its item unchanged. The command line adds what the dialogue never
// asks: the precision of increment records, sample-depth columns and a site header.
struct RunSettings {
  std::array<char, NameLength> inputName{};
  std::int32_t columnCount = 0;
  float padValue = 0.0f;
  OutputKind outputKind = OutputKind::Increment;
  float scalingFactor = 1.0f;
  Precision precision = Precision::Thousandths;  // of increment records
  bool depthColumns = false;                     // columns titled ID.n give the depths of ID
  std::optional<SiteHeader> siteHeader;          // its three records before all others

  std::string_view inputNameText() const { return {inputName.data(), inputName.size()}; }
  // The columns after the year column, as far as the table holds them.
  int valueColumnCount() const {
    return columnCount > 1 ? std::min<int>(columnCount, MaxColumns) - 1 : 0;
  }
};

}  // namespace ringfold
