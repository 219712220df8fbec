#include "soundex/phonetic_key.h"

#include <gtest/gtest.h>

#include <string_view>

#include "soundex/test_text.h"

namespace {

using namespace std::string_view_literals;

struct KeyCase {
  std::string_view name;
  std::string_view want;  // exact bytes; U+0000 codes are NUL bytes
};

// clang-format off
const KeyCase kKeyCases[] = {
    {"Robert"sv, "r163"sv},
    {"Rupert"sv, "r163"sv},
    {"ROBERT"sv, "r163"sv},  // lower-cased before anything else
    {"Tymczak"sv, "t522"sv},  // the fourth code is cut off
    {"Pfister"sv, "p123"sv},  // the first letter is never compared with what follows
    {"Lloyd"sv, "l430"sv},
    {"Scott"sv, "s230"sv},
    {"Ashcraft"sv, "a226"sv},  // s and c are both coded: c is not listed under s
    {"Jackson"sv, "j250"sv},  // k and s are sound-alikes of c
    {"Acs"sv, "a200"sv},
    {"Asc"sv, "a220"sv},
    {"Cannon"sv, "c500"sv},  // the vowel between the n does not separate them
    {"Gutierrez"sv, "g362"sv},
    {"Honeyman"sv, "h555"sv},  // n, m, n: equal codes of different letters all count
    {"Washington"sv, "w252"sv},
    {"Lee"sv, "l000"sv},
    {"A"sv, "a000"sv},
    {"O'Brien"sv, "o\0" "16"sv},  // the apostrophe is coded U+0000 and counts
    {"Mc-Donald"sv, "m2\0" "3"sv},
    {"R2D2"sv, "r\0" "3\0"sv},  // digits are coded U+0000
    {"12345"sv, "1\0\0\0"sv},
    {"Smith Jones"sv, "s53\0"sv},
    {" Robert"sv, " 616"sv},  // the space is the first character
    {"M\xc3\xbcller"sv, "m\0" "46"sv},  // ü is not in the vowel set
    {"\xc3\x84rger"sv, "\xc3\xa4" "626"sv},  // Ä lower-cases to ä
    {"\xc4\xb0" "brahim"sv, "i165"sv},  // U+0130 lower-cases to i
    {"A\xe2\x84\xaa"sv, "a200"sv},  // the Kelvin sign lower-cases to k
    {"B\xc4\xb0"sv, "b000"sv},  // lower-casing comes before the vowel set: U+0130 becomes i
    {"\xff\xfe" "abc"sv, "\xef\xbf\xbd\0" "12"sv},  // each ill-formed byte is a U+FFFD
    {"\xe2\x82" "a"sv, "\xef\xbf\xbd\0" "00"sv},
    {""sv, ""sv},  // the empty name has the empty key
    // First characters whose lower-case mapping is new in Unicode 16.0 and 17.0.
    {"\xe1\xb2\x89" "ob"sv, "\xe1\xb2\x8a" "100"sv},  // U+1C89 to U+1C8A
    {"\xf0\x90\xb5\x90" "ob"sv, "\xf0\x90\xb5\xb0" "100"sv},  // U+10D50 to U+10D70
    {"\xea\x9f\x8e" "ob"sv, "\xea\x9f\x8f" "100"sv},  // U+A7CE to U+A7CF
    {"\xf0\x96\xba\xa0" "ob"sv, "\xf0\x96\xba\xbb" "100"sv},  // U+16EA0 to U+16EBB
};
// clang-format on

TEST(SoundexTest, KeyOfName) {
  for (const KeyCase& c : kKeyCases) {
    EXPECT_EQ(hexBytes(soundex(c.name)), hexBytes(c.want)) << "soundex(" << hexBytes(c.name) << ")";
  }
}

struct VowelCase {
  std::string_view in;
  std::string_view want;
};

// clang-format off
const VowelCase kVowelCases[] = {
    {"", ""},
    {"aehiouwy", ""},
    {"bcd", "bcd"},
    {"xaybzc", "xbzc"},
    {"AEIOUHWY", "AEIOUHWY"},  // only lower-case letters belong to the set
    {"1 '-", "1 '-"},
};
// clang-format on

TEST(RemoveVowelsTest, DropsExactlyTheVowelSet) {
  for (const VowelCase& c : kVowelCases) {
    EXPECT_EQ(removeVowels(charactersOf(c.in)), charactersOf(c.want))
        << "removeVowels(" << c.in << ")";
  }
  const CharacterList withDiacritics{0xE4, 0xF6, 0xFC, 0x131};  // ä ö ü ı
  EXPECT_EQ(removeVowels(withDiacritics), withDiacritics);
}

}  // namespace
