#include "soundex/unicode_properties.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "soundex/tests/test_text.h"
#include "soundex/unicode_tables.h"

namespace {

struct LowerCaseCase {
  Character character;
  Character want;
};

// clang-format off
const LowerCaseCase kLowerCaseCases[] = {
    {'A', 'a'},
    {'Z', 'z'},
    {'@', '@'},  // the neighbours of A to Z have no mapping
    {'[', '['},
    {'a', 'a'},
    {'0', '0'},
    {0xC0, 0xE0},
    {0xD7, 0xD7},  // the multiplication sign, between two capitals
    {0xDE, 0xFE},
    {0x100, 0x101},  // a capital of a pairwise block
    {0x101, 0x101},  // its small letter, between two capitals
    {0x178, 0xFF},
    {0x130, 'i'},  // capital I with dot above: simple mapping only, no combining dot
    {0x212A, 'k'},  // Kelvin sign
    {0x2126, 0x3C9},  // Ohm sign
    {0x1E9E, 0xDF},  // capital sharp s
    {0x1C4, 0x1C6},
    {0x1C5, 0x1C6},  // the title-case letter lower-cases too
    {0x3A3, 0x3C3},  // capital sigma: always the medial form, no context
    {0x3C2, 0x3C2},
    {0x10400, 0x10428},  // Deseret, outside the basic plane
    {0x1E921, 0x1E943},  // the last capital of Adlam
    {0x1E922, 0x1E922},
    {0x10FFFF, 0x10FFFF},
    {-1, -1},
    // New in Unicode 16.0.
    {0x1C89, 0x1C8A},
    {0x10D50, 0x10D70},
    // New in Unicode 17.0.
    {0xA7CE, 0xA7CF},
    {0x16EA0, 0x16EBB},
};
// clang-format on

TEST(UnicodePropertiesTest, SimpleLowerCase) {
  for (const LowerCaseCase& c : kLowerCaseCases) {
    EXPECT_EQ(codePoint(simpleLowerCase(c.character)), codePoint(c.want))
        << "simpleLowerCase(" << codePoint(c.character) << ")";
  }
}

TEST(UnicodePropertiesTest, PrintableUpToLatin1FollowsTheStatedSplit) {
  for (Character c = 0; c <= 0xFF; ++c) {
    const bool want = (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c != 0xAD);
    EXPECT_EQ(isPrintable(c), want) << codePoint(c);
  }
}

struct PrintableCase {
  Character character;
  bool want;
};

// clang-format off
const PrintableCase kPrintableCases[] = {
    {0x3A3, true},  // letter
    {0x301, true},  // mark
    {0x663, true},  // number
    {0x2014, true},  // punctuation
    {0x20AC, true},  // symbol
    {0xFFFD, true},
    {0x1F600, true},
    {0xE0100, true},  // a variation selector is a mark
    {0x1680, false},  // separators other than U+0020
    {0x2000, false},
    {0x200A, false},
    {0x2028, false},
    {0x2029, false},
    {0x202F, false},
    {0x205F, false},
    {0x3000, false},
    {0x200B, false},  // format characters
    {0xFEFF, false},
    {0xE0001, false},
    {0xD800, false},  // surrogate
    {0xE000, false},  // private use
    {0x10FFFD, false},
    {0x378, false},  // unassigned
    {0xFFFF, false},
    {0x10FFFF, false},
    {-1, false},
    {0x110000, false},
    // New in Unicode 16.0.
    {0x1C89, true},
    {0x10D50, true},
    // New in Unicode 17.0, and the next, still unassigned, currency sign.
    {0x20C1, true},
    {0xA7CE, true},
    {0x16EA0, true},
    {0x20C2, false},
};
// clang-format on

TEST(UnicodePropertiesTest, PrintableByCategory) {
  for (const PrintableCase& c : kPrintableCases) {
    EXPECT_EQ(isPrintable(c.character), c.want) << codePoint(c.character);
  }
}

// The look-ups search the tables by halves, which only works on this shape.
TEST(UnicodeTablesTest, RunsAndRangesAreSortedAndDisjoint) {
  ASSERT_FALSE(kLowerCaseRuns.empty());
  for (std::size_t i = 0; i < kLowerCaseRuns.size(); ++i) {
    const LowerCaseRun& run = kLowerCaseRuns[i];
    EXPECT_LE(run.first, run.last) << i;
    EXPECT_TRUE(run.stride == 1 || run.stride == 2) << i;
    EXPECT_EQ((run.last - run.first) % run.stride, 0) << i;
    if (i > 0) {
      EXPECT_LT(kLowerCaseRuns[i - 1].last, run.first) << i;
    }
  }
  ASSERT_FALSE(kPrintableRanges.empty());
  for (std::size_t i = 0; i < kPrintableRanges.size(); ++i) {
    EXPECT_LE(kPrintableRanges[i].first, kPrintableRanges[i].last) << i;
    if (i > 0) {
      EXPECT_LT(kPrintableRanges[i - 1].last + 1, kPrintableRanges[i].first) << i;
    }
  }
}

}  // namespace
