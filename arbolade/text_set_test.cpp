#include "arbolade/text_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextSetTest, HoldsExactlyTheTextsInserted) {
  TextSet seen;
  // clang-format off
  const std::vector<std::string> texts{
      "",
      "a",
      "ab",
      "[1 2]",
      "[1 2 ]",
      "[12]",
      std::string(3, '\0'),
  };
  // clang-format on
  for (const auto& text : texts) {
    EXPECT_FALSE(seen.contains(text)) << text;
    seen.insert(text);
    EXPECT_TRUE(seen.contains(text)) << text;
  }
  EXPECT_EQ(seen.size(), texts.size());
  // Prefixes, extensions and near misses of stored texts are not members.
  // clang-format off
  const std::vector<std::string> others{
      "b",
      "abc",
      "[1 2",
      "[21]",
      std::string(2, '\0'),
  };
  // clang-format on
  for (const std::string& other : others) {
    EXPECT_FALSE(seen.contains(other)) << other;
  }
}

TEST(TextSetTest, KeepsEveryTextAcrossGrowthAndChunks) {
  // Enough texts to grow the table many times and fill several arena chunks.
  TextSet seen;
  const auto text = [](int i) {
    std::string out = "[";
    out += std::to_string(i);
    out += ' ';
    out += std::to_string(i * 7);
    out += ']';
    return out;
  };
  for (int i = 0; i < 100000; ++i) seen.insert(text(i));
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(seen.contains(text(i))) << i;
  for (int i = 100000; i < 101000; ++i) ASSERT_FALSE(seen.contains(text(i))) << i;
}

TEST(TextSetTest, StoresTextsLongerThanAChunk) {
  TextSet seen;
  const std::string small = "[1]";
  const std::string huge(300000, '7');
  const std::string hugeToo = huge + "8";
  seen.insert(small);
  seen.insert(huge);
  seen.insert("[2]");  // after a long text, in the room its last chunk leaves
  seen.insert(hugeToo);
  for (const auto& text : {small, huge, std::string("[2]"), hugeToo}) {
    EXPECT_TRUE(seen.contains(text)) << text.size();
  }
  EXPECT_FALSE(seen.contains(huge.substr(1)));
}

}  // namespace
