/*
 * Finds the value columns whose title ends in ".n", ties each to the value column it describes and
 * checks the cells of every pair. Marking must come first, because pairing passes over marked
 * columns when it looks for a partner. The cell check needs the finished pairs as well as the rows
 * and column statistics from reading. A broken rule ends the run through refuse.
 */
#include "converter/depth_columns.h"

#include <cmath>
#include <string>

#include "converter/messages.h"
#include "converter/refusal.h"
#include "decadal/decadal_records.h"
#include "decadal/series_writer.h"

namespace ringfold {

namespace {

constexpr std::string_view DepthSuffix = ".n";

std::string_view withoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// The identifier of a text as index records write it from the year -999 on, without trailing
// blanks.
std::string indexIdentifierOf(std::string_view text) {
  return std::string(
      withoutTrailingBlanks(seriesIdentifier(seriesFormat(0, OutputKind::Index), text)));
}

bool wholeDepth(float depth) {
  // A not-a-number fails the first comparison; 12.0 passes, while 0.0 and 12.5 do not.
  return depth >= 1.0f && depth <= static_cast<float>(LargestDepth) && std::trunc(depth) == depth;
}

}  // namespace

std::optional<std::string_view> depthTarget(std::string_view title) {
  const std::string_view kept = withoutTrailingBlanks(title);
  if (!kept.ends_with(DepthSuffix)) return std::nullopt;
  return kept.substr(0, kept.size() - DepthSuffix.size());
}

void markDepthColumns(ColumnTable& table, int valueColumns) {
  for (int j = 1; j <= valueColumns; ++j) {
    if (depthTarget(table.title(j))) table.depths.markDepthColumn(j);
  }
}

void pairDepthColumns(IoSession& io, ColumnTable& table, int valueColumns) {
  if (!table.depths.any()) return;
  for (int d = 1; d <= valueColumns; ++d) {
    if (!table.depths.isDepthColumn(d)) continue;
    const std::string_view target = *depthTarget(table.title(d));
    // A title of ".n" alone leaves an empty target, which matches no column and is refused below.
    const std::string wanted = target.empty() ? std::string() : indexIdentifierOf(target);
    int paired = 0;
    for (int j = 1; j <= valueColumns && paired == 0 && !wanted.empty(); ++j) {
      // Identifiers are compared rather than titles, so a match means what the records will carry.
      if (!table.depths.isDepthColumn(j) && indexIdentifierOf(table.title(j)) == wanted) {
        paired = j;
      }
    }
    // Columns are counted with the year column as column 1.
    if (paired == 0) refuse(io, depthWithoutValueColumnMessage(d + 1, table.title(d), target));
    // The identifier check during reading leaves depth columns out, so two of them naming one
    // value column are caught here.
    if (const int earlier = table.depths.depthColumnOf(paired); earlier != 0) {
      refuse(io, sameTitleMessage(earlier + 1, d + 1, table.title(d)));
    }
    table.depths.pair(paired, d);
  }
}

void checkDepthCells(IoSession& io, ColumnTable& table, int valueColumns, float pad) {
  if (!table.depths.any()) return;
  for (int i = 1; i <= table.rowCount; ++i) {
    for (int j = 1; j <= valueColumns; ++j) {
      const int d = table.depths.depthColumnOf(j);
      if (d == 0) continue;
      const float value = table.value(j, i);
      const float depth = table.value(d, i);
      const std::int64_t line = table.lineOfRow(i);
      // A value and its depth must be missing together: with a pad of -9, the pairs (-9, 5) and
      // (1.2, -9) are both refused.
      if (value == pad) {
        if (depth != pad) refuse(io, depthBesideNoValueMessage(line, d + 1, j + 1));
      } else if (depth == pad) {
        refuse(io, depthMissingMessage(line, d + 1, j + 1));
      } else if (!wholeDepth(depth)) {
        refuse(io, depthNotWholeMessage(line, d + 1, depth));
      }
    }
  }
  // The shift question and the shift look at the values alone.
  float smallest = InitialSmallestValue;
  // The minimum from reading also covered the depth cells, so it is rebuilt without them. A column
  // of pad cells only holds infinity and changes nothing.
  for (int j = 1; j <= valueColumns; ++j) {
    if (table.depths.isDepthColumn(j)) continue;
    const float least = table.valuesOf(j).smallest;
    if (least < smallest) smallest = least;
  }
  table.smallestValue = smallest;
}

}  // namespace ringfold
