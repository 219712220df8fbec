#include "soundex/sound_alikes.h"

#include <gtest/gtest.h>

#include <string_view>

#include "soundex/test_text.h"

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

}  // namespace
