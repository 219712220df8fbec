// The lower-casing and printability of every code point, against ICU's character data. ICU as
// Debian ships it holds an older Unicode version (15.0 in Debian 12), so ICU's answer is the one
// wanted wherever that version and 17.0 agree; where they differ, the tables below say how, and
// any other difference fails.
#include <unicode/uchar.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "soundex/tests/test_text.h"
#include "soundex/unicode_properties.h"
#include "soundex/unicode_tables.h"

namespace {

constexpr Character kLastCodePoint = 0x10FFFF;
constexpr int kMostFailuresShown = 10;

struct Version {
  int major;
  int minor;
  friend auto operator<=>(const Version&, const Version&) = default;
};

// The version the tables are generated from; the differences below lead up to it.
constexpr Version kTablesVersion{17, 0};

// Each release after 15.0 assigned new characters, by its own count, every one of them a letter,
// mark, number, punctuation or symbol and so printable. None changed the lower-case mapping or
// the printability of a character that 15.0 had assigned.
struct Release {
  Version version;
  std::int64_t charactersAdded;
};

// clang-format off
const Release kReleasesSince15[] = {
    {{15, 1}, 627},
    {{16, 0}, 5185},
    {{17, 0}, 4803},
};
// clang-format on

// The lower-case mappings those releases brought, all of them of capitals new in the same
// release: first to last map to firstLower onwards.
struct NewLowerCase {
  Version version;
  Character first;
  Character last;
  Character firstLower;
};

// clang-format off
const NewLowerCase kLowerCaseSince15[] = {
    {{16, 0}, 0x1C89, 0x1C89, 0x1C8A},  // Cyrillic capital tje
    {{16, 0}, 0xA7CB, 0xA7CB, 0x0264},  // Latin capital ram's horn, to the older small letter
    {{16, 0}, 0xA7CC, 0xA7CC, 0xA7CD},  // Latin capital s with diagonal stroke
    {{16, 0}, 0xA7DA, 0xA7DA, 0xA7DB},  // Latin capital lambda
    {{16, 0}, 0xA7DC, 0xA7DC, 0x019B},  // Latin capital lambda with stroke, to the older small letter
    {{16, 0}, 0x10D50, 0x10D65, 0x10D70},  // Garay capital letters
    {{17, 0}, 0xA7CE, 0xA7CE, 0xA7CF},  // Latin capital pharyngeal voiced fricative
    {{17, 0}, 0xA7D2, 0xA7D2, 0xA7D3},  // Latin capital double thorn
    {{17, 0}, 0xA7D4, 0xA7D4, 0xA7D5},  // Latin capital double wynn
    {{17, 0}, 0x16EA0, 0x16EB8, 0x16EBB},  // Beria Erfe capital letters
};
// clang-format on

Version icuUnicodeVersion() {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  return {version[0], version[1]};
}

// 0.0 for a code point that ICU's data leaves unassigned.
Version ageInIcu(Character c) {
  UVersionInfo age;
  u_charAge(c, age);
  return {age[0], age[1]};
}

constexpr Version kUnassigned{0, 0};

// A difference from ICU applies where ICU's data is older than it.
bool newerThanIcu(Version version) { return version > icuUnicodeVersion(); }

bool printableInIcu(Character c) {
  constexpr std::uint32_t kPrintableCategories =
      U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK;
  return c == 0x20 || (U_GET_GC_MASK(c) & kPrintableCategories) != 0;
}

// The lower-case mapping of a code point that ICU's data leaves unassigned.
Character lowerCaseSinceIcu(Character c) {
  for (const NewLowerCase& row : kLowerCaseSince15) {
    if (newerThanIcu(row.version) && c >= row.first && c <= row.last) {
      return row.firstLower + (c - row.first);
    }
  }
  return c;
}

std::string icuVersionText() {
  const Version version = icuUnicodeVersion();
  return "ICU's Unicode " + std::to_string(version.major) + "." + std::to_string(version.minor);
}

TEST(UnicodePropertiesIcuTest, TheKnownDifferencesLeadUpToTheTablesVersion) {
  ASSERT_STREQ(kUnicodeVersion, "17.0.0")
      << "the differences from ICU in this test are written for 17.0";
  // Every new mapping the test expects is of a code point that ICU's data leaves unassigned.
  for (const NewLowerCase& row : kLowerCaseSince15) {
    if (!newerThanIcu(row.version)) continue;
    for (Character c = row.first; c <= row.last; ++c) {
      EXPECT_EQ(ageInIcu(c), kUnassigned) << codePoint(c) << " is known to " << icuVersionText();
    }
  }
}

TEST(UnicodePropertiesIcuTest, SimpleLowerCaseOfEveryCodePoint) {
  int failures = 0;
  for (Character c = 0; c <= kLastCodePoint && failures < kMostFailuresShown; ++c) {
    const Version age = ageInIcu(c);
    if (age > kTablesVersion) continue;  // assigned after the tables' version
    const Character want = age == kUnassigned ? lowerCaseSinceIcu(c) : u_tolower(c);
    const Character got = simpleLowerCase(c);
    if (got == want) continue;
    ADD_FAILURE() << "simpleLowerCase(" << codePoint(c) << "): got " << codePoint(got) << ", want "
                  << codePoint(want) << " (" << icuVersionText() << ")";
    ++failures;
  }
}

TEST(UnicodePropertiesIcuTest, PrintabilityOfEveryCodePoint) {
  int failures = 0;
  for (Character c = 0; c <= kLastCodePoint && failures < kMostFailuresShown; ++c) {
    const Version age = ageInIcu(c);
    if (age == kUnassigned || age > kTablesVersion) continue;
    const bool want = printableInIcu(c);
    const bool got = isPrintable(c);
    if (got == want) continue;
    ADD_FAILURE() << "isPrintable(" << codePoint(c) << "): got " << got << ", want " << want << " ("
                  << icuVersionText() << ")";
    ++failures;
  }
}

// ICU cannot say which of the code points it leaves unassigned were assigned since; the releases'
// own counts can say how many.
TEST(UnicodePropertiesIcuTest, PrintableCodePointsThatIcuLeavesUnassignedAreTheNewCharacters) {
  std::int64_t want = 0;
  for (const Release& release : kReleasesSince15) {
    if (newerThanIcu(release.version)) want += release.charactersAdded;
  }
  std::int64_t got = 0;
  for (Character c = 0; c <= kLastCodePoint; ++c) {
    if (ageInIcu(c) == kUnassigned && isPrintable(c)) ++got;
  }
  EXPECT_EQ(got, want) << "printable code points that " << icuVersionText() << " leaves unassigned";
}

}  // namespace
