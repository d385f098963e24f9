// The table of staged names that an interruption removes: one slot for each name up to their
// number, and a removal that finds every name armed at its moment, on whichever thread it was
// armed, while no step divides it (run under the thread sanitizer too).

#include "platform/staged_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ringfold {
namespace {

TEST(StagedNames, GiveASlotToEachNameUpToTheirNumber) {
  StagedNames<char, 8, 3> names;
  std::array<int, 3> slots{};
  int beyond = 0;
  int tooLong = 0;
  ASSERT_TRUE(names.inStep([&] {
    slots = {names.arm("a"), names.arm("bb"), names.arm("ccc")};
    beyond = names.arm("d");
    tooLong = names.arm("eighteen");  // no room for the name and its end
  }));
  std::array<int, 3> sorted = slots;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::array<int, 3>{0, 1, 2}));
  EXPECT_EQ(beyond, -1);
  EXPECT_EQ(tooLong, -1);

  int again = -1;
  names.inStep([&] {
    names.disarm(slots[1]);
    names.disarm(-1);  // a name that was never armed
    again = names.arm("seven77");
  });
  EXPECT_EQ(again, slots[1]);

  std::vector<std::string> removed;
  EXPECT_TRUE(names.endAndRemoveAll([&](const char* name) { removed.emplace_back(name); }));
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{"a", "ccc", "seven77"}));

  bool ran = false;
  EXPECT_FALSE(names.inStep([&] { ran = true; }));
  EXPECT_FALSE(ran);
}

// Threads arm and disarm names of their own as fast as they can; two removals start at once.
// Exactly one removes, the other returns only once the names are gone, and the names removed
// are exactly those that the threads' last steps left armed.
TEST(StagedNames, TheRemovalFindsEveryNameArmedOnAnyThread) {
  constexpr int Threads = 8;
  StagedNames<char, 32, Threads> names;
  std::array<std::string, Threads> lastArmed;
  std::atomic<int> steps{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([&, t] {
      int slot = -1;
      for (int n = 0;; ++n) {
        std::string name(1, 't');  // appended: GCC 12 warns wrongly about "t" + a number
        name += std::to_string(t) + "-" + std::to_string(n);
        const bool ran = names.inStep([&] {
          if (slot < 0) {
            slot = names.arm(name);
            lastArmed[static_cast<std::size_t>(t)] = name;
          } else {
            names.disarm(slot);
            slot = -1;
            lastArmed[static_cast<std::size_t>(t)].clear();
          }
        });
        if (!ran) return;
        steps.fetch_add(1);
      }
    });
  }
  while (steps.load() < 2000) std::this_thread::yield();

  std::vector<std::string> removed;
  std::array<bool, 2> first{};
  std::array<std::size_t, 2> seenOnReturn{};
  std::vector<std::thread> removals;
  for (std::size_t r = 0; r < 2; ++r) {
    removals.emplace_back([&, r] {
      first[r] = names.endAndRemoveAll([&](const char* name) { removed.emplace_back(name); });
      seenOnReturn[r] = removed.size();
    });
  }
  for (std::thread& removal : removals) removal.join();
  for (std::thread& worker : workers) worker.join();

  EXPECT_NE(first[0], first[1]);
  EXPECT_EQ(seenOnReturn[0], removed.size());
  EXPECT_EQ(seenOnReturn[1], removed.size());
  std::vector<std::string> expected;
  for (const std::string& name : lastArmed) {
    if (!name.empty()) expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, expected);
}

}  // namespace
}  // namespace ringfold
