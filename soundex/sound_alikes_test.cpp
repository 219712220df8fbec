#include "soundex/sound_alikes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "soundex/tests/test_text.h"

namespace {

struct RemoveCase {
  std::string_view in;
  std::string_view want;
};

// One case per line, each comment beside the row it is about; clang-format would pack the rows
// into columns.
// clang-format off
const RemoveCase kRemoveCases[] = {
    {"", ""},  // nothing in, nothing out
    {"b", "b"},
    {"bb", "b"},
    {"bcb", "bcb"},  // a repeat only of the last kept character
    {"ck", "c"},
    {"kc", "k"},
    {"qk", "q"},
    {"kq", "k"},
    {"qck", "q"},
    {"cs", "c"},
    {"sc", "sc"},  // s sounds like c, but c is not listed under s
    {"cks", "c"},
    {"kcs", "ks"},  // s is judged against the kept k, not against the dropped c
    {"ckc", "c"},
    {"cscs", "c"},
    {"gj", "g"},
    {"jg", "j"},
    {"gjg", "g"},
    {"cgc", "cgc"},
    {"11", "1"},  // repeats of any character, not only letters
    {"CK", "CK"},  // the table is case-sensitive
    {"Cc", "Cc"},
};
// clang-format on

TEST(RemoveConsecutiveTest, DropsRepeatsAndSoundAlikesOfTheLastKept) {
  for (const RemoveCase& c : kRemoveCases) {
    EXPECT_EQ(removeConsecutive(charactersOf(c.in)), charactersOf(c.want))
        << "removeConsecutive(" << c.in << ")";
  }
}

TEST(SoundAlikesTest, ACharacterWithoutEntryHasNone) {
  for (const Character c : charactersOf("sxzCKa1")) EXPECT_TRUE(soundAlikesOf(c).empty()) << c;
}

TEST(RemoveConsecutiveTest, OnlyFiveLettersHaveSoundAlikes) {
  // Every ordered pair of the first 0x250 code points, and some beyond: the second character is
  // dropped only when it repeats the first or is listed under it. So no other character has an
  // entry (s, x, z and the upper-case letters none), and the relation is not symmetric.
  const std::set<std::pair<Character, Character>> listed = {
      {'c', 'k'}, {'c', 's'}, {'c', 'q'}, {'k', 'c'}, {'k', 'q'},
      {'q', 'c'}, {'q', 'k'}, {'g', 'j'}, {'j', 'g'},
  };
  std::vector<Character> characters(0x250);
  std::iota(characters.begin(), characters.end(), Character{0});
  for (const Character c : {0x0441, 0x212A, 0xFF43, 0xFFFD, 0x1F600, 0x10FFFF}) {
    characters.push_back(c);  // Cyrillic c, the Kelvin sign, fullwidth c, and others
  }
  const auto named = [](Character c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return std::string(text);
  };
  std::string wrong;
  for (const Character first : characters) {
    for (const Character second : characters) {
      const bool dropped = first == second || listed.contains({first, second});
      const CharacterList want = dropped ? CharacterList{first} : CharacterList{first, second};
      if (removeConsecutive(CharacterList{first, second}) != want) {
        // Appended a piece at a time: g++ 12 at -O3 warns falsely of " " + std::string.
        wrong.append(" ").append(named(first)).append(",").append(named(second));
      }
    }
  }
  EXPECT_EQ(wrong, "") << "pairs not collapsed as the table says";
}

}  // namespace
