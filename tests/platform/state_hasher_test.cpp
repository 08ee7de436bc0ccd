// The state hash's words go to four lanes in turn: a change at any place, in any lane, an
// order swapped within a lane or across two, and a word more all change the value.
#include "platform/state_hasher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::uint64_t HashOf(const std::vector<std::int64_t>& numbers) {
  korvane::StateHasher hasher;
  for (const std::int64_t n : numbers) hasher.Int("n", n);
  return hasher.value();
}

TEST(StateHasherTest, EveryChangeOfWhatIsToldChangesTheHash) {
  const std::vector<std::int64_t> told = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(HashOf(told), HashOf(told));
  struct Case {
    const char* name;
    std::vector<std::int64_t> other;
  };
  const Case cases[] = {
      {"the first word, first lane", {0, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a word of the second lane", {1, 0, 3, 4, 5, 6, 7, 8, 9}},
      {"a word of the fourth lane", {1, 2, 3, 0, 5, 6, 7, 8, 9}},
      {"the first lane's second word", {1, 2, 3, 4, 0, 6, 7, 8, 9}},
      {"the last word", {1, 2, 3, 4, 5, 6, 7, 8, 0}},
      {"two neighbours swapped, two lanes", {2, 1, 3, 4, 5, 6, 7, 8, 9}},
      {"two words of one lane swapped", {5, 2, 3, 4, 1, 6, 7, 8, 9}},
      {"a word more", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
      {"a word fewer", {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(HashOf(c.other), HashOf(told));
  }
  EXPECT_NE(HashOf({}), HashOf({0}));
  EXPECT_NE(HashOf({0}), HashOf({0, 0}));
}

}  // namespace
