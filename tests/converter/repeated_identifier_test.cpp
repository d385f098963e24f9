#include "converter/repeated_identifier.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ringfold {
namespace {

struct RepeatCase {
  std::vector<std::string_view> identifiers;
  bool found;
  std::size_t first;
  std::size_t repeat;
};

// The pair named is the first identifier, in list order, that repeats an earlier one, with the
// earliest of those it repeats; as a comparison of each with all before it finds it.
TEST(RepeatedIdentifier, FirstRepeatWithTheEarliestItRepeats) {
  const RepeatCase cases[] = {
      {{}, false, 0, 0},
      {{"A"}, false, 0, 0},
      {{"A", "B", "C"}, false, 0, 0},
      {{"A", "A"}, true, 0, 1},
      {{"B", "A", "C", "A", "B"}, true, 1, 3},
      {{"Z", "Y", "Z", "Y"}, true, 0, 2},
      {{"Q", "P", "P", "Q", "P"}, true, 1, 2},
      {{"", "A", "", "B"}, false, 0, 0},
      {{"A", "", "AB", "A "}, false, 0, 0},
  };
  for (const RepeatCase& c : cases) {
    const auto repeated = firstRepeatedIdentifier(c.identifiers);
    ASSERT_EQ(repeated.has_value(), c.found) << c.identifiers.size();
    if (!c.found) continue;
    EXPECT_EQ(repeated->first, c.first);
    EXPECT_EQ(repeated->repeat, c.repeat);
  }
}

// Against the comparison of each with all before it, over lists of 40 identifiers drawn from a
// few letters, so that most lists hold repeats in several groups.
TEST(RepeatedIdentifier, AgreesWithComparingEachWithAllBefore) {
  unsigned state = 12345;
  const auto draw = [&state](unsigned below) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % below;
  };
  for (int trial = 0; trial < 500; ++trial) {
    std::vector<std::string> texts(40);
    for (std::string& text : texts)
      text = std::string(1 + draw(2), static_cast<char>('A' + draw(6)));
    if (trial % 3 == 0) texts[draw(40)].clear();
    const std::vector<std::string_view> identifiers(texts.begin(), texts.end());
    std::optional<RepeatedIdentifier> expected;
    for (std::size_t k = 0; k < identifiers.size() && !expected; ++k) {
      for (std::size_t j = 0; j < k && !identifiers[k].empty(); ++j) {
        if (identifiers[j] == identifiers[k]) {
          expected = RepeatedIdentifier{j, k};
          break;
        }
      }
    }
    const auto found = firstRepeatedIdentifier(identifiers);
    ASSERT_EQ(found.has_value(), expected.has_value()) << trial;
    if (!expected) continue;
    EXPECT_EQ(found->first, expected->first) << trial;
    EXPECT_EQ(found->repeat, expected->repeat) << trial;
  }
}

}  // namespace
}  // namespace ringfold
