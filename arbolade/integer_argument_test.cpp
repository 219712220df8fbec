/*
 * Pins down which texts readInteger turns into a value and which it refuses, with both signed
 * 64-bit limits tested from inside and outside. One table pairs accepted texts with their values;
 * the other lists texts that must give none.
 */
#include "arbolade/integer_argument.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(IntegerArgumentTest, AcceptsSignedDecimalsInRange) {
  // clang-format off
  const struct {
    std::string text;
    std::int64_t want;
  } cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+0", 0},
      {"007", 7},
      {"+5", 5},
      {"-17", -17},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"+9223372036854775807", kMax},
      {"0000000000000000000000000000000000042", 42},  // length alone sets no limit
      {"-00000000000000000000009223372036854775808", kMin},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Comparing with an optional makes a refusal fail the check, even where the wanted value is 0.
    EXPECT_EQ(readInteger(c.text), std::optional<std::int64_t>(c.want)) << '"' << c.text << '"';
  }
}

// A second sign fails because readInteger skips just one before checking digits: "+-1" leaves
// "-1", and '-' is no digit. The texts are std::string so that a null byte inside one counts
// towards its length.
TEST(IntegerArgumentTest, RejectsEverythingElse) {
  // clang-format off
  const std::string cases[] = {
      "",
      "+",
      "-",
      "++1",
      "+-1",
      "-+1",
      "--1",
      " 5",
      "5 ",
      "1 2",
      "1_000",
      "0x10",
      "1.0",
      "1e3",
      "x",
      "5x",
      "9223372036854775808",   // one past the largest value
      "-9223372036854775809",  // one below the smallest value
      "+9223372036854775808",
      "99999999999999999999999",
      "\xd9\xa1",      // ARABIC-INDIC DIGIT ONE
      "\xef\xbc\x91",  // FULLWIDTH DIGIT ONE
      std::string("1\0", 2),
      "\t1",
      "1\n",
  };
  // clang-format on
  for (const auto& text : cases) {
    EXPECT_EQ(readInteger(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
