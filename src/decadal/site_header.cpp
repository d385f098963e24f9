/*
 * Recognises, prints and vets a three-line site header by cutting fixed columns out of lines that
 * may end early. The three public functions keep no state and do not call one another, so
 * siteHeaderText prints whatever the columns hold and a caller runs the two checks itself.
 */
#include "decadal/site_header.h"

#include <algorithm>
#include <cstddef>

namespace ringfold {

namespace {

// The characters of columns first to last (from 1) of a line, as far as the line reaches.
std::string_view columns(std::string_view line, int first, int last) {
  const auto begin = static_cast<std::size_t>(first - 1);
  // substr throws when its start lies past the end, so a line that stops before the field gives an
  // empty view here. A line that ends inside the field gives what there is: columns 10-61 of a
  // 20-character line are its last 11 characters.
  if (begin >= line.size()) return {};
  const int width = last - first + 1;
  return line.substr(begin, static_cast<std::size_t>(width));
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

bool numberedSiteHeader(const SiteHeaderLines& lines) {
  const std::string_view siteId = columns(lines[0], 1, SiteIdWidth);
  for (int k = 0; k < SiteHeaderRecords; ++k) {
    const std::string_view line = lines[static_cast<std::size_t>(k)];
    const std::string_view number =
        columns(line, SiteHeaderRecordNumberColumn, SiteHeaderRecordNumberColumn);
    // A line shorter than 8 characters gives an empty number, so the size test must come before
    // number[0].
    if (number.size() != 1 || number[0] != static_cast<char>('1' + k)) return false;
    if (columns(line, 1, SiteIdWidth) != siteId) return false;
  }
  return true;
}

std::string siteHeaderText(const SiteHeaderLines& lines) {
  std::string text;
  for (const SiteHeaderField& field : SiteHeaderFields) {
    const std::string_view value = withoutTrailingBlanks(columns(
        lines[static_cast<std::size_t>(field.record - 1)], field.firstColumn, field.lastColumn));
    text.append(field.key).append(":");
    if (!value.empty()) text.append(" ").append(value);
    text += '\n';
  }
  return text;
}

std::string unprintableSiteHeaderField(const SiteHeaderLines& lines) {
  for (const SiteHeaderField& field : SiteHeaderFields) {
    const std::string_view value = columns(lines[static_cast<std::size_t>(field.record - 1)],
                                           field.firstColumn, field.lastColumn);
    const bool printable = std::all_of(value.begin(), value.end(), [](char c) {
      // A plain char may be signed; the cast keeps bytes from 128 up from turning negative. A tab
      // is refused as well, and an empty field passes.
      const auto byte = static_cast<unsigned char>(c);
      return byte >= 32 && byte < 127;
    });
    if (!printable) {
      return "line " + std::to_string(field.record) + ", columns " +
             std::to_string(field.firstColumn) + "-" + std::to_string(field.lastColumn) + ": " +
             std::string(field.key) + " holds a character that is not printable ASCII";
    }
  }
  return {};
}

}  // namespace ringfold
