#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ringfold {

// The three-line site header that archive decadal files carry before their records: every line
// holds the site id in columns 1-6 and its record number (1, 2 or 3) in column 8, then the fields
// below. One table for reading a header and for writing one.
struct SiteHeaderField {
  std::string_view key;  // the name of the field in a `key: value` line
  int record;            // 1 to 3
  int firstColumn;       // columns counted from 1
  int lastColumn;
};

inline constexpr int SiteHeaderRecords = 3;
inline constexpr int SiteHeaderRecordNumberColumn = 8;
inline constexpr int SiteIdWidth = 6;
// The columns a header line may fill; text beyond them belongs to no field.
inline constexpr int SiteHeaderWidth = 80;

inline constexpr std::array<SiteHeaderField, 10> SiteHeaderFields{{
    {"site-id", 1, 1, 6},
    {"site-name", 1, 10, 61},
    {"species-code", 1, 62, 65},
    {"country", 2, 10, 22},
    {"species", 2, 23, 40},
    {"elevation", 2, 41, 45},
    {"lat-long", 2, 48, 57},
    {"years", 2, 68, 76},
    {"investigators", 3, 10, 72},
    {"completed", 3, 73, 80},
}};

// The three header lines, each up to SiteHeaderWidth characters as read (line ends removed).
using SiteHeaderLines = std::array<std::string_view, SiteHeaderRecords>;

// True when the three lines are the records 1, 2 and 3 of one site: the digits 1, 2 and 3 in
// column 8 under one site id in columns 1-6.
bool numberedSiteHeader(const SiteHeaderLines& lines);

// One `key: value` line for every field, in the table's order, each ended by a line feed: the
// value is what the field's columns hold, without its trailing blanks (and without the blank
// after the colon when the field is empty).
std::string siteHeaderText(const SiteHeaderLines& lines);

// Empty when every field of the three lines is printable ASCII, as a header file must be;
// otherwise the refusal's text for the first field that is not: "line R, columns A-B: KEY holds
// a character that is not printable ASCII" (R the record's line, counted from 1).
std::string unprintableSiteHeaderField(const SiteHeaderLines& lines);

}  // namespace ringfold
