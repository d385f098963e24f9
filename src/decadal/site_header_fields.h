#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "decadal/site_header.h"

namespace ringfold {

// The fields of a site header as given, one text for every field of SiteHeaderFields at its
// position there (the years stay empty: the writer takes them from the series). An empty text
// leaves the field's columns blank.
struct SiteHeader {
  std::array<std::string, SiteHeaderFields.size()> values;

  std::string_view value(std::string_view key) const;
};

// The position of a key in SiteHeaderFields; nothing for a key that is not there.
std::optional<std::size_t> siteHeaderFieldPosition(std::string_view key);

// Sets the field `key` to `value` (trailing blanks removed) as a header file gives it: the
// value must be printable ASCII and fit the field's columns; the years are passed over. Empty
// when it was set, else the words of the refusal (naming the key).
std::string setSiteHeaderField(SiteHeader& header, std::string_view key, std::string_view value);

// A header file refused: the line named (0 for the file as a whole) and the words.
struct SiteHeaderProblem {
  std::int64_t line = 0;
  std::string words;
};

struct SiteHeaderReading {
  std::optional<SiteHeader> header;  // none when refused
  SiteHeaderProblem problem;
};

// Reads a header file: one `key: value` line a field (one blank after the colon is passed over,
// further leading blanks belong to the value), lines of blanks passed over, LF or CR LF line
// ends. An unknown or repeated key, a line without a colon, a value that setSiteHeaderField
// refuses, and a file without `site-id` are refused.
SiteHeaderReading readSiteHeaderText(std::string_view text);

}  // namespace ringfold
