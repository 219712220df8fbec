#include "soundex/phonetic_key.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "soundex/tests/test_text.h"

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

// The key's tables as the rules state them, written out once and checked below through soundex
// alone: the vowel set, the coding table (every character it does not list is coded U+0000) and
// the sound-alike table (no character but these five keys has sound-alikes).
constexpr std::string_view kVowelSet = "aehiouwy";

struct CodeRow {
  std::string_view letters;
  char code;
};

// clang-format off
const CodeRow kCodingTable[] = {
    {"bfpv", '1'},
    {"cgjkqsxz", '2'},
    {"dt", '3'},
    {"l", '4'},
    {"mn", '5'},
    {"r", '6'},
};
// clang-format on

struct SoundAlikeRow {
  char key;
  std::string_view soundAlikes;
};

// clang-format off
const SoundAlikeRow kSoundAlikeTable[] = {
    {'c', "ksq"},
    {'k', "cq"},
    {'q', "ck"},
    {'g', "j"},
    {'j', "g"},
};
// clang-format on

// Whether an ASCII letter list such as "bfpv" holds the character.
bool listed(std::string_view letters, Character character) {
  return character >= 0 && character < 0x80 &&
         letters.find(static_cast<char>(character)) != std::string_view::npos;
}

bool inVowelSet(Character character) { return listed(kVowelSet, character); }

char codeInTable(Character character) {
  for (const CodeRow& row : kCodingTable) {
    if (listed(row.letters, character)) return row.code;
  }
  return '\0';
}

bool soundsLike(Character kept, Character next) {
  for (const SoundAlikeRow& row : kSoundAlikeTable) {
    if (row.key == kept) return listed(row.soundAlikes, next);
  }
  return false;
}

// A character of a name: its UTF-8 bytes, its simple lower-case mapping and that mapping's bytes.
struct NameCharacter {
  std::string bytes;
  Character lowered;
  std::string loweredBytes;
};

// Every ASCII character, then characters beyond it: two that lower-case into it, two that
// lower-case to the same letter, U+FFFD and an ill-formed byte, which decodes to U+FFFD.
std::vector<NameCharacter> nameCharacters() {
  std::vector<NameCharacter> all;
  for (Character c = 0; c < 0x80; ++c) {
    const Character lowered = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    all.push_back({std::string(1, static_cast<char>(c)), lowered,
                   std::string(1, static_cast<char>(lowered))});
  }
  // clang-format off
  const NameCharacter beyondAscii[] = {
      {"\xc3\xa4", 0xE4, "\xc3\xa4"},  // ä
      {"\xc3\x84", 0xE4, "\xc3\xa4"},  // Ä
      {"\xc4\xb0", 'i', "i"},  // capital I with dot above
      {"\xe2\x84\xaa", 'k', "k"},  // Kelvin sign
      {"\xef\xbf\xbd", 0xFFFD, "\xef\xbf\xbd"},
      {"\xff", 0xFFFD, "\xef\xbf\xbd"},
  };
  // clang-format on
  all.insert(all.end(), std::begin(beyondAscii), std::end(beyondAscii));
  return all;
}

// The key that the tables give to a name: the first character lower-cased, then, of the
// lower-cased characters after it, those not in the vowel set that neither repeat the last one
// kept nor sound like it, each coded, filled up with 0 and cut to three codes.
std::string keyFromTables(const NameCharacter& first, std::initializer_list<Character> after) {
  std::vector<Character> kept;
  for (const Character c : after) {
    if (inVowelSet(c)) continue;
    if (!kept.empty() && (c == kept.back() || soundsLike(kept.back(), c))) continue;
    kept.push_back(c);
  }
  std::string codes;
  for (const Character c : kept) codes += codeInTable(c);
  codes.resize(3, '0');
  return first.loweredBytes + codes;
}

// Through every pair of characters after a first letter, each entry of each table is seen, and so
// is the absence of any other: a + c + q gives a200 only while q is listed under c, a + g + k gives
// a220 only while k is not listed under g, a + v + b gives a110 only while v is coded 1. The same
// pair as a whole name shows that the first character is never dropped, compared or coded.
TEST(SoundexTest, EveryPairOfCharactersFollowsTheTables) {
  const std::vector<NameCharacter> all = nameCharacters();
  const NameCharacter a{"a", 'a', "a"};
  int failures = 0;
  const auto check = [&failures](const std::string& name, const std::string& want) {
    const std::string got = soundex(name);
    if (got == want) return;
    ADD_FAILURE() << "soundex(" << hexBytes(name) << "): got " << hexBytes(got) << ", want "
                  << hexBytes(want);
    ++failures;
  };
  for (const NameCharacter& x : all) {
    for (const NameCharacter& y : all) {
      check(a.bytes + x.bytes + y.bytes, keyFromTables(a, {x.lowered, y.lowered}));
      check(x.bytes + y.bytes, keyFromTables(x, {y.lowered}));
      if (failures >= 10) return;
    }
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
