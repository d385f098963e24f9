#pragma once

#include <cstdint>
#include <optional>

#include "decadal/site_header_fields.h"
#include "textio/record_sink.h"

namespace ringfold {

// The first and the last year of the series a file holds, as its site header shows them.
struct SiteHeaderYears {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

// The second record shows the first year right-justified in columns 68-71 (a longer one reaches
// left into the blank columns before them) and the last year in columns 73-76: a last year below
// -999 does not fit there.
bool lastYearFitsSiteHeader(std::int32_t lastYear);

// The three header records: the site id in columns 1-6 and the record number in column 8 of
// each, then every field left-justified in its columns and the years of the series (none for a
// file without series), nothing after the last character that is not a blank.
void writeSiteHeader(RecordSink& file, const SiteHeader& header,
                     std::optional<SiteHeaderYears> years);

}  // namespace ringfold
