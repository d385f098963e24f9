/*
 * Lays out a site header as three fixed-column records and delivers them to a sink. Each record
 * starts as a line of blanks, receives the site id, its number and the fields that
 * SiteHeaderFields assigns to it, and is cut after its last character that is not a blank. The
 * years come from the caller and not from the header's own values.
 */
#include "decadal/site_header_writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "textio/invariant.h"

namespace ringfold {

namespace {

constexpr int FirstYearLastColumn = 71;
constexpr int LastYearLastColumn = 76;
constexpr int YearWidth = 4;

// The record's characters, column 1 at position 0, blank where nothing stands.
using HeaderLine = std::array<char, SiteHeaderWidth>;

// The text from `firstColumn` on, as far as `lastColumn`.
void putLeft(HeaderLine& line, int firstColumn, int lastColumn, std::string_view text) {
  const auto room =
      static_cast<std::size_t>(lastColumn) - static_cast<std::size_t>(firstColumn) + 1;
  const std::string_view kept = text.substr(0, std::min(room, text.size()));
  std::copy(kept.begin(), kept.end(), line.begin() + (firstColumn - 1));
}

// The text right-justified so that it ends in `lastColumn`.
void putRight(HeaderLine& line, int lastColumn, std::string_view text) {
  RINGFOLD_CHECK(text.size() <= static_cast<std::size_t>(lastColumn));
  // A four-digit year with lastColumn 71 starts at position 67, which is column 68.
  std::copy(text.begin(), text.end(), line.begin() + (lastColumn - static_cast<int>(text.size())));
}

}  // namespace

bool lastYearFitsSiteHeader(std::int32_t lastYear) {
  // The minus sign counts as a character: -999 has four and fits, while -1000 has five and would
  // start in column 72, directly against the first year.
  return std::to_string(lastYear).size() <= static_cast<std::size_t>(YearWidth);
}

void writeSiteHeader(RecordSink& file, const SiteHeader& header,
                     std::optional<SiteHeaderYears> years) {
  const std::string_view siteId = header.value("site-id");
  for (int record = 1; record <= SiteHeaderRecords; ++record) {
    HeaderLine line;
    line.fill(' ');
    putLeft(line, 1, SiteIdWidth, siteId);
    line[SiteHeaderRecordNumberColumn - 1] = static_cast<char>('0' + record);
    for (std::size_t k = 0; k < SiteHeaderFields.size(); ++k) {
      const SiteHeaderField& field = SiteHeaderFields[k];
      // The site id is already in place on all three records, and the years are right-justified
      // separately below.
      if (field.record != record || field.key == "site-id" || field.key == "years") continue;
      putLeft(line, field.firstColumn, field.lastColumn, header.values[k]);
    }
    if (record == 2 && years) {
      putRight(line, FirstYearLastColumn, std::to_string(years->first));
      putRight(line, LastYearLastColumn, std::to_string(years->last));
    }
    // base() of the reverse search points just past the last character that is not a blank. The
    // record number in column 8 is always there, so the length is at least 8.
    const auto end = static_cast<std::size_t>(
        std::find_if(line.rbegin(), line.rend(), [](char c) { return c != ' '; }).base() -
        line.begin());
    file.deliverRecord({line.data(), end}, true);
  }
}

}  // namespace ringfold
