/*
 * Compares listText with exact texts, from the empty list to both ends of the signed 64-bit range.
 */
#include "arbolade/list_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// In decimal this takes 20 characters, the whole of listText's digit buffer; kMax takes 19.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(ListTextTest, WritesValuesInBracketsOneSpaceApart) {
  // clang-format off
  const struct {
    std::vector<std::int64_t> list;
    std::string want;
  } cases[] = {
      {{3, 1, 2}, "[3 1 2]"},
      {{-1, 7, 7}, "[-1 7 7]"},
      {{5}, "[5]"},
      {{}, "[]"},
      {{0, -0}, "[0 0]"},
      {{kMax, kMin}, "[9223372036854775807 -9223372036854775808]"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(listText(c.list), c.want);
}

}  // namespace
