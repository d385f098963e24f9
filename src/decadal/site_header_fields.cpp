/*
 * Turns `key: value` text into the fields of a site header, and refuses the whole text at the
 * first line that breaks a rule. The reader splits each line at its first colon and passes key and
 * value to setSiteHeaderField, which holds the rules for a single value and answers in words. Both
 * find a field by its position in SiteHeaderFields, so that table and SiteHeader::values must keep
 * the same order.
 */
#include "decadal/site_header_fields.h"

#include <algorithm>

namespace ringfold {

namespace {

constexpr std::string_view YearsKey = "years";
constexpr std::string_view SiteIdKey = "site-id";

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

bool printableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, bytes from 128 up are negative; the cast makes both comparisons work
    // on 0 to 255.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 32 && byte < 127;
  });
}

}  // namespace

std::optional<std::size_t> siteHeaderFieldPosition(std::string_view key) {
  for (std::size_t k = 0; k < SiteHeaderFields.size(); ++k) {
    if (SiteHeaderFields[k].key == key) return k;
  }
  return std::nullopt;
}

std::string_view SiteHeader::value(std::string_view key) const {
  const std::optional<std::size_t> position = siteHeaderFieldPosition(key);
  return position ? std::string_view(values[*position]) : std::string_view();
}

std::string setSiteHeaderField(SiteHeader& header, std::string_view key, std::string_view value) {
  const std::optional<std::size_t> position = siteHeaderFieldPosition(key);
  if (!position) return "unknown key \"" + std::string(key) + "\"";
  // This comes before the checks below, so text of any length or content is accepted for the years
  // and dropped.
  if (key == YearsKey) return {};  // the years are those of the series written
  const std::string_view kept = withoutTrailingBlanks(value);
  if (!printableAscii(kept)) {
    return std::string(key) + " holds a character that is not printable ASCII";
  }
  const SiteHeaderField& field = SiteHeaderFields[*position];
  const auto room =
      static_cast<std::size_t>(field.lastColumn) - static_cast<std::size_t>(field.firstColumn) + 1;
  // For site-id the room is 6 - 1 + 1 = 6: six characters are kept, seven are refused. Trailing
  // blanks are already gone and do not count.
  if (kept.size() > room) {
    return std::string(key) + " has " + std::to_string(kept.size()) +
           " characters, more than its " + std::to_string(room) + " columns " +
           std::to_string(field.firstColumn) + "-" + std::to_string(field.lastColumn);
  }
  header.values[*position] = std::string(kept);
  return {};
}

SiteHeaderReading readSiteHeaderText(std::string_view text) {
  SiteHeaderReading reading;
  SiteHeader header;
  std::array<std::int64_t, SiteHeaderFields.size()> givenOn{};  // the line of each key, or 0
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  std::int64_t lineNumber = 0;
  const auto refuse = [&reading](std::int64_t line, std::string words) {
    // reading.header is filled only after the last check, so a refusal never carries a half-read
    // header.
    reading.problem = {line, std::move(words)};
    return reading;
  };
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t feed = text.find('\n');
    std::string_view line = text.substr(0, feed);
    // A last line without a line feed takes all the remaining text, which ends the loop.
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (withoutLeadingBlanks(line).empty()) continue;
    // Only the first colon divides the line, so a value may hold colons of its own.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      return refuse(lineNumber, "no colon after a key: a line is key: value");
    }
    const std::string_view key = withoutTrailingBlanks(withoutLeadingBlanks(line.substr(0, colon)));
    std::string_view value = line.substr(colon + 1);
    if (value.starts_with(' ')) value.remove_prefix(1);
    const std::optional<std::size_t> position = siteHeaderFieldPosition(key);
    if (position && givenOn[*position] != 0) {
      return refuse(lineNumber, std::string(key) + " is given a second time (first on line " +
                                    std::to_string(givenOn[*position]) + ")");
    }
    if (std::string words = setSiteHeaderField(header, key, value); !words.empty()) {
      return refuse(lineNumber, std::move(words));
    }
    // The position exists here, since setSiteHeaderField has refused an unknown key above. The
    // years are recorded too, so giving them twice is refused although their value is dropped.
    givenOn[*position] = lineNumber;
  }
  if (givenOn[*siteHeaderFieldPosition(SiteIdKey)] == 0) {
    return refuse(0, "no line gives site-id");
  }
  reading.header = std::move(header);
  return reading;
}

}  // namespace ringfold
