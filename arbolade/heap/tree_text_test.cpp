/*
 * Checks the exact tree text of fixed lists, then its length for growing ones. Each Heap only
 * views a vector, which therefore has to stay alive through the call. The second test catches a
 * stray or lost parenthesis or space at sizes too large to spell out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "arbolade/heap/types.h"

namespace {

using heap::Heap;
using heap::ToString;
using List = std::vector<std::int64_t>;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(TreeTextTest, RendersTheTreeInPreOrder) {
  // clang-format off
  const struct {
    List list;
    std::string want;
  } cases[] = {
      {{3, 1, 2}, "(3 (1) (2))"},
      {{3, 2, 1}, "(3 (2) (1))"},
      {{5}, "(5)"},
      {{9, 4, 7, 1}, "(9 (4 (1)) (7))"},
      {{-1, -5}, "(-1 (-5))"},
      {{6, 5, 4, 3, 2, 1}, "(6 (5 (3) (2)) (4 (1)))"},
      {{7, 6, 5, 4, 3, 2, 1}, "(7 (6 (4) (3)) (5 (2) (1)))"},
      {{10, 9, 8, 7, 6, 5, 4, 3}, "(10 (9 (7 (3)) (6)) (8 (5) (4)))"},
      {{2, 2, 2}, "(2 (2) (2))"},
      {{4, 4, 3, 4}, "(4 (4 (4)) (3))"},
      // Shape alone decides the text, heap or not.
      {{1, 2}, "(1 (2))"},
      {{5, 3, 6}, "(5 (3) (6))"},
      {{9, 1, 8, 2}, "(9 (1 (2)) (8))"},
      {{0, -1}, "(0 (-1))"},
      {{-1, 0}, "(-1 (0))"},
      {{kMax, kMin}, "(9223372036854775807 (-9223372036854775808))"},
      {{}, "()"},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(ToString(Heap{c.list}), c.want) << ::testing::PrintToString(c.list);
  }
}

TEST(TreeTextTest, AddsThreeCharactersPerValueLessOne) {
  // Parentheses and spaces: 3n - 1 characters beyond the digits, for every shape up to 64 values.
  for (std::int64_t n = 1; n <= 64; ++n) {
    List list;
    std::size_t digits = 0;
    for (std::int64_t v = 0; v < n; ++v) {
      // The values run from -500 up to 1831, so both signs and widths of 2 to 4 characters occur.
      list.push_back(v * 37 - 500);
      // A minus sign counts among the digits: for n = 2 the text "(-500 (-463))" has 13
      // characters, 8 from the values and 3 * 2 - 1 = 5 around them.
      digits += std::to_string(v * 37 - 500).size();
    }
    EXPECT_EQ(ToString(Heap{list}).size(), digits + static_cast<std::size_t>(3 * n - 1)) << n;
  }
}

}  // namespace
