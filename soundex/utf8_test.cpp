#include "soundex/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

#include "soundex/test_text.h"

namespace {

using namespace std::string_view_literals;

constexpr Character kBad = kReplacementCharacter;

struct DecodeCase {
  std::string_view bytes;
  CharacterList want;
};

// clang-format off
const DecodeCase kDecodeCases[] = {
    {""sv, {}},
    {"a\0b"sv, {'a', 0, 'b'}},  // NUL is a character like any other
    // Boundaries between sequence lengths, and around the surrogates.
    {"\x7f"sv, {0x7F}},
    {"\xc2\x80"sv, {0x80}},
    {"\xdf\xbf"sv, {0x7FF}},
    {"\xe0\xa0\x80"sv, {0x800}},
    {"\xed\x9f\xbf"sv, {0xD7FF}},  // last code point before the surrogates
    {"\xee\x80\x80"sv, {0xE000}},  // first code point after them
    {"\xef\xbf\xbf"sv, {0xFFFF}},
    {"\xf0\x90\x80\x80"sv, {0x10000}},
    {"\xf4\x8f\xbf\xbf"sv, {0x10FFFF}},  // the highest scalar value
    {"\xc3\xa9" "\xe2\x82\xac" "\xf0\x9f\x98\x80"sv, {0xE9, 0x20AC, 0x1F600}},
    // Stray continuation bytes.
    {"\x80"sv, {kBad}},
    {"\xbf"sv, {kBad}},
    {"a\x80\x80" "b"sv, {'a', kBad, kBad, 'b'}},
    // Bytes that never begin a sequence: F5 to F7 would go above U+10FFFF, F8 to FF have no use.
    {"\xf5\x80\x80\x80"sv, {kBad, kBad, kBad, kBad}},
    {"\xf8"sv, {kBad}},
    {"\xff\xfe" "abc"sv, {kBad, kBad, 'a', 'b', 'c'}},
    // Cut short by the end of the text.
    {"\xc3"sv, {kBad}},
    {"\xe2\x82"sv, {kBad, kBad}},
    {"\xf0\x9f\x98"sv, {kBad, kBad, kBad}},
    // Followed by a byte that is no continuation byte, which then decodes on its own.
    {"\xe2\x82" "a"sv, {kBad, kBad, 'a'}},
    {"\xc3" "A"sv, {kBad, 'A'}},
    {"\xc3\xc3\xa9"sv, {kBad, 0xE9}},
    {"\xf0\x9f\x98" "A"sv, {kBad, kBad, kBad, 'A'}},
    // Overlong forms.
    {"\xc0\x80"sv, {kBad, kBad}},
    {"\xc1\xbf"sv, {kBad, kBad}},
    {"\xe0\x80\x80"sv, {kBad, kBad, kBad}},
    {"\xe0\x9f\xbf"sv, {kBad, kBad, kBad}},  // U+07FF in three bytes
    {"\xf0\x80\x80\x80"sv, {kBad, kBad, kBad, kBad}},
    {"\xf0\x8f\xbf\xbf"sv, {kBad, kBad, kBad, kBad}},  // U+FFFF in four bytes
    // Encoded surrogates, alone and as a pair.
    {"\xed\xa0\x80"sv, {kBad, kBad, kBad}},
    {"\xed\xbf\xbf"sv, {kBad, kBad, kBad}},
    {"\xed\xa0\xbd\xed\xb8\x80"sv, {kBad, kBad, kBad, kBad, kBad, kBad}},
    // Above U+10FFFF.
    {"\xf4\x90\x80\x80"sv, {kBad, kBad, kBad, kBad}},
    {"\xf7\xbf\xbf\xbf"sv, {kBad, kBad, kBad, kBad}},
};
// clang-format on

TEST(Utf8Test, DecodesWellFormedAndReplacesEachIllFormedByte) {
  for (const DecodeCase& c : kDecodeCases) {
    EXPECT_EQ(decodeUtf8(c.bytes), c.want) << "decodeUtf8(" << hexBytes(c.bytes) << ")";
  }
}

struct EncodeCase {
  Character character;
  std::string_view want;
};

// clang-format off
const EncodeCase kEncodeCases[] = {
    {0, "\0"sv},
    {0x7F, "\x7f"sv},
    {0x80, "\xc2\x80"sv},
    {0x7FF, "\xdf\xbf"sv},
    {0x800, "\xe0\xa0\x80"sv},
    {0xFFFF, "\xef\xbf\xbf"sv},
    {0x10000, "\xf0\x90\x80\x80"sv},
    {0x10FFFF, "\xf4\x8f\xbf\xbf"sv},
    // Values that are no scalar value are written as U+FFFD.
    {0xD800, "\xef\xbf\xbd"sv},
    {0x110000, "\xef\xbf\xbd"sv},
    {-1, "\xef\xbf\xbd"sv},
};
// clang-format on

TEST(Utf8Test, EncodesAtEveryLengthBoundary) {
  for (const EncodeCase& c : kEncodeCases) {
    std::string got;
    appendUtf8(got, c.character);
    EXPECT_EQ(hexBytes(got), hexBytes(c.want)) << "appendUtf8(" << std::hex << c.character << ")";
  }
}

TEST(Utf8Test, EveryScalarValueSurvivesEncodeThenDecode) {
  int failures = 0;
  for (Character c = 0; c <= 0x10FFFF && failures < 10; ++c) {
    if (c == 0xD800) c = 0xE000;
    const CharacterList one{c};
    const CharacterList got = decodeUtf8(encodeUtf8(one));
    if (got != one) {
      ADD_FAILURE() << "round trip of " << std::hex << c << " gave " << hexBytes(encodeUtf8(got));
      ++failures;
    }
  }
}

}  // namespace
